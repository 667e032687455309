// The fixture of the painting tests: a desktop with a message queue on the test thread, windows
// that paint themselves in a colour of their own, and a look at the screen's pels.
#pragma once

#include <pm/pm.h>

#include <vector>

#include "gpi/framebuffer.h"
#include "support/desktop_fixture.h"

namespace pm::test {

inline constexpr const char* kPaintClass = "PaintTest";

class PaintTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the test class that fills itself with `rgb` whenever it paints (0: it paints
  // nothing but still validates), at (x, y, cx, cy) of `parent`.
  HWND MakeWindow(HWND parent, LONG x, LONG y, LONG cx, LONG cy, uint32_t rgb,
                  ULONG style = WS_VISIBLE, HWND behind = HWND_TOP);
  // Dispatches what is in the queue until nothing is left (paints included).
  void Pump();

  static uint32_t Pel(LONG x, LONG y) { return gfx::ScreenSurface().At(x, y); }
  // True when every pel of the box (desktop coordinates) has the colour.
  static bool AllPels(const RECTL& box, uint32_t rgb);
  static std::vector<uint32_t> CopyScreen();

  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

}  // namespace pm::test
