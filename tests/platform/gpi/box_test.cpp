// GpiBox: exclusive-or boxes restore the screen when drawn twice, rounded corners leave the
// pels outside the corners alone, and nothing lands outside the clip.
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

struct BoxCase {
  const char* name;
  LONG control;
  LONG round;
};

// The highlight styles of a window inspector: filled, outlined and rounded.
constexpr BoxCase kHighlights[] = {
    {"outline and fill", DRO_OUTLINEFILL, 0},
    {"fill", DRO_FILL, 0},
    {"rounded outline", DRO_OUTLINE, 10},
    {"rounded outline and fill", DRO_OUTLINEFILL, 16},
};

void SetXorDashes(HPS hps) {
  ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_SHORTDASH));
  ASSERT_TRUE(GpiSetColor(hps, CLR_TRUE));
  ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
}

LONG Box(HPS hps, POINTL from, POINTL to, LONG control, LONG round) {
  GpiSetCurrentPosition(hps, &from);
  return GpiBox(hps, control, &to, round, round);
}

TEST_F(GpiTest, AnXorBoxWithClrTrueDrawnTwiceRestoresEveryPel) {
  FillNoise();
  // A window at (100, 80) of 200 x 150 whose lower-right part is covered by a sibling.
  gfx::Region visible(gfx::Box{100, 80, 300, 230});
  visible.Subtract(gfx::Box{220, 80, 300, 140});
  HPS hps = MakePS({100, 80}, visible);
  SetXorDashes(hps);
  for (const BoxCase& c : kHighlights) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> before = Copy();
    // The box of the window's rectangle, whose top and right edges lie outside the window.
    ASSERT_EQ(Box(hps, {0, 0}, {200, 150}, c.control, c.round), GPI_OK);
    std::vector<uint32_t> once = Copy();
    gfx::Region changed = Changed(before, once);
    EXPECT_FALSE(changed.Empty());
    // Every changed pel has every colour bit flipped, and none is outside the visible region.
    for (const gfx::Box& b : changed.Boxes())
      for (int32_t y = b.y1; y < b.y2; ++y)
        for (int32_t x = b.x1; x < b.x2; ++x)
          ASSERT_EQ(Pel(x, y), ~before[size_t(y) * Screen().width + x] & gfx::kRgbMask);
    EXPECT_TRUE(gfx::Region(changed).Subtract(visible).Empty());
    ASSERT_EQ(Box(hps, {0, 0}, {200, 150}, c.control, c.round), GPI_OK);
    EXPECT_TRUE(Changed(before, Copy()).Empty());
  }
  POINTL cp{};
  GpiQueryCurrentPosition(hps, &cp);
  EXPECT_EQ(cp.x, 0);  // a box leaves the current position at its first corner
}

TEST_F(GpiTest, ADashedXorOutlineRestoresWhatBothClipsShowWhenTheClipChangesBetween) {
  // The dash pattern must not depend on the clip: a highlight removed after the window was
  // partly covered must still restore the pels that both drawings reached.
  FillNoise(7);
  gpi::RegionTarget* target = nullptr;
  gfx::Region all(gfx::Box{0, 0, 400, 300});
  HPS hps = MakePS({50, 50}, all, &target);
  SetXorDashes(hps);
  std::vector<uint32_t> before = Copy();
  ASSERT_EQ(Box(hps, {0, 0}, {180, 120}, DRO_OUTLINE, 10), GPI_OK);
  gfx::Region covered = gfx::Region(all).Subtract(gfx::Box{0, 100, 400, 300});
  target->Set({50, 50}, covered);
  ASSERT_EQ(Box(hps, {0, 0}, {180, 120}, DRO_OUTLINE, 10), GPI_OK);
  gfx::Region changed = Changed(before, Copy());
  EXPECT_FALSE(changed.Empty());
  EXPECT_TRUE(gfx::Region(changed).Intersect(covered).Empty())
      << "pels inside both clips were not restored";
}

TEST_F(GpiTest, RoundedCornersLeaveThePelsOutsideTheCornersAlone) {
  constexpr uint32_t kPaper = 0x102030;
  Fill(kPaper);
  HPS hps = MakePS(RECTL{0, 0, 200, 200});
  ASSERT_TRUE(GpiSetColor(hps, CLR_RED));
  // Box pels 20..79 by 30..69, corner ellipse axes 20 by 12.
  POINTL from{20, 30}, to{79, 69};
  GpiSetCurrentPosition(hps, &from);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINEFILL, &to, 20, 12), GPI_OK);
  const uint32_t red = 0xFF0000;
  // The four corner pels and their neighbours along the edges stay untouched.
  for (auto [x, y] :
       {std::pair{20, 30}, {79, 30}, {20, 69}, {79, 69}, {21, 30}, {20, 31}, {78, 69}, {79, 68}})
    EXPECT_EQ(Pel(x, y), kPaper) << x << "," << y;
  // The middles of the edges and the centre are drawn.
  for (auto [x, y] : {std::pair{50, 30}, {50, 69}, {20, 50}, {79, 50}, {50, 50}})
    EXPECT_EQ(Pel(x, y), red) << x << "," << y;
  // The shape is symmetric, every row is one run, and rows narrow toward the top and bottom.
  int32_t lastWidth = 0;
  for (int32_t y = 30; y <= 49; ++y) {
    int32_t left = 20;
    while (left < 80 && Pel(left, y) != red) ++left;
    int32_t right = 79;
    while (right >= 20 && Pel(right, y) != red) --right;
    ASSERT_LE(left, right) << "row " << y;
    EXPECT_EQ(left - 20, 79 - right) << "row " << y;
    for (int32_t x = left; x <= right; ++x) ASSERT_EQ(Pel(x, y), red) << x << "," << y;
    EXPECT_EQ(Pel(left, 99 - y), red) << "not mirrored at row " << 99 - y;
    EXPECT_GE(right - left + 1, lastWidth);
    lastWidth = right - left + 1;
  }
  // Nothing outside the box's rectangle.
  EXPECT_EQ(Ink(gfx::Box{0, 0, 200, 200}, kPaper), (gfx::Box{20, 30, 80, 70}));
}

TEST_F(GpiTest, AnOutlineIsTheBoundaryOfItsFill) {
  constexpr uint32_t kPaper = 0x000000;
  HPS hps = MakePS(RECTL{0, 0, 300, 300});
  ASSERT_TRUE(GpiSetColor(hps, CLR_WHITE));
  // Boxes from ordinary to one pel thin, square and rounded (500 is more than any box here).
  for (SIZEL size :
       {SIZEL{40, 25}, SIZEL{2, 9}, SIZEL{1, 5}, SIZEL{3, 3}, SIZEL{9, 2}, SIZEL{5, 1}})
    for (LONG round : {0, 3, 7, 500}) {
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " rounded " << round);
      Fill(kPaper);
      POINTL from{100, 100}, to{100 + size.cx - 1, 100 + size.cy - 1};
      GpiSetCurrentPosition(hps, &from);
      ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &to, round, round), GPI_OK);
      std::vector<uint32_t> outline = Copy();
      Fill(kPaper);
      ASSERT_EQ(GpiBox(hps, DRO_FILL, &to, round, round), GPI_OK);
      // The fill stays in the box, centred in it, and spans it when the corners are square.
      gfx::Box fill = Ink(gfx::Box{90, 90, 150, 140}, kPaper);
      ASSERT_FALSE(fill.Empty());
      EXPECT_EQ(fill.x1 - from.x, to.x + 1 - fill.x2);
      EXPECT_EQ(fill.y1 - from.y, to.y + 1 - fill.y2);
      if (round == 0) {
        EXPECT_EQ(fill, (gfx::Box{from.x, from.y, to.x + 1, to.y + 1}));
      }
      // Outline pels are exactly the filled pels with an unfilled 4-neighbour.
      auto filled = [&](int32_t x, int32_t y) { return Pel(x, y) != kPaper; };
      int32_t width = Screen().width;
      for (int32_t y = 95; y < 130; ++y)
        for (int32_t x = 95; x < 145; ++x) {
          bool boundary = filled(x, y) && (!filled(x - 1, y) || !filled(x + 1, y) ||
                                           !filled(x, y - 1) || !filled(x, y + 1));
          ASSERT_EQ(outline[size_t(y) * width + x] != kPaper, boundary) << x << "," << y;
        }
    }
}

TEST_F(GpiTest, DrawingLeavesEveryPelOutsideTheClipUntouched) {
  FillNoise(3);
  // A window with a sibling above it in the middle and the screen's left edge cutting it.
  gfx::Region clip(gfx::Box{0, 0, 240, 200});
  clip.Subtract(gfx::Box{60, 50, 140, 120});
  HPS hps = MakePS({-20, 0}, clip);
  std::vector<uint32_t> before = Copy();
  RECTL all{0, 0, 400, 400};
  ASSERT_TRUE(GpiSetColor(hps, CLR_YELLOW));
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_BLUE));
  POINTL from{0, 0}, to{300, 250};
  GpiSetCurrentPosition(hps, &from);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINEFILL, &to, 40, 40), GPI_OK);
  ASSERT_EQ(GpiLine(hps, &to), GPI_OK);
  POINTL text{10, 100};
  ASSERT_EQ(GpiCharStringAt(hps, &text, 30, "Drawn across the covered part."), GPI_OK);
  ASSERT_TRUE(WinInvertRect(hps, &all));
  ASSERT_TRUE(GpiErase(hps));
  gfx::Region changed = Changed(before, Copy());
  EXPECT_EQ(changed, clip) << "the erase covers the clip, and nothing else may change";
}

TEST_F(GpiTest, BoxArgumentsAreChecked) {
  HPS hps = MakePS(RECTL{0, 0, 10, 10});
  POINTL p{5, 5}, far{LONG(1) << 28, 0};
  EXPECT_EQ(GpiBox(hps, 0, &p, 0, 0), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_BOX_CONTROL);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &p, -1, 0), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_BOX_ROUNDING_PARM);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, &far, 0, 0), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_COORDINATE);
  EXPECT_EQ(GpiBox(hps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(NULLHANDLE, DRO_FILL, &p, 0, 0), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_HPS);
}

TEST_F(GpiTest, AHugeBoxCostsOnlyItsVisiblePart) {
  // Corners far outside the screen: drawn in reasonable time and exactly as the visible part of
  // the same shape; a runaway loop over the whole box would hang here.
  Fill(0);
  HPS hps = MakePS(RECTL{0, 0, 100, 100});
  ASSERT_TRUE(GpiSetColor(hps, CLR_WHITE));
  POINTL from{-100000000, -100000000}, to{50, 100000000};
  GpiSetCurrentPosition(hps, &from);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &to, 0, 0), GPI_OK);
  // Only the right edge at x = 50 is visible.
  EXPECT_EQ(Ink(gfx::Box{0, 0, 100, 100}, 0), (gfx::Box{50, 0, 51, 100}));
}

}  // namespace
}  // namespace pm
