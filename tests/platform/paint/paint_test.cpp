// Painting windows: visible regions from the window tree, update regions and WM_PAINT, and
// drawing into a window of another process.
#include <gtest/gtest.h>

#include <string>

#include "paint_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// Makes windows that fill themselves with a colour, lets Pump dispatch their paints, and compares
// the pels on the screen with the expected boxes. MakeWindow takes a position and a size, while
// the boxes are edges counted from the bottom left, with right and top excluded. Window word 0
// holds the fill colour, so changing it shows which pels a later paint touched. Several tests also
// draw green directly through WinGetPS, to look at clipping or to mark pels that must not be
// repainted.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST_F(PaintTest, AWindowPaintsItsUpdateRegionAndIsValidAfterwards) {
  HWND w = MakeWindow(HWND_DESKTOP, 100, 100, 200, 100, kRed);
  ASSERT_TRUE(w);
  EXPECT_TRUE(WinQueryUpdateRect(w, nullptr)) << "a window shown has all of itself to paint";
  Pump();
  EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));
  EXPECT_TRUE(AllPels({100, 100, 300, 200}, kRed));

  // An invalidated part comes back as the paint rectangle, and only it is painted again.
  WinSetWindowULong(w, 0, kBlue);
  // In window coordinates: with the window at (100, 100), this is (110, 120, 150, 160) on the
  // desktop.
  RECTL part{10, 20, 50, 60};
  ASSERT_TRUE(WinInvalidateRect(w, &part, FALSE));
  RECTL update;
  ASSERT_TRUE(WinQueryUpdateRect(w, &update));
  EXPECT_EQ(update.xLeft, 10);
  EXPECT_EQ(update.yTop, 60);
  Pump();
  EXPECT_TRUE(AllPels({110, 120, 150, 160}, kBlue));
  // The window fills itself with blue, so the strip right of x = 150 stays red only if the paint
  // was clipped to the update region.
  EXPECT_TRUE(AllPels({150, 100, 300, 200}, kRed)) << "painting went past the update region";
}

TEST_F(PaintTest, DrawingIntoAWindowCoveredByASiblingLeavesTheSiblingAlone) {
  HWND below = MakeWindow(HWND_DESKTOP, 100, 100, 200, 200, kRed, WS_VISIBLE | WS_CLIPSIBLINGS);
  // Made second and put at the top by default, so it lies in front; the two overlap in (200, 200,
  // 300, 300).
  HWND above = MakeWindow(HWND_DESKTOP, 200, 200, 200, 200, kBlue, WS_VISIBLE | WS_CLIPSIBLINGS);
  ASSERT_TRUE(below && above);
  Pump();
  ASSERT_TRUE(AllPels({200, 200, 400, 400}, kBlue));
  HPS hps = WinGetPS(below);
  ASSERT_TRUE(hps);
  // In RGB mode the fill takes kGreen as a colour value and not as an index into a table.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // The whole window, overlap included, so that clipping alone protects the sibling. What remains
  // visible is an L, checked below as two boxes.
  RECTL all{0, 0, 200, 200};
  WinFillRect(hps, &all, LONG(kGreen));
  WinReleasePS(hps);
  EXPECT_TRUE(AllPels({200, 200, 400, 400}, kBlue)) << "the sibling in front was painted over";
  EXPECT_TRUE(AllPels({100, 100, 200, 300}, kGreen));
  EXPECT_TRUE(AllPels({200, 100, 300, 200}, kGreen));
}

TEST_F(PaintTest, MovingAWindowOffAnotherRepaintsTheUncoveredPart) {
  HWND below = MakeWindow(HWND_DESKTOP, 100, 100, 200, 200, kRed);
  HWND above = MakeWindow(HWND_DESKTOP, 150, 150, 100, 100, kBlue);
  ASSERT_TRUE(below && above);
  Pump();
  ASSERT_TRUE(AllPels({150, 150, 250, 250}, kBlue));
  // With SWP_MOVE alone, the zero size and the null sibling are not used.
  ASSERT_TRUE(WinSetWindowPos(above, NULLHANDLE, 600, 400, 0, 0, SWP_MOVE));
  Pump();
  // The test invalidates nothing itself: the move must have added the uncovered box to the update
  // region of the window below.
  EXPECT_TRUE(AllPels({100, 100, 300, 300}, kRed));
  EXPECT_TRUE(AllPels({600, 400, 700, 500}, kBlue));
}

TEST_F(PaintTest, AChangeOfZOrderRepaintsWhatItUncoversAndNothingElse) {
  // Two windows overlap in (200, 200, 300, 300) of the parent: red behind, blue in front. Each
  // gets green by hand outside the overlap, which only a needless repaint would take away.
  enum Moved { kBackToTop, kFrontToBottom, kFrontToTop };
  // overlap is the colour expected where the windows cross after the change. Moving the front
  // window to the top changes nothing, so there it stays blue.
  struct Case {
    const char* what;
    bool children;  // children of a window, which paint over their siblings, or frames
    Moved moved;
    uint32_t overlap;
  } cases[] = {
      {"frames: the one behind comes to the top", false, kBackToTop, kRed},
      {"frames: the one in front goes to the bottom", false, kFrontToBottom, kRed},
      {"frames: the one in front to the top, where it is", false, kFrontToTop, kBlue},
      {"children: the one behind comes to the top", true, kBackToTop, kRed},
      {"children: the one in front goes to the bottom", true, kFrontToBottom, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parent sits at the origin, so child and desktop coordinates agree and the same boxes
    // serve both kinds of case. Its colour 0 means that it paints nothing over the marks.
    HWND parent = c.children ? MakeWindow(HWND_DESKTOP, 0, 0, 600, 600, 0) : HWND_DESKTOP;
    ULONG style = WS_VISIBLE | (c.children ? 0 : WS_CLIPSIBLINGS);
    HWND back = MakeWindow(parent, 100, 100, 200, 200, kRed, style);
    HWND front = MakeWindow(parent, 200, 200, 200, 200, kBlue, style);
    ASSERT_TRUE(parent && back && front);
    Pump();
    ASSERT_TRUE(AllPels({200, 200, 300, 300}, kBlue));
    auto paintGreen = [](HWND hwnd, std::initializer_list<RECTL> rects) {
      HPS hps = WinGetPS(hwnd);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      for (RECTL r : rects) WinFillRect(hps, &r, LONG(kGreen));
      WinReleasePS(hps);
    };
    // At (100, 100) these become (100, 100, 300, 200) and (100, 200, 200, 300): the red window
    // without its upper right quarter, the overlap.
    paintGreen(back, {{0, 0, 200, 100}, {0, 100, 100, 200}});
    // At (200, 200) these become (300, 200, 400, 400) and (200, 300, 300, 400), leaving out the
    // lower left quarter.
    paintGreen(front, {{100, 0, 200, 200}, {0, 100, 100, 200}});
    HWND moved = c.moved == kBackToTop ? back : front;
    HWND behind = c.moved == kFrontToBottom ? HWND_BOTTOM : HWND_TOP;
    ASSERT_TRUE(WinSetWindowPos(moved, behind, 0, 0, 0, 0, SWP_ZORDER));
    Pump();
    EXPECT_TRUE(AllPels({200, 200, 300, 300}, c.overlap)) << "the overlap";
    // A repaint beyond the overlap would have brought red or blue back over the green.
    EXPECT_TRUE(AllPels({100, 100, 300, 200}, kGreen) && AllPels({100, 200, 200, 300}, kGreen))
        << "the rest of the red window";
    EXPECT_TRUE(AllPels({300, 200, 400, 400}, kGreen) && AllPels({200, 300, 300, 400}, kGreen))
        << "the rest of the blue window";
    // The next case reuses the same places, so the windows go and the desktop is pumped first.
    WinDestroyWindow(back);
    WinDestroyWindow(front);
    if (c.children) WinDestroyWindow(parent);
    Pump();
  }
}

TEST_F(PaintTest, ChildrenAreClippedFromAParentThatClipsThem) {
  HWND parent = MakeWindow(HWND_DESKTOP, 100, 100, 300, 300, kRed, WS_VISIBLE | WS_CLIPCHILDREN);
  // Its position is relative to the parent: (50, 50) there is (150, 150) on the desktop.
  HWND child = MakeWindow(parent, 50, 50, 100, 100, kBlue);
  ASSERT_TRUE(parent && child);
  Pump();
  ASSERT_TRUE(AllPels({150, 150, 250, 250}, kBlue));
  // The parent repaints all of itself; the child's pels stay the child's.
  WinSetWindowULong(parent, 0, kGreen);
  WinInvalidateRect(parent, nullptr, FALSE);
  // Asked before Pump, which would empty the update region and hide a wrong invalidation.
  EXPECT_FALSE(WinQueryUpdateRect(child, nullptr)) << "a clipped child is not repainted";
  Pump();
  EXPECT_TRUE(AllPels({150, 150, 250, 250}, kBlue));
  EXPECT_TRUE(AllPels({100, 100, 400, 150}, kGreen));
  // Without WS_CLIPCHILDREN the parent paints over its children, which repaint after it.
  WinSetWindowBits(parent, QWL_STYLE, 0, WS_CLIPCHILDREN);
  WinInvalidateRect(parent, nullptr, FALSE);
  // Invalidating the parent now reaches the child too, and the child's blue below shows that it
  // painted last.
  EXPECT_TRUE(WinQueryUpdateRect(child, nullptr));
  Pump();
  EXPECT_TRUE(AllPels({150, 150, 250, 250}, kBlue));
}

TEST_F(PaintTest, AHiddenWindowDrawsNothing) {
  HWND w = MakeWindow(HWND_DESKTOP, 100, 100, 100, 100, kRed, 0);
  ASSERT_TRUE(w);
  Pump();
  // Comparing the whole screen also catches drawing that lands outside the window's box.
  std::vector<uint32_t> before = CopyScreen();
  HPS hps = WinGetPS(w);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all{0, 0, 100, 100};
  WinFillRect(hps, &all, LONG(kGreen));
  WinReleasePS(hps);
  EXPECT_EQ(CopyScreen(), before);
  EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));
}

TEST_F(PaintTest, RegionsCombineAndTravelThroughUpdateRegions) {
  RECTL a{0, 0, 10, 10}, b{5, 5, 15, 15};
  HRGN ra = GpiCreateRegion(NULLHANDLE, 1, &a);
  HRGN rb = GpiCreateRegion(NULLHANDLE, 1, &b);
  HRGN out = GpiCreateRegion(NULLHANDLE, 0, nullptr);
  ASSERT_TRUE(ra && rb && out);
  // The two points separate modes whose box and complexity agree: OR and XOR both span (0, 0, 15,
  // 15), but (7, 7), which lies in both squares, is outside for XOR. For OR, (12, 2) is inside the
  // box yet in neither square.
  struct Case {
    LONG mode;
    LONG complexity;
    RECTL box;
    POINTL in, outside;
  } cases[] = {
      {CRGN_OR, RGN_COMPLEX, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {CRGN_AND, RGN_RECT, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {CRGN_DIFF, RGN_COMPLEX, {0, 0, 10, 10}, {2, 2}, {7, 7}},
      {CRGN_XOR, RGN_COMPLEX, {0, 0, 15, 15}, {12, 12}, {7, 7}},
      {CRGN_COPY, RGN_RECT, {0, 0, 10, 10}, {2, 2}, {12, 12}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(GpiCombineRegion(NULLHANDLE, out, ra, rb, c.mode), c.complexity) << c.mode;
    RECTL box;
    GpiQueryRegionBox(NULLHANDLE, out, &box);
    EXPECT_EQ(box.xLeft, c.box.xLeft) << c.mode;
    EXPECT_EQ(box.yTop, c.box.yTop) << c.mode;
    EXPECT_EQ(GpiPtInRegion(NULLHANDLE, out, &c.in), PRGN_INSIDE) << c.mode;
    EXPECT_EQ(GpiPtInRegion(NULLHANDLE, out, &c.outside), PRGN_OUTSIDE) << c.mode;
  }

  HWND w = MakeWindow(HWND_DESKTOP, 100, 100, 100, 100, kRed);
  Pump();
  // The last case left a copy of ra in out, so the union is built again. The window was pumped
  // before, so its update region holds nothing else.
  GpiCombineRegion(NULLHANDLE, out, ra, rb, CRGN_OR);
  ASSERT_TRUE(WinInvalidateRegion(w, out, FALSE));
  HRGN update = GpiCreateRegion(NULLHANDLE, 0, nullptr);
  EXPECT_EQ(WinQueryUpdateRegion(w, update), RGN_COMPLEX);
  // The XOR of two equal regions is empty, which proves equality without comparing their
  // rectangles.
  EXPECT_EQ(GpiCombineRegion(NULLHANDLE, update, update, out, CRGN_XOR), RGN_NULL);
  EXPECT_TRUE(WinValidateRegion(w, out, FALSE));
  EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));

  for (HRGN r : {ra, rb, out, update}) EXPECT_TRUE(GpiDestroyRegion(NULLHANDLE, r));
  // A destroyed handle must be refused, both for a second destroy and as an operand.
  EXPECT_FALSE(GpiDestroyRegion(NULLHANDLE, ra));
  EXPECT_EQ(GpiCombineRegion(NULLHANDLE, out, ra, rb, CRGN_OR), RGN_ERROR);
}

TEST_F(PaintTest, AnXorBoxDrawnTwiceFromAnotherProcessRestoresEveryPel) {
  HWND w = MakeWindow(HWND_DESKTOP, 100, 100, 300, 200, kRed);
  ASSERT_TRUE(w);
  Pump();
  std::vector<uint32_t> before = CopyScreen();
  const char* onceName = "\\SEM32\\PAINTTEST\\ONCE";
  const char* againName = "\\SEM32\\PAINTTEST\\AGAIN";
  // The two events fix the order: the screen is read after once is posted and before again lets
  // the child go on.
  HEV once = 0, again = 0;
  ASSERT_EQ(DosCreateEventSem(onceName, &once, DC_SEM_SHARED, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(againName, &again, DC_SEM_SHARED, FALSE), NO_ERROR);
  char handle[16];
  // The child gets the window handle as hexadecimal text, since it arrives as a program argument.
  std::snprintf(handle, sizeof handle, "%lx", (unsigned long)w);
  pid_t child = SpawnChild({"xor_box", handle, onceName, againName});
  ASSERT_GT(child, 0);

  ASSERT_EQ(DosWaitEventSem(once, 10000), NO_ERROR);
  std::vector<uint32_t> between = CopyScreen();
  EXPECT_NE(between, before) << "the first box drew nothing";
  // The outline's pels are the window's colour with every bit flipped.
  EXPECT_EQ(Pel(110, 110) & gfx::kRgbMask, ~kRed & gfx::kRgbMask);
  EXPECT_EQ(Pel(150, 150) & gfx::kRgbMask, kRed) << "the inside of an outline is left alone";
  ASSERT_EQ(DosPostEventSem(again), NO_ERROR);
  // The exit is awaited so that the second box is finished before the last look. XOR undoes
  // itself: 0xFF0000 becomes 0x00FFFF and then 0xFF0000 again.
  ASSERT_EQ(WaitChildExit(child), 0);
  EXPECT_EQ(CopyScreen(), before);
}

}  // namespace
}  // namespace pm::test
