// WinDrawBorder, WinFillRect and WinInvertRect: the pels they cover and the raster operations
// they draw with.
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

class BorderTest : public GpiTest {
 protected:
  static constexpr uint32_t kPaper = 0x000000;
  void SetUp() override {
    GpiTest::SetUp();
    // The base SetUp comes first; the plain paper then lets the tests find drawn pels by comparing
    // with kPaper.
    Fill(kPaper);
    hps = MakePS(RECTL{0, 0, 200, 200});
  }
  HPS hps = NULLHANDLE;
};

TEST_F(BorderTest, ABorderCoversItsWidthsInsideTheRectangleAndTheInteriorOnRequest) {
  RECTL r{20, 30, 80, 70};
  ASSERT_TRUE(WinDrawBorder(hps, &r, 3, 2, CLR_RED, CLR_BLUE, DB_STANDARD));
  // The scan runs five pels past each side, so drawing outside the rectangle fails too.
  for (int32_t y = 25; y < 75; ++y)
    for (int32_t x = 15; x < 85; ++x) {
      bool inRect = x >= 20 && x < 80 && y >= 30 && y < 70;
      // The interior is the rectangle less 3 pels left and right and 2 at bottom and top: 20+3=23,
      // 80-3=77, 30+2=32, 70-2=68.
      bool inInterior = x >= 23 && x < 77 && y >= 32 && y < 68;
      ASSERT_EQ(Pel(x, y), inRect && !inInterior ? 0xFF0000u : kPaper) << x << "," << y;
    }
  ASSERT_TRUE(WinDrawBorder(hps, &r, 3, 2, CLR_RED, CLR_BLUE, DB_INTERIOR));
  EXPECT_EQ(Pel(50, 50), 0x0000FFu);
  // A border wider than the rectangle fills it.
  RECTL small{100, 100, 104, 103};
  ASSERT_TRUE(WinDrawBorder(hps, &small, 10, 10, CLR_GREEN, CLR_BLUE, DB_INTERIOR));
  // The rectangle is only 4 by 3 pels, so widths of 10 must be cut to it. Green at its middle
  // shows that no blue interior is left.
  EXPECT_EQ(Ink(gfx::Box{90, 90, 120, 120}, kPaper), (gfx::Box{100, 100, 104, 103}));
  EXPECT_EQ(Pel(102, 101), 0x00FF00u);
}

TEST_F(BorderTest, RaisedAndDepressedBordersAreLitFromTheTopLeft) {
  RECTL r{20, 20, 60, 50};
  uint32_t light = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0));
  uint32_t dark = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  ASSERT_TRUE(WinDrawBorder(hps, &r, 2, 2, CLR_RED, CLR_BLUE, DB_RAISED));
  // y grows upward and the top edge is exclusive, so the top row of 20..50 is 49 and the bottom
  // row is 20.
  EXPECT_EQ(Pel(40, 49), light);  // top
  EXPECT_EQ(Pel(20, 35), light);  // left
  EXPECT_EQ(Pel(40, 20), dark);   // bottom
  EXPECT_EQ(Pel(59, 35), dark);   // right
  ASSERT_TRUE(WinDrawBorder(hps, &r, 2, 2, CLR_RED, CLR_BLUE, DB_DEPRESSED));
  EXPECT_EQ(Pel(40, 49), dark);
  EXPECT_EQ(Pel(59, 35), light);
  // Without DB_INTERIOR the middle keeps the paper through both calls.
  EXPECT_EQ(Pel(40, 35), kPaper);
}

TEST_F(BorderTest, InvertingRasterOperationsRestoreWhenDoneTwice) {
  FillNoise(5);
  std::vector<uint32_t> before = Copy();
  RECTL r{10, 10, 150, 120};
  // Inverting twice gives the old pel back, and so does exclusive-or with the same colour: a ^ c ^
  // c is a. The check after the first call rules out a border that drew nothing.
  for (ULONG flags : {ULONG(DB_DESTINVERT), ULONG(DB_PATINVERT | DB_INTERIOR)}) {
    ASSERT_TRUE(WinDrawBorder(hps, &r, 4, 4, CLR_PINK, CLR_CYAN, flags));
    EXPECT_FALSE(Changed(before, Copy()).Empty());
    ASSERT_TRUE(WinDrawBorder(hps, &r, 4, 4, CLR_PINK, CLR_CYAN, flags));
    EXPECT_TRUE(Changed(before, Copy()).Empty()) << flags;
  }
  ASSERT_TRUE(WinInvertRect(hps, &r));
  // The mask drops the bits above the colour, which ~ has set as well.
  EXPECT_EQ(Pel(10, 10), ~before[size_t(10) * Screen().width + 10] & gfx::kRgbMask);
  ASSERT_TRUE(WinInvertRect(hps, &r));
  EXPECT_TRUE(Changed(before, Copy()).Empty());
}

TEST_F(BorderTest, RectanglesAreExclusiveOfTheirTopAndRightEdgesAndMayBeEmpty) {
  RECTL r{10, 10, 13, 12};
  ASSERT_TRUE(WinFillRect(hps, &r, CLR_WHITE));
  EXPECT_EQ(Ink(gfx::Box{0, 0, 50, 50}, kPaper), (gfx::Box{10, 10, 13, 12}));
  // xLeft 30 is greater than xRight 20: the rectangle counts as empty and its sides are not
  // swapped, yet the call succeeds. The search starts at 15, past the pels filled above.
  RECTL inverted{30, 30, 20, 40};
  ASSERT_TRUE(WinFillRect(hps, &inverted, CLR_WHITE));
  EXPECT_EQ(Ink(gfx::Box{15, 15, 50, 50}, kPaper), gfx::Box{});
}

TEST_F(BorderTest, BadBorderArgumentsAreRefused) {
  RECTL r{0, 0, 10, 10};
  // Two styles that exclude each other are refused as a pair, though each alone is accepted above.
  for (ULONG bad : {ULONG(0x1000), ULONG(DB_RAISED | DB_DEPRESSED), ULONG(5)}) {
    EXPECT_FALSE(WinDrawBorder(hps, &r, 1, 1, CLR_RED, CLR_BLUE, bad)) << bad;
    EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
  }
  EXPECT_FALSE(WinDrawBorder(hps, &r, -1, 1, CLR_RED, CLR_BLUE, 0));
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_FALSE(WinDrawBorder(hps, &r, 1, 1, 99, CLR_BLUE, 0));
  EXPECT_EQ(LastError(), PMERR_INV_COLOR_ATTR);
  // For the null rectangles only the failure is checked, not the error code.
  EXPECT_FALSE(WinDrawBorder(hps, nullptr, 1, 1, CLR_RED, CLR_BLUE, 0));
  EXPECT_FALSE(WinFillRect(hps, nullptr, CLR_RED));
  EXPECT_FALSE(WinInvertRect(NULLHANDLE, &r));
  EXPECT_EQ(LastError(), PMERR_INV_HPS);
  EXPECT_EQ(Ink(gfx::Box{0, 0, 50, 50}, kPaper), gfx::Box{}) << "a refused call drew";
}

}  // namespace
}  // namespace pm
