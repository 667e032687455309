// Fonts: the PP_FONTNAMESIZE parser, font metrics of PM's faces, text boxes that hold what is
// drawn, and logical fonts.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "gpi/font_request.h"
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

// Sizes and offsets are fixed at compile time because callers pass these structures by byte
// length; a field added or packed differently stops the build.
static_assert(sizeof(FATTRS) == 56 && offsetof(FATTRS, szFacename) == 8 &&
              offsetof(FATTRS, lMaxBaselineExt) == 44 && offsetof(FATTRS, fsFontUse) == 54);
static_assert(offsetof(FONTMETRICS, lEmHeight) == 68 && offsetof(FONTMETRICS, lMatch) == 204 &&
              sizeof(FONTMETRICS) == 228);

TEST(FontNameSize, ParsesPmPresentationParameterText) {
  // Sizes are held in tenths of a point, so "8" becomes 80. Styles are further parts after a dot:
  // "Courier Bold" with a blank stays a face name, while "Helv.Bold" sets bold. Outer blanks are
  // dropped, style names match in either case, Outline is accepted without setting a flag, and an
  // unknown style makes the whole text invalid.
  struct Case {
    const char* text;
    bool valid;
    int decipoints = 0;
    const char* face = "";
    bool bold = false, italic = false, underscore = false;
  } cases[] = {
      {"8.Helv", true, 80, "Helv", false, false, false},
      {"10.System Monospaced", true, 100, "System Monospaced", false, false, false},
      {"9.Courier Bold", true, 90, "Courier Bold", false, false, false},
      {"14.Helv.Bold", true, 140, "Helv", true, false, false},
      {" 12.Tms Rmn.italic.Underscore ", true, 120, "Tms Rmn", false, true, true},
      {"8.Helv.Outline", true, 80, "Helv", false, false, false},
      {"Helv", false},
      {"0.Helv", false},
      {"8.", false},
      {".Helv", false},
      {"x.Helv", false},
      {"-8.Helv", false},
      {"1000.Helv", false},
      {"8.Helv.Wide", false},
      {"8.A face name far longer than thirty-one characters", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = gpi::ParseFontNameSize(c.text);
    ASSERT_EQ(r.has_value(), c.valid);
    // A rejected text has no value to look into, so its remaining members keep their defaults and
    // are not compared.
    if (!r) continue;
    EXPECT_EQ(r->decipoints, c.decipoints);
    EXPECT_EQ(r->faceName, c.face);
    EXPECT_EQ(r->bold, c.bold);
    EXPECT_EQ(r->italic, c.italic);
    EXPECT_EQ(r->underscore, c.underscore);
  }
}

// The fixture selects no font, so a test that doesn't call UseFont or select a logical font works
// with the default of a new presentation space. The origin is the screen's corner, so drawing and
// pel coordinates agree.
class FontTest : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    Fill(kPaper);
    hps = MakePS(RECTL{0, 0, 600, 400});
  }
  void UseFont(const char* nameSize) {
    auto request = gpi::ParseFontNameSize(nameSize);
    // The ASSERT returns before the empty optional could be dereferenced, but it leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(request);
    ASSERT_TRUE(gpi::SetDefaultFont(hps, *request));
  }
  // The metrics are queried anew at each call, so a result kept from before a font or char box
  // change describes the old state.
  FONTMETRICS Metrics() {
    FONTMETRICS fm{};
    EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    return fm;
  }
  LONG Width(const std::string& text) {
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box));
    // The concatenation point gives the advance width, which includes the space around the glyphs.
    return box[TXTBOX_CONCAT].x;
  }

  static constexpr uint32_t kPaper = 0xFFFFFF;
  HPS hps = NULLHANDLE;
};

TEST_F(FontTest, MetricsOfHelvAndSystemMonospacedAreThoseOfTheirSizeAndPitch) {
  struct Case {
    const char* font;
    const char* face;
    // There are 72 points to the inch, so 8 points give 8 * 96 / 72 = 10.67, rounded to 11; 10
    // points give 13.33, rounded to 13; 9 points give exactly 12.
    LONG em;  // the point size at 96 dpi
    bool fixed;
  } cases[] = {{"8.Helv", "Helv", 11, false},
               {"10.System Monospaced", "System Monospaced", 13, true},
               {"10.System Proportional", "System Proportional", 13, false},
               {"9.Courier", "Courier", 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    UseFont(c.font);
    FONTMETRICS fm = Metrics();
    EXPECT_STREQ(fm.szFacename, c.face);
    EXPECT_EQ(fm.lEmHeight, c.em);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    // Internal leading is the part of the cell's height beyond the em height.
    EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
    // Integer division: an em height of 11 asks for an ascender of at least 8.
    EXPECT_GE(fm.lMaxAscender, fm.lEmHeight * 3 / 4);
    EXPECT_GT(fm.lMaxDescender, 0);
    EXPECT_LT(fm.lMaxBaselineExt, fm.lEmHeight * 2);
    EXPECT_GT(fm.lXHeight, 0);
    EXPECT_LT(fm.lXHeight, fm.lMaxAscender);
    EXPECT_GT(fm.lAveCharWidth, 0);
    EXPECT_LT(fm.lAveCharWidth, fm.lEmHeight);
    EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
    EXPECT_EQ(fm.sXDeviceRes, 96);
    EXPECT_EQ(fm.usCodePage, 850);
    EXPECT_EQ(bool(fm.fsType & FM_TYPE_FIXED), c.fixed);
    if (c.fixed) {
      // Every character advances the same.
      for (char ch = ' '; ch < 127; ++ch)
        ASSERT_EQ(Width(std::string(1, ch)), fm.lMaxCharInc) << ch;
      // With one advance for all characters, the average and the maximum must be the same number.
      EXPECT_EQ(fm.lAveCharWidth, fm.lMaxCharInc);
    } else {
      EXPECT_LT(Width("iiii"), Width("WWWW"));
    }
  }
  UseFont("8.Helv");
  LONG small = Metrics().lMaxBaselineExt;
  UseFont("24.Helv");
  // The size is three times as large; asking only for more than twice the height leaves room for
  // rounding to whole pels.
  EXPECT_GT(Metrics().lMaxBaselineExt, 2 * small);
  EXPECT_EQ(Metrics().sNominalPointSize, 240);
}

TEST_F(FontTest, TheTextBoxOfWIn8HelvIsTheCellTheDrawingFills) {
  UseFont("8.Helv");
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, 1, "W", TXTBOX_COUNT, box));
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, Metrics().lMaxBaselineExt);
  // Drawn with an overpainting background, "W" fills exactly its text box; its glyph lies
  // inside, reaching from the baseline to the cap height.
  ASSERT_TRUE(GpiSetColor(hps, CLR_BLACK));
  ASSERT_TRUE(GpiSetBackColor(hps, CLR_RED));
  // Overpainting fills the cell behind the glyph with red. Against white paper, Ink then finds the
  // whole cell, not just the glyph.
  ASSERT_TRUE(GpiSetBackMix(hps, BM_OVERPAINT));
  POINTL at{100, 100};
  ASSERT_EQ(GpiCharStringAt(hps, &at, 1, "W"), GPI_OK);
  // The text box is relative to the starting point, hence the added 100. Its bottom lies below the
  // baseline, so that y is not positive.
  gfx::Box cell{100 + box[TXTBOX_BOTTOMLEFT].x, 100 + box[TXTBOX_BOTTOMLEFT].y,
                100 + box[TXTBOX_TOPRIGHT].x, 100 + box[TXTBOX_TOPRIGHT].y};
  EXPECT_EQ(Ink(gfx::Box{0, 0, 600, 400}, kPaper), cell);
  // With red as the background inside the cell, only the black pels of the glyph count.
  gfx::Box glyph = Ink(cell, 0xFF0000);
  EXPECT_FALSE(glyph.Empty());
  EXPECT_EQ(glyph.y1, 100) << "W stands on the baseline";
  // For an em height of 11 this asks for 66 / 10 = 6 rows at least.
  EXPECT_GE(glyph.y2 - glyph.y1, Metrics().lEmHeight * 6 / 10);
  // WinDrawText uses the same height for the line.
  RECTL r{0, 0, 300, 200};
  // The call replaces r with the extent, which the two checks below compare with the text box.
  ASSERT_GT(WinDrawText(hps, 1, "W", &r, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), 0);
  EXPECT_EQ(r.yTop - r.yBottom, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y);
  EXPECT_EQ(r.xRight - r.xLeft, box[TXTBOX_CONCAT].x);
}

TEST_F(FontTest, EveryCharacterOfTheCodePageStaysInsideTheTextBox) {
  UseFont("10.Helv");
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end. The
  // string holds 224 characters.
  for (int c = 32; c < 256; ++c) all += char(c);
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, LONG(all.size()), all.c_str(), TXTBOX_COUNT, box));
  ASSERT_TRUE(GpiSetColor(hps, CLR_BLACK));
  // Wider than the PS: drawn in pieces of 40 characters on separate lines.
  for (size_t i = 0; i < all.size(); i += 40) {
    Fill(kPaper);
    POINTL at{10, 200};
    // 224 characters make five pieces of 40 and a last one of 24; substr shortens the last by
    // itself.
    std::string piece = all.substr(i, 40);
    ASSERT_EQ(GpiCharStringAt(hps, &at, LONG(piece.size()), piece.c_str()), GPI_OK);
    gfx::Box ink = Ink(gfx::Box{0, 0, 600, 400}, kPaper);
    // The box of the whole string bounds each piece vertically, because the baseline of each is at
    // y = 200.
    EXPECT_GE(ink.y1, 200 + box[TXTBOX_BOTTOMLEFT].y) << "piece " << i;
    EXPECT_LE(ink.y2, 200 + box[TXTBOX_TOPLEFT].y) << "piece " << i;
    POINTL cp{};
    GpiQueryCurrentPosition(hps, &cp);
    EXPECT_EQ(cp.x, 10 + Width(piece)) << "the current position moves to the end of the text";
  }
}

TEST_F(FontTest, LogicalFontsAreCreatedSelectedAndDeletedAsPmDoes) {
  // The attributes a list control makes from "8.Helv": outline font use, sizes of 8.
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  std::snprintf(fat.szFacename, sizeof fat.szFacename, "%s", "Helv");
  fat.usCodePage = 850;
  fat.lMaxBaselineExt = 8;
  fat.lAveCharWidth = 8;
  fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 254, &fat), FONT_MATCH);
  // An id stays taken until it is deleted; creating it again fails even with the same attributes.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 254, &fat), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_SETID_IN_USE);
  ASSERT_TRUE(GpiSetCharSet(hps, 254));
  EXPECT_EQ(GpiQueryCharSet(hps), 254);
  EXPECT_STREQ(Metrics().szFacename, "Helv");

  // An outline font follows the char box.
  LONG defaultEm = Metrics().lEmHeight;
  // The char box is in fixed point, with the whole number in the upper half, so MAKEFIXED(n, 0)
  // means n pels.
  SIZEF box{MAKEFIXED(2 * defaultEm, 0), MAKEFIXED(2 * defaultEm, 0)};
  ASSERT_TRUE(GpiSetCharBox(hps, &box));
  EXPECT_EQ(Metrics().lEmHeight, 2 * defaultEm);

  // An image-font request gets the size whose baseline extent it names; the char box does not
  // change it.
  FATTRS image = fat;
  image.fsFontUse = 0;
  image.lMaxBaselineExt = 30;
  image.lAveCharWidth = 0;
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &image), FONT_MATCH);
  // The doubled char box is still set here, so a height near 30 shows that it does not scale an
  // image font.
  ASSERT_TRUE(GpiSetCharSet(hps, 1));
  EXPECT_NEAR(Metrics().lMaxBaselineExt, 30, 1);

  // An unknown face gives the default face.
  FATTRS unknown = fat;
  std::snprintf(unknown.szFacename, sizeof unknown.szFacename, "%s", "No Such Face Anywhere");
  // FONT_DEFAULT still counts as success: the id exists and can be selected on the next line.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 2, &unknown), FONT_DEFAULT);
  ASSERT_TRUE(GpiSetCharSet(hps, 2));
  EXPECT_STREQ(Metrics().szFacename, "System Proportional");

  // Deleting the font in use returns the PS to its default font.
  ASSERT_TRUE(GpiDeleteSetId(hps, 2));
  EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
  EXPECT_FALSE(GpiDeleteSetId(hps, 2));
  EXPECT_EQ(LastError(), PMERR_SETID_NOT_FOUND);
  // LCID_ALL also removes ids 254 and 1, which are still defined, so selecting 254 afterwards must
  // fail.
  ASSERT_TRUE(GpiDeleteSetId(hps, LCID_ALL));
  EXPECT_FALSE(GpiSetCharSet(hps, 254));
  EXPECT_EQ(LastError(), PMERR_INV_SETID);
}

TEST_F(FontTest, BadFontAttributesAreRefused) {
  FATTRS good{};
  good.usRecordLength = sizeof good;
  std::snprintf(good.szFacename, sizeof good.szFacename, "%s", "Courier");
  struct Case {
    const char* why;
    LONG lcid;
    // Each entry changes a fresh copy of the valid attributes, so one fault cannot hide another.
    // The lambdas capture nothing, which lets them convert to a plain function pointer.
    void (*spoil)(FATTRS&);
    USHORT error;
  } cases[] = {
      {"lcid 0", 0, [](FATTRS&) {}, PMERR_INV_SETID},
      {"lcid 255", 255, [](FATTRS&) {}, PMERR_INV_SETID},
      {"record length", 5, [](FATTRS& f) { f.usRecordLength = 52; }, PMERR_INV_FONT_ATTRS},
      {"code page", 5, [](FATTRS& f) { f.usCodePage = 1252; }, PMERR_INV_CODEPAGE},
      {"selection bits", 5, [](FATTRS& f) { f.fsSelection = 0x4000; }, PMERR_INV_FONT_ATTRS},
      {"negative size", 5, [](FATTRS& f) { f.lMaxBaselineExt = -3; }, PMERR_INV_FONT_ATTRS},
      {"unterminated name", 5, [](FATTRS& f) { std::memset(f.szFacename, 'x', FACESIZE); },
       PMERR_INV_FONT_ATTRS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FATTRS f = good;
    c.spoil(f);
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, c.lcid, &f), GPI_ERROR);
    EXPECT_EQ(LastError(), c.error);
  }
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 5, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(NULLHANDLE, nullptr, 5, &good), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_HPS);
  FONTMETRICS fm{};
  EXPECT_FALSE(GpiQueryFontMetrics(hps, -1, &fm));
  // lEmHeight starts at byte 68, past the 64 asked for, so it keeps the zero from the
  // initialisation, while the face name arrives whole.
  EXPECT_TRUE(GpiQueryFontMetrics(hps, 64, &fm)) << "a short buffer gets the first bytes";
  EXPECT_STREQ(fm.szFacename, "System Proportional");
  EXPECT_EQ(fm.lEmHeight, 0) << "nothing beyond the length given was written";
}

}  // namespace
}  // namespace pm
