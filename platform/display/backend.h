// A display backend: what shows the desktop's frames and feeds its input. The frontend loop
// (frontend.h) drives one backend on the host's display thread; a backend is used from that
// thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "gpi/region.h"
#include "gpi/surface.h"

namespace pm::display {

using Clock = std::chrono::steady_clock;

enum class PumpResult {
  kGoOn,
  kClosed,  // the user closed the desktop's window: the desktop is to end
  kLost,    // the connection to the display is gone: the desktop goes on without it
};

class Backend {
 public:
  virtual ~Backend() = default;

  // EMU_DISPLAY_ kind, and the window system's id of the window showing the desktop.
  virtual uint32_t Kind() const = 0;
  virtual uint32_t WindowId() const { return 0; }
  // False for a backend that shows nothing, so that the loop composes no frames for it.
  virtual bool ShowsFrames() const = 0;
  // How often the loop looks for something new to show.
  virtual std::chrono::milliseconds Interval() const = 0;

  // Shows the boxes `dirty` (device coordinates) of `frame`: the screen with the pointer drawn
  // over it, rows top first.
  virtual void Present(const gfx::Surface& frame, const std::vector<gfx::Box>& dirty) = 0;
  // Turns the input that arrives until `deadline` into injected PM input, and answers what the
  // loop is to do next.
  virtual PumpResult Pump(Clock::time_point deadline) = 0;
  // Sounds a beep of the desktop (DosBeep, WinAlarm) where the user hears it; nothing when the
  // backend has no way to.
  virtual void Ring(uint32_t /*frequency*/, uint32_t /*durationMs*/) {}
};

// The headless backend: no screen and no input; the desktop is only seen through snapshots.
class HeadlessBackend final : public Backend {
 public:
  uint32_t Kind() const override;
  bool ShowsFrames() const override { return false; }
  std::chrono::milliseconds Interval() const override;
  void Present(const gfx::Surface&, const std::vector<gfx::Box>&) override {}
  PumpResult Pump(Clock::time_point deadline) override;
};

}  // namespace pm::display
