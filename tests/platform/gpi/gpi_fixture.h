// The fixture of the graphics tests: a desktop of its own per test, presentation spaces over
// explicit regions of its screen, and ways to look at the framebuffer's pels.
#pragma once

#include <pm/pm.h>

#include <cstdint>
#include <vector>

#include "gpi/framebuffer.h"
#include "gpi/ps.h"
#include "gpi/region.h"
#include "support/desktop_fixture.h"

namespace pm::test {

class GpiTest : public DesktopTest {
 protected:
  void SetUp() override;

  // A PS whose origin is at `origin` and whose drawing is clipped to `clip` (device
  // coordinates). `target` receives the target, for tests that move or reclip it.
  HPS MakePS(POINTL origin, const gfx::Region& clip, gpi::RegionTarget** target = nullptr);
  // A PS over a rectangle of the screen, its origin at the rectangle's lower-left corner.
  HPS MakePS(const RECTL& rect) {
    return MakePS({rect.xLeft, rect.yBottom}, gfx::Region::FromRect(rect));
  }

  gfx::Surface Screen() const { return gfx::ScreenSurface(); }
  uint32_t Pel(int32_t x, int32_t y) const { return Screen().At(x, y); }
  std::vector<uint32_t> Copy() const;
  // Fills the screen with pseudo-random colours, so that a pel drawn (or mixed) wrongly shows.
  void FillNoise(uint32_t seed = 1);
  void Fill(uint32_t rgb);
  // The pels where two copies differ, as a region.
  gfx::Region Changed(const std::vector<uint32_t>& before,
                      const std::vector<uint32_t>& after) const;
  // The smallest box around the pels of `area` whose colour is not `background`.
  gfx::Box Ink(const gfx::Box& area, uint32_t background) const;
  // The PM error of the last failing graphics call (without its severity).
  static USHORT LastError();
};

}  // namespace pm::test
