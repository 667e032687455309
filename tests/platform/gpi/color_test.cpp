// Colours: PM's default colour table, system colours, RGB mode and logical colour tables, as
// they reach the pels.
#include "gpi/colors.h"
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

// The tests draw through one presentation space, so a colour table set in a test stays in force
// for its later Drawn calls until it is reset.
class ColorTest : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    hps = MakePS(RECTL{0, 0, 100, 100});
  }
  // The pel that drawing with colour attribute `color` gives.
  uint32_t Drawn(LONG color) {
    // The colour stays set and the pel at (5, 5) stays painted; the GpiQueryPel checks below read
    // that same pel.
    EXPECT_TRUE(GpiSetColor(hps, color)) << color;
    POINTL p{5, 5};
    EXPECT_EQ(GpiSetPel(hps, &p), GPI_OK);
    return Pel(5, 5);
  }
  HPS hps = NULLHANDLE;
};

TEST_F(ColorTest, TheDefaultTableIsPms) {
  struct Case {
    LONG index;
    uint32_t rgb;
  } cases[] = {{CLR_BLUE, 0x0000FF},     {CLR_RED, 0xFF0000},       {CLR_PINK, 0xFF00FF},
               {CLR_GREEN, 0x00FF00},    {CLR_CYAN, 0x00FFFF},      {CLR_YELLOW, 0xFFFF00},
               {CLR_DARKGRAY, 0x808080}, {CLR_DARKBLUE, 0x000080},  {CLR_DARKRED, 0x800000},
               {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080},
               {CLR_BROWN, 0x808000},    {CLR_PALEGRAY, 0xCCCCCC},  {CLR_WHITE, 0xFFFFFF},
               {CLR_BLACK, 0x000000},    {CLR_TRUE, 0xFFFFFF},      {CLR_FALSE, 0x000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Drawn(c.index), c.rgb) << c.index;
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, c.index), LONG(c.rgb)) << c.index;
  }
  // Background and neutral are the window colours of the system.
  EXPECT_EQ(Drawn(CLR_BACKGROUND), uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0)));
  EXPECT_EQ(Drawn(CLR_NEUTRAL), uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)));
  EXPECT_EQ(Drawn(CLR_DEFAULT), Drawn(CLR_NEUTRAL));
  // 16 is the first index past the default entries; it becomes valid only once a logical table
  // adds it. 0x123456 would be a colour in RGB mode but is no index here.
  for (LONG bad : {16, 100, -6, -9, -51, 0x123456}) {
    EXPECT_FALSE(GpiSetColor(hps, bad)) << bad;
    EXPECT_EQ(LastError(), PMERR_INV_COLOR_ATTR);
  }
  // A pel reads back as the nearest index.
  POINTL p{5, 5};
  // Painted again because the last successful Drawn left another colour at (5, 5).
  Drawn(CLR_DARKCYAN);
  EXPECT_EQ(GpiQueryPel(hps, &p), CLR_DARKCYAN);
}

TEST_F(ColorTest, SystemColoursAreSharedAndFollowedByTheDefaultTable) {
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0), 0x000080);
  EXPECT_EQ(Drawn(SYSCLR_DIALOGBACKGROUND),
            uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)));
  // The window manager changes a system colour (WinSetSysColors): erasing takes the new one.
  ASSERT_TRUE(gpi::SetSysColor(SYSCLR_WINDOW, 0x204060));
  // The setter takes no presentation space: the query sees the change at once, and so does the
  // erase through hps, which was made before it.
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0x204060);
  ASSERT_TRUE(GpiErase(hps));
  EXPECT_EQ(Pel(50, 50), 0x204060u);
  // The changed colour is not held in hps, so it has to be put back explicitly; the window colour
  // is white again afterwards.
  gpi::ResetSysColors();
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0xFFFFFF);
  // The first two values lie one step beyond either end of the system colour range.
  for (LONG bad : {SYSCLR_HELPHILITE + 1, SYSCLR_SHADOWHILITEBGND - 1, 5}) {
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, bad, 0), CLR_ERROR) << bad;
    EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  }
  EXPECT_EQ(WinQuerySysColor(HWND(0x12345), SYSCLR_WINDOW, 0), CLR_ERROR);
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  // One more than 0xFFFFFF, the largest value that fits in 24 bits.
  EXPECT_FALSE(gpi::SetSysColor(SYSCLR_WINDOW, 0x1000000));
}

TEST_F(ColorTest, RgbModeTakesColoursAsRgbValues) {
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
  // The same value is refused as an index under the default table.
  EXPECT_EQ(Drawn(0x123456), 0x123456u);
  POINTL p{5, 5};
  EXPECT_EQ(GpiQueryPel(hps, &p), 0x123456);
  // The special values keep their meaning; an RGB value needs 24 bits.
  EXPECT_EQ(Drawn(CLR_TRUE), 0xFFFFFFu);
  EXPECT_EQ(Drawn(SYSCLR_WINDOWSTATICTEXT), 0x000080u);
  EXPECT_FALSE(GpiSetColor(hps, 0x1000000));
  // The background colour has an error code of its own, unlike GpiSetColor with
  // PMERR_INV_COLOR_ATTR.
  EXPECT_FALSE(GpiSetBackColor(hps, -7));
  EXPECT_EQ(LastError(), PMERR_INV_BACKGROUND_COL_ATTR);
  // Back to the default table.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  // The refusal shows that the table is back to indices, since RGB mode took this value above.
  EXPECT_FALSE(GpiSetColor(hps, 0x123456));
}

TEST_F(ColorTest, ALogicalTableExtendsAndReplacesEntries) {
  LONG consecutive[] = {0x112233, 0x445566};
  // Start 16 with count 2 fills indices 16 and 17, so 17 draws the second value.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 16, 2, consecutive));
  EXPECT_EQ(Drawn(17), 0x445566u);
  EXPECT_EQ(Drawn(CLR_RED), 0xFF0000u) << "the default entries stay";
  LONG pairs[] = {CLR_RED, 0x010203};
  // For LCOLF_INDRGB the count is in LONGs, not pairs: one index and its colour make 2, and the
  // count of 1 in the bad cases below is refused. Without LCOL_RESET the call adds to the table,
  // so index 16 survives it.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_INDRGB, 0, 2, pairs));
  EXPECT_EQ(Drawn(CLR_RED), 0x010203u);
  EXPECT_EQ(Drawn(16), 0x112233u);
  POINTL p{5, 5};
  // Drawn(16) has just painted this pel, and its colour 0x112233 maps back to the added index.
  EXPECT_EQ(GpiQueryPel(hps, &p), 16);

  struct Bad {
    ULONG options;
    LONG format, start, count;
    LONG* table;
    USHORT error;
  } bad[] = {
      {0, LCOLF_PALETTE, 0, 0, nullptr, PMERR_INV_COLOR_FORMAT},
      {0x100, LCOLF_RGB, 0, 0, nullptr, PMERR_INV_COLOR_OPTIONS},
      {0, LCOLF_CONSECRGB, -1, 2, consecutive, PMERR_INV_COLOR_START_INDEX},
      {0, LCOLF_CONSECRGB, 255, 2, consecutive, PMERR_INV_LENGTH_OR_COUNT},
      {0, LCOLF_CONSECRGB, 0, 2, nullptr, PMERR_INV_LENGTH_OR_COUNT},
      {0, LCOLF_INDRGB, 0, 1, pairs, PMERR_INV_LENGTH_OR_COUNT},
  };
  // Among these cases, start 255 alone would be in range, but two entries would reach index 256. A
  // null table is refused when the count says there are entries, while RGB mode above passes null
  // with count 0.
  for (const Bad& b : bad) {
    EXPECT_FALSE(GpiCreateLogColorTable(hps, b.options, b.format, b.start, b.count, b.table));
    EXPECT_EQ(LastError(), b.error) << b.format;
  }
  // The index 3 is valid; the colour needs more than 24 bits and gets the whole call refused.
  LONG badRgb[] = {3, 0x7FFFFFFF};
  EXPECT_FALSE(GpiCreateLogColorTable(hps, 0, LCOLF_INDRGB, 0, 2, badRgb));
  EXPECT_EQ(LastError(), PMERR_INV_RGBCOLOR);
  EXPECT_EQ(Drawn(16), 0x112233u) << "a refused table leaves the old one";
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  // The reset drops the added entries, so 16 is out of range again.
  EXPECT_FALSE(GpiSetColor(hps, 16));
}

}  // namespace
}  // namespace pm
