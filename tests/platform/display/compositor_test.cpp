// The frontends' frames without a display: the framebuffer with the PM pointer drawn over it,
// the pointer never in the framebuffer itself, and only what changed reported as changed.
#include "display/compositor.h"

#include <pm/pm.h>

#include "gpi/framebuffer.h"
#include "gpi/raster.h"
#include "input/pointer_image.h"
#include "platform/gpi/gpi_fixture.h"

namespace pm {
namespace {

class CompositorTest : public test::GpiTest {
 protected:
  // The frame as it should be: the framebuffer now, with the pointer `hptr` drawn so that its
  // hotspot is at `at`.
  std::vector<uint32_t> ExpectedFrame(HPOINTER hptr, POINTL at) {
    gfx::Surface s = Screen();
    std::vector<uint32_t> pels(size_t(s.width) * size_t(s.height));
    gfx::Surface expected{pels.data(), s.width, s.height, s.width, nullptr};
    for (int32_t y = 0; y < s.height; ++y) std::copy(s.Row(y), s.Row(y) + s.width, expected.Row(y));
    if (hptr) {
      gfx::Image image;
      POINTL hotspot{};
      EXPECT_TRUE(input::PointerImageOf(hptr, &image, &hotspot));
      gfx::Painter painter(expected, gfx::Region(gfx::Box{0, 0, s.width, s.height}));
      gfx::DrawImage(painter, at.x - hotspot.x, at.y - hotspot.y, image);
    }
    return pels;
  }
  static std::vector<uint32_t> Pels(const gfx::Surface& frame) {
    return {frame.pixels, frame.pixels + size_t(frame.width) * size_t(frame.height)};
  }
  void Noise(uint32_t seed) {
    FillNoise(seed);
    gfx::CountDamage(Screen());
  }
};

TEST_F(CompositorTest, ThePointerIsDrawnIntoTheFrameOnlyAndFollowsItsMovesAndHiding) {
  Noise(11);
  std::vector<uint32_t> screen = Copy();
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 300, 400));
  display::Compositor compositor(Screen());

  gfx::Region dirty = compositor.Update();
  EXPECT_EQ(dirty, gfx::Region(gfx::Box{0, 0, 1024, 768})) << "the first frame is all new";
  EXPECT_EQ(Pels(compositor.Frame()), ExpectedFrame(arrow, {300, 400}));
  EXPECT_EQ(Copy(), screen) << "the framebuffer never holds the pointer";
  EXPECT_TRUE(compositor.Update().Empty()) << "nothing changed";

  // Moving: the old place shows the screen again, the new one the pointer.
  gfx::Box before = compositor.PointerBox();
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 20, 10));
  dirty = compositor.Update();
  EXPECT_EQ(dirty,
            gfx::Region(before).Union(compositor.PointerBox()).Intersect(gfx::Box{0, 0, 1024, 768}))
      << "the pointer reaches below the screen's edge, which clips what changed";
  EXPECT_EQ(Pels(compositor.Frame()), ExpectedFrame(arrow, {20, 10}));

  // Another pointer, one that inverts the screen, then none at all.
  HPOINTER text = WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, text));
  EXPECT_FALSE(compositor.Update().Empty());
  EXPECT_EQ(Pels(compositor.Frame()), ExpectedFrame(text, {20, 10}));
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  EXPECT_FALSE(compositor.Update().Empty());
  EXPECT_TRUE(compositor.PointerBox().Empty());
  EXPECT_EQ(Pels(compositor.Frame()), ExpectedFrame(NULLHANDLE, {}));
  EXPECT_EQ(Copy(), screen);
}

TEST_F(CompositorTest, DrawingIsReportedAsTheBandsOfRowsItChanged) {
  Noise(12);
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  display::Compositor compositor(Screen());
  compositor.Update();

  HPS hps = MakePS(RECTL{0, 0, 1024, 768});
  RECTL low{100, 200, 150, 230}, high{600, 500, 610, 700};
  ASSERT_TRUE(WinFillRect(hps, &low, CLR_RED));
  ASSERT_TRUE(WinFillRect(hps, &high, CLR_BLUE));
  WinReleasePS(hps);
  gfx::Region dirty = compositor.Update();
  EXPECT_EQ(dirty, gfx::Region(gfx::Box::FromRect(low)).Union(gfx::Box::FromRect(high)));
  EXPECT_EQ(Pels(compositor.Frame()), ExpectedFrame(NULLHANDLE, {}));

  // Drawing that leaves the pels as they were changes nothing to show.
  hps = MakePS(RECTL{0, 0, 1024, 768});
  ASSERT_TRUE(WinFillRect(hps, &low, CLR_RED));
  WinReleasePS(hps);
  EXPECT_TRUE(compositor.Update().Empty());
}

}  // namespace
}  // namespace pm
