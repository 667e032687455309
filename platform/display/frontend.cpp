#include "display/frontend.h"

#include <pm/pmemu.h>
#include <pm/pmerr.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "display/compositor.h"
#include "display/display_record.h"
#include "display/x11_backend.h"
#include "gpi/framebuffer.h"
#include "kernel/beep.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"

namespace pm::display {
namespace {

// The name from the header, which stays as it is while the desktop lives: DesktopName() takes
// the join mutex, which EndDesktop holds while it waits for this thread.
const char* Name() {
  return Header().name;
}

std::unique_ptr<Backend> OpenBackend() {
  const ArenaHeader& h = Header();
  std::string request = h.display;
  if (request != "none") {
    std::string why;
    if (auto x11 = OpenX11Backend(Name(), h.screenCx, h.screenCy, &why)) return x11;
    // Asked for by name, the window is missed; "auto" just finds no display.
    if (request == "x11")
      std::fprintf(stderr,
                   "pm: desktop '%s' cannot show on X11: %s; it goes on without a display\n",
                   Name(), why.c_str());
  }
  return std::make_unique<HeadlessBackend>();
}

// EndDesktop joins the host services, this one among them, so the frontend cannot call it; it
// asks for the end instead and leaves the rest to the host's exit.
void DisplayService() {
  PumpResult result = PumpResult::kGoOn;
  try {
    std::unique_ptr<Backend> backend = OpenBackend();
    SetKind(backend->Kind(), backend->WindowId());
    result = RunFrontend(*backend);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pm: the display of desktop '%s' stopped: %s\n", Name(), e.what());
  }
  SetKind(EMU_DISPLAY_NONE);
  if (result == PumpResult::kClosed) RequestDesktopEnd();
  if (result == PumpResult::kLost)
    std::fprintf(stderr, "pm: desktop '%s' lost its X11 display; it goes on without one\n", Name());
}

struct Registration {
  Registration() { RegisterHostService("display", DisplayService); }
} gRegistration;

void RingNewBeeps(Backend& backend, ULONG* seen) {
  EMUBEEP beeps[16];
  ULONG count = 0;
  while (EmuQueryBeepLog(*seen, beeps, ULONG(std::size(beeps)), &count) == NO_ERROR && count) {
    for (ULONG i = 0; i < count; ++i) backend.Ring(beeps[i].ulFrequency, beeps[i].ulDuration);
    *seen = beeps[count - 1].ulSeq;
  }
}

}  // namespace

PumpResult RunFrontend(Backend& backend) {
  PM_ASSERT_UNLOCKED();
  std::optional<Compositor> compositor;
  if (backend.ShowsFrames()) compositor.emplace(gfx::ScreenSurface());
  // Beeps from before the frontend came are past: only new ones sound.
  ULONG beepSeen = LastBeepSeq();
  while (!DesktopEnded()) {
    if (compositor) {
      gfx::Region dirty = compositor->Update();
      if (!dirty.Empty()) backend.Present(compositor->Frame(), dirty.Boxes());
    }
    RingNewBeeps(backend, &beepSeen);
    RoundDone();
    PumpResult result = backend.Pump(Clock::now() + backend.Interval());
    if (result != PumpResult::kGoOn) return result;
  }
  return PumpResult::kGoOn;
}

}  // namespace pm::display
