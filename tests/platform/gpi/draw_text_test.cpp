// WinDrawText: alignment in PM's coordinates, word breaking, mnemonics, erasing, halftone and the
// colours of the presentation space.
#include <string>

#include "gpi/font_request.h"
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

// Every test starts on white paper with 8.Helv as the default font of a presentation space whose
// origin is the screen's lower-left corner. Rectangles passed to WinDrawText and pels read through
// Ink and Pel therefore share one coordinate system, with y growing upwards.
class DrawTextTest : public GpiTest {
 protected:
  static constexpr uint32_t kPaper = 0xFFFFFF;

  void SetUp() override {
    GpiTest::SetUp();
    Fill(kPaper);
    hps = MakePS(RECTL{0, 0, 800, 600});
    auto helv = gpi::ParseFontNameSize("8.Helv");
    ASSERT_TRUE(helv && gpi::SetDefaultFont(hps, *helv));
    // The metrics are read after the font is set, since the expected positions in the tests are
    // computed from them.
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  }

  // The rectangle is taken by value: DT_QUERYEXTENT makes WinDrawText write the text's box into
  // it, and the caller's own rectangle stays as it was.
  RECTL Extent(const char* text, RECTL r, ULONG flags, LONG* count = nullptr) {
    LONG n = WinDrawText(hps, -1, text, &r, CLR_BLACK, CLR_WHITE, flags | DT_QUERYEXTENT);
    if (count) *count = n;
    return r;
  }
  // TXTBOX_CONCAT is the point where following text would start, so this is the advance width of
  // the text, not the width of its ink.
  LONG Width(const std::string& text) {
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x;
  }

  HPS hps = NULLHANDLE;
  FONTMETRICS fm{};
};

TEST_F(DrawTextTest, VCenterPutsTheLineInTheMiddleWithinOnePel) {
  // Twelve heights in a row give even and odd amounts of spare room. With 5 pels to spare, a split
  // of 2 and 3 passes; 1 and 4 does not.
  for (LONG height = fm.lMaxBaselineExt; height < fm.lMaxBaselineExt + 12; ++height) {
    SCOPED_TRACE(height);
    RECTL rect{50, 100, 350, 100 + height};
    RECTL e = Extent("Quality, gently", rect, DT_LEFT | DT_VCENTER);
    EXPECT_EQ(e.yTop - e.yBottom, fm.lMaxBaselineExt);
    LONG below = e.yBottom - rect.yBottom, above = rect.yTop - e.yTop;
    EXPECT_GE(below, 0);
    EXPECT_LE(std::abs(above - below), 1);
    // The drawing lands where the extent says.
    Fill(kPaper);
    ASSERT_EQ(
        WinDrawText(hps, -1, "Quality, gently", &rect, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER),
        15);
    gfx::Box ink = Ink(gfx::Box{0, 0, 800, 600}, kPaper);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.y1, e.yBottom);
    EXPECT_LE(ink.y2, e.yTop);
    // The lowest lMaxDescender rows of the extent lie below the baseline. Ink there shows that the
    // descenders were drawn and not cut off.
    EXPECT_LT(ink.y1, e.yBottom + fm.lMaxDescender) << "Q, y and g reach below the baseline";
  }
}

TEST_F(DrawTextTest, AlignmentFlagsPlaceTheExtentInTheRectangle) {
  RECTL rect{100, 200, 400, 260};
  LONG w = Width("Align me");
  // Expected edges follow from the 300 pel wide rectangle and w. Centring halves the rest with
  // integer division: a w of 41 leaves 259, so the left edge is 100 + 129 = 229. External leading
  // lowers the bottom edge of a top-aligned line.
  struct Case {
    ULONG flags;
    LONG left, bottom;
  } cases[] = {
      {DT_LEFT | DT_TOP, 100, 260 - fm.lMaxBaselineExt},
      {DT_RIGHT | DT_BOTTOM, 400 - w, 200},
      {DT_CENTER | DT_BOTTOM, 100 + (300 - w) / 2, 200},
      {DT_LEFT | DT_TOP | DT_EXTERNALLEADING, 100, 260 - fm.lMaxBaselineExt - fm.lExternalLeading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    RECTL e = Extent("Align me", rect, c.flags);
    EXPECT_EQ(e.xLeft, c.left);
    EXPECT_EQ(e.xRight, c.left + w);
    EXPECT_EQ(e.yBottom, c.bottom);
  }
}

TEST_F(DrawTextTest, WordBreakDrawsTheWholeWordsThatFitAndCountsThem) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  // One pel less than the first two words and " b" need, so not even the first letter of the third
  // word has room.
  LONG wide = Width("The quick") + Width(" b") - 1;  // room for "The quick" but not "brown"
  RECTL rect{10, 300, 10 + wide, 340};
  LONG count = 0;
  RECTL e = Extent(text.c_str(), rect, DT_WORDBREAK, &count);
  EXPECT_EQ(count, 10) << "\"The quick \" and the blank after it";
  // The blank after the last word is counted but adds nothing to the extent.
  EXPECT_EQ(e.xRight - e.xLeft, Width("The quick"));
  // A caller drawing line after line consumes the whole text, each line within the width.
  size_t done = 0;
  int lines = 0;
  // The limit of 20 lines ends the loop even if each call consumes very little; a call that
  // consumes nothing stops the test at the ASSERT below.
  while (done < text.size() && lines < 20) {
    Fill(kPaper);
    RECTL r = rect;
    LONG n = WinDrawText(hps, LONG(text.size() - done), text.c_str() + done, &r, CLR_BLACK,
                         CLR_WHITE, DT_WORDBREAK);
    ASSERT_GT(n, 0);
    gfx::Box ink = Ink(gfx::Box{0, 0, 800, 600}, kPaper);
    // A box's x2 is exclusive, so it may equal the right edge of the rectangle.
    EXPECT_LE(ink.x2, rect.xRight);
    done += size_t(n);
    ++lines;
  }
  EXPECT_EQ(done, text.size());
  EXPECT_GT(lines, 2);
  // Without DT_WORDBREAK the line is drawn whole (and clipped) and counted whole.
  EXPECT_EQ(WinDrawText(hps, -1, text.c_str(), &rect, CLR_BLACK, CLR_WHITE, DT_LEFT),
            LONG(text.size()));
  // A word wider than the rectangle is taken whole, so that callers always get on.
  RECTL narrow{10, 300, 14, 340};
  // The rectangle is 4 pels wide. The count is the 21 letters of the first word and the blank
  // after it.
  EXPECT_EQ(WinDrawText(hps, -1, "Incomprehensibilities all", &narrow, CLR_BLACK, CLR_WHITE,
                        DT_WORDBREAK),
            22);
  // A line ends at a line break, which is counted.
  EXPECT_EQ(Extent("one\r\ntwo", rect, DT_LEFT, &count).xRight - rect.xLeft, Width("one"));
  // Three letters, the carriage return and the line feed make 5; neither control character widens
  // the extent.
  EXPECT_EQ(count, 5);
}

TEST_F(DrawTextTest, MnemonicUnderlinesTheCharacterAfterTheTilde) {
  RECTL rect{100, 100, 400, 140};
  ASSERT_EQ(WinDrawText(hps, -1, "File", &rect, CLR_BLACK, CLR_WHITE, DT_LEFT), 4);
  std::vector<uint32_t> plain = Copy();
  Fill(kPaper);
  // The tilde is not drawn but it is counted: four letters and the tilde give 5.
  ASSERT_EQ(WinDrawText(hps, -1, "~File", &rect, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_MNEMONIC), 5);
  gfx::Region extra = Changed(plain, Copy());
  ASSERT_FALSE(extra.Empty());
  // The only difference is a bar below the baseline under the F.
  LONG baseline = 140 - fm.lMaxAscender;
  gfx::Box bar = extra.Extents();
  EXPECT_LT(bar.y2, baseline + 1);
  EXPECT_EQ(bar.x1, 100);
  EXPECT_EQ(bar.x2, 100 + Width("F"));
  // The extents alone would also fit scattered pels. A single box proves a solid bar, and that no
  // glyph moved when the tilde was removed.
  EXPECT_EQ(LONG(extra.BoxCount()), 1);
}

TEST_F(DrawTextTest, EraseRectAndTextAttrsUseTheColoursOfThePresentationSpace) {
  // A heading painted as a list control paints it: static-text colour on dialog background.
  ASSERT_TRUE(GpiSetColor(hps, SYSCLR_WINDOWSTATICTEXT));
  ASSERT_TRUE(GpiSetBackColor(hps, SYSCLR_DIALOGBACKGROUND));
  RECTL rect{20, 20, 220, 40};
  // Red and green are passed although DT_TEXTATTRS should make the call ignore them; if either
  // were used, the pel check below would fail.
  ASSERT_EQ(WinDrawText(hps, -1, "Handle", &rect, CLR_RED, CLR_GREEN,
                        DT_LEFT | DT_VCENTER | DT_ERASERECT | DT_TEXTATTRS),
            6);
  uint32_t back = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  uint32_t fore = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0));
  EXPECT_EQ(Ink(gfx::Box{0, 0, 800, 600}, kPaper), (gfx::Box{20, 20, 220, 40}));
  int inked = 0;
  for (int32_t y = 20; y < 40; ++y)
    for (int32_t x = 20; x < 220; ++x) {
      uint32_t p = Pel(x, y);
      // Each pel must be exactly one of the two colours, so blended shades at the glyph edges fail
      // too.
      ASSERT_TRUE(p == back || p == fore) << x << "," << y;
      inked += p == fore;
    }
  // An erased rectangle without text would pass the loop above, so some pels in the text colour
  // are required.
  EXPECT_GT(inked, 20);
  // Without DT_TEXTATTRS the colours passed are used.
  ASSERT_EQ(WinDrawText(hps, -1, "Handle", &rect, CLR_RED, CLR_GREEN, DT_ERASERECT), 6);
  // The pel is in the last column, one row above the bottom, clear of the short word at the top
  // left, so it shows the erase colour.
  EXPECT_EQ(Pel(219, 21), 0x00FF00u);
}

TEST_F(DrawTextTest, HalftoneDrawsEveryOtherPelOfTheText) {
  RECTL rect{100, 100, 400, 140};
  ASSERT_GT(WinDrawText(hps, -1, "Disabled item", &rect, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  std::vector<uint32_t> full = Copy();
  Fill(kPaper);
  ASSERT_GT(
      WinDrawText(hps, -1, "Disabled item", &rect, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_HALFTONE), 0);
  int drawn = 0, skipped = 0;
  for (int32_t y = 100; y < 140; ++y)
    for (int32_t x = 100; x < 400; ++x) {
      // Copy stores rows without gaps, which gives the index y * width + x.
      bool inFull = full[size_t(y) * Screen().width + x] != kPaper;
      bool inHalf = Pel(x, y) != kPaper;
      ASSERT_TRUE(!inHalf || inFull) << "halftone drew outside the text";
      if (!inFull) continue;
      ((x + y) % 2 == 0 ? drawn : skipped) += 1;
      // The pattern depends on screen position, not on the glyph: (100,100) has an even sum and is
      // drawn, (101,100) an odd one and is left out.
      ASSERT_EQ(inHalf, (x + y) % 2 == 0) << x << "," << y;
    }
  // Both kinds must occur, or the checks in the loop would prove nothing about the pattern.
  EXPECT_GT(drawn, 0);
  EXPECT_GT(skipped, 0);
}

TEST_F(DrawTextTest, TextIsClippedToItsRectangle) {
  RECTL rect{100, 100, 130, 110};
  ASSERT_GT(WinDrawText(hps, -1, "A line much wider than its box", &rect, CLR_BLACK, CLR_WHITE,
                        DT_LEFT | DT_VCENTER),
            0);
  gfx::Box ink = Ink(gfx::Box{0, 0, 800, 600}, kPaper);
  ASSERT_FALSE(ink.Empty());
  EXPECT_TRUE(gfx::Region(gfx::Box{100, 100, 130, 110}).ContainsBox(ink));
}

TEST_F(DrawTextTest, BadArgumentsAreRefused) {
  RECTL r{0, 0, 100, 100};
  // Each call spoils one argument and keeps the others valid, so the error can be put down to that
  // argument.
  EXPECT_EQ(WinDrawText(hps, 4, "Text", nullptr, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  EXPECT_EQ(WinDrawText(hps, -2, "Text", &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  EXPECT_EQ(WinDrawText(hps, 4, nullptr, &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  for (ULONG bad : {ULONG(0x0001), ULONG(DT_CENTER | DT_RIGHT), ULONG(DT_VCENTER | DT_BOTTOM),
                    ULONG(0x10000)}) {
    EXPECT_EQ(WinDrawText(hps, 4, "Text", &r, CLR_BLACK, CLR_WHITE, bad), 0) << bad;
    EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
  }
  EXPECT_EQ(WinDrawText(hps, 4, "Text", &r, 4711, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(LastError(), PMERR_INV_COLOR_ATTR);
  // A null text is accepted with a length of 0 but refused above with a length of 4. Both return
  // 0, so only the error tells them apart.
  EXPECT_EQ(WinDrawText(hps, 0, nullptr, &r, CLR_BLACK, CLR_WHITE, DT_LEFT), 0);
  EXPECT_EQ(LastError(), 0) << "empty text is no error";
}

}  // namespace
}  // namespace pm
