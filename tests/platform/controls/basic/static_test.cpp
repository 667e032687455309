// Statics: text placed by its DT_ styles and broken into lines, sizes at creation, icons, group
// boxes and frames that leave what they surround alone, the filled kinds, and mnemonics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/controls/basic/controls_fixture.h"

namespace pm::test {
namespace {

// The tests create static controls on the fixture's desktop, let them paint, and judge them by
// pels read back, by their window rectangles and by their answers to messages. InkBox reduces a
// painted area to the box around its ink, and FontOf measures the font of the same window, so that
// expected sizes follow the font in use and not fixed numbers. The background given to InkBox has
// to be what surrounds the ink: kDialogGrey for text statics, kOwnerRgb for a group box, which
// leaves its owner's pels showing. Coordinates start at the lower left, and right and top edges
// are exclusive.
constexpr uint32_t kDialogGrey = 0xCCCCCC, kFrameGrey = 0x808080, kWhite = 0xFFFFFF;
constexpr ULONG kRedIcon = 301;

// One digit for each pel, 16 * 24 = 384 in all. kPointers keeps a pointer into this string, so it
// must be defined first and live as long as the table.
const std::string kRedRows(16 * 24, '2');  // CLR_RED
const EMUPOINTERRES kPointers[] = {{kRedIcon, 16, 24, 0, 0, kRedRows.c_str()}};
// The 1 is the number of entries in kPointers and has to change with the table.
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 1, kPointers, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

// The bounding box of the pels of an area of a window that differ from `background`.
RECTL InkBox(HWND hwnd, RECTL area, uint32_t background) {
  // The box starts inside out, so the first ink pel sets all four sides. An area of 160 by 60
  // without ink returns {160, 60, -1, -1}; callers detect that by xLeft not being below xRight.
  RECTL box{area.xRight, area.yTop, -1, -1};
  for (LONG y = area.yBottom; y < area.yTop; ++y)
    for (LONG x = area.xLeft; x < area.xRight; ++x)
      if (ControlsTest::PelAt(hwnd, x, y) != background) {
        box.xLeft = std::min(box.xLeft, x);
        box.yBottom = std::min(box.yBottom, y);
        // The right and top sides are one past the last ink pel, so a subtraction gives the size:
        // a single pel at (5, 7) yields {5, 7, 6, 8}.
        box.xRight = std::max(box.xRight, x + 1);
        box.yTop = std::max(box.yTop, y + 1);
      }
  return box;
}

struct Font {
  LONG lineHeight;
  // TXTBOX_CONCAT is the point where a following string would start, so this is the advance width
  // of the text and not the extent of its ink. It is measured in a presentation space of `hwnd`,
  // whose font therefore decides the result.
  LONG Width(HWND hwnd, const char* text) const {
    HPS hps = WinGetPS(hwnd);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, LONG(std::strlen(text)), text, TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_CONCAT].x;
  }
};

Font FontOf(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  // Ascender plus descender is the height of one character cell, without external leading.
  return Font{fm.lMaxAscender + fm.lMaxDescender};
}

TEST_F(ControlsTest, TextStaticsPlaceTheirTextByTheirDtStyles) {
  constexpr LONG cx = 160, cy = 60;
  struct Case {
    const char* name;
    ULONG flags;
    LONG xAt;  // where the ink is expected horizontally: -1 left, 0 centre, 1 right
    LONG yAt;  // and vertically: 1 top, 0 centre, -1 bottom
  };
  const Case cases[] = {{"left top", DT_LEFT | DT_TOP, -1, 1},
                        {"centred", DT_CENTER | DT_VCENTER, 0, 0},
                        {"right bottom", DT_RIGHT | DT_BOTTOM, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND s = Make(WC_STATIC, "Text", WS_VISIBLE | SS_TEXT | c.flags, 10, 10, cx, cy);
    RECTL ink = InkBox(s, RECTL{0, 0, cx, cy}, kDialogGrey);
    ASSERT_LT(ink.xLeft, ink.xRight) << "no text drawn";
    LONG gap = 4;  // the ink of a glyph lies a few pels inside its cell
    if (c.xAt < 0) {
      EXPECT_LE(ink.xLeft, gap);
    } else if (c.xAt > 0) {
      EXPECT_GE(ink.xRight, cx - gap);
    } else {
      // The sum of both edges is twice the centre, so it is compared with the full width: ink from
      // 68 to 92 sums to 160. A tolerance of 3 lets the centre be off by 1.5 pels.
      EXPECT_NEAR(ink.xLeft + ink.xRight, cx, 3);
    }
    if (c.yAt > 0) {
      EXPECT_GE(ink.yTop, cy - gap - 2);
    } else if (c.yAt < 0) {
      EXPECT_LE(ink.yBottom, gap + 2);
    } else {
      // Looser than the horizontal check, because "Text" has no descenders and its ink sits above
      // the middle of its cell.
      EXPECT_NEAR(ink.yBottom + ink.yTop, cy, 8);
    }
    EXPECT_LT(ink.yTop - ink.yBottom, FontOf(s).lineHeight + 1) << "one line";
    // Each case uses the same place, so the static has to go before the next one is made there. It
    // is destroyed through Run because a window must be destroyed by the thread that created it.
    Run([&] { WinDestroyWindow(s); });
  }
}

TEST_F(ControlsTest, DtWordBreakBreaksTheTextIntoLinesThatFit) {
  const char* text = "one two three four five six";
  HWND broken = Make(WC_STATIC, text, WS_VISIBLE | SS_TEXT | DT_WORDBREAK, 10, 10, 70, 120);
  HWND single = Make(WC_STATIC, text, WS_VISIBLE | SS_TEXT, 100, 10, 70, 120);
  LONG line = FontOf(broken).lineHeight;
  RECTL wrapped = InkBox(broken, RECTL{0, 0, 70, 120}, kDialogGrey);
  RECTL one = InkBox(single, RECTL{0, 0, 70, 120}, kDialogGrey);
  // Two lines of ink can cover at most twice the line height, so anything higher needs a third
  // line.
  EXPECT_GT(wrapped.yTop - wrapped.yBottom, 2 * line) << "at least three lines";
  EXPECT_LE(one.yTop - one.yBottom, line);
  EXPECT_GE(wrapped.yTop, 120 - line) << "from the top down";
}

// Without DT_WORDBREAK a static draws one line, the text up to its first line end, placed as a
// text of that line alone would be: the window text of a multi-line entry field, shown in a
// field one line high, is its first line, not two half lines.
TEST_F(ControlsTest, WithoutDtWordBreakATextStaticDrawsItsFirstLineOnly) {
  constexpr LONG cx = 200, cy = 16;
  constexpr ULONG style = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
  HWND lines = Make(WC_STATIC, "first line\r\nsecond line", style, 10, 10, cx, cy);
  HWND first = Make(WC_STATIC, "first line", style, 10, 40, cx, cy);
  // This text ends its first line with a bare \n, the one above with \r\n, so both line ends are
  // covered.
  HWND tall = Make(WC_STATIC, "first line\nsecond line", style, 10, 70, cx, 60);
  RECTL both = InkBox(lines, RECTL{0, 0, cx, cy}, kDialogGrey);
  RECTL one = InkBox(first, RECTL{0, 0, cx, cy}, kDialogGrey);
  ASSERT_LT(one.xLeft, one.xRight) << "no text drawn";
  EXPECT_EQ(both.xLeft, one.xLeft);
  EXPECT_EQ(both.xRight, one.xRight);
  EXPECT_EQ(both.yBottom, one.yBottom);
  EXPECT_EQ(both.yTop, one.yTop);
  // The boxes could agree while the glyphs differ, so every pel is compared too. ASSERT stops at
  // the first difference instead of reporting up to 200 * 16 of them.
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x)
      ASSERT_EQ(PelAt(lines, x, y), PelAt(first, x, y)) << x << "," << y;
  RECTL high = InkBox(tall, RECTL{0, 0, cx, 60}, kDialogGrey);
  EXPECT_LE(high.yTop - high.yBottom, FontOf(tall).lineHeight) << "one line in a high static";
}

TEST_F(ControlsTest, SsAutosizeFitsTheStaticToItsTextOrImage) {
  // The autosized statics start at 1 by 1, so any larger size found below comes from SS_AUTOSIZE.
  // The one named `fixed` lacks the style and must keep its 5 pels although its text needs more.
  HWND text = Make(WC_STATIC, "Autosized text", WS_VISIBLE | SS_TEXT | SS_AUTOSIZE, 10, 10, 1, 1);
  HWND marked =
      Make(WC_STATIC, "~File", WS_VISIBLE | SS_TEXT | DT_MNEMONIC | SS_AUTOSIZE, 10, 40, 1, 1);
  HWND icon = Make(WC_STATIC, "#301", WS_VISIBLE | SS_ICON | SS_AUTOSIZE, 200, 10, 1, 1);
  HWND system = Make(WC_STATIC, "#14", WS_VISIBLE | SS_SYSICON | SS_AUTOSIZE, 250, 10, 1, 1);
  HWND fixed = Make(WC_STATIC, "Not sized", WS_VISIBLE | SS_TEXT, 10, 80, 5, 5);
  Font font = FontOf(text);
  RECTL r = RectOf(text);
  EXPECT_EQ(r.xLeft, 10) << "the lower-left corner stays";
  EXPECT_EQ(r.yBottom, 10);
  EXPECT_EQ(r.xRight - r.xLeft, font.Width(text, "Autosized text"));
  EXPECT_EQ(r.yTop - r.yBottom, font.lineHeight);
  r = RectOf(marked);
  EXPECT_EQ(r.xRight - r.xLeft, font.Width(marked, "File")) << "the marker takes no room";
  r = RectOf(icon);
  EXPECT_EQ(r.xRight - r.xLeft, 16);
  EXPECT_EQ(r.yTop - r.yBottom, 24);
  r = RectOf(system);
  EXPECT_EQ(r.xRight - r.xLeft, 32);
  EXPECT_EQ(r.yTop - r.yBottom, 32);
  r = RectOf(fixed);
  EXPECT_EQ(r.xRight - r.xLeft, 5);
}

TEST_F(ControlsTest, IconStaticsShowTheImageTheirTextNamesOrTheProgramGives) {
  HWND named = Make(WC_STATIC, "#301", WS_VISIBLE | SS_ICON, 10, 10, 16, 24);
  EXPECT_NE(LONGFROMMR(Send(named, SM_QUERYHANDLE)), 0u);
  EXPECT_EQ(PelAt(named, 8, 12), 0xFF0000u);

  HWND missing = Make(WC_STATIC, "#999", WS_VISIBLE | SS_ICON, 40, 10, 16, 24);
  EXPECT_EQ(LONGFROMMR(Send(missing, SM_QUERYHANDLE)), 0u);
  EXPECT_EQ(PelAt(missing, 8, 12), kDialogGrey) << "no image, no picture";

  // Sixteen digits make a 4 by 4 image. Centred in the 16 by 24 static it covers x 6 to 9 and y 10
  // to 13, which includes the pel (8, 12) read below; placed in a corner it would miss it.
  HPOINTER own = EmuCreatePointerFromRows(HWND_DESKTOP, 4, 4, 0, 0, "4444444444444444");
  ASSERT_TRUE(own);
  EXPECT_TRUE(LONGFROMMR(Send(missing, SM_SETHANDLE, MPFROMLONG(own))));
  Settle();
  EXPECT_EQ(LONGFROMMR(Send(missing, SM_QUERYHANDLE)), own);
  EXPECT_EQ(PelAt(missing, 8, 12), 0x00FF00u) << "CLR_GREEN, centred";
  Run([&] { WinDestroyWindow(missing); });
  EXPECT_TRUE(WinDestroyPointer(own)) << "an image the program gave stays the program's";

  HWND text = Make(WC_STATIC, "text", WS_VISIBLE | SS_TEXT, 80, 10, 40, 20);
  EXPECT_FALSE(LONGFROMMR(Send(text, SM_SETHANDLE, MPFROMLONG(1))));
}

TEST_F(ControlsTest, AGroupBoxDrawsOnlyItsFrameAndTitleAndLetsClicksThrough) {
  HWND group = Make(WC_STATIC, "~Window", WS_VISIBLE | SS_GROUPBOX, 10, 10, 200, 120);
  HWND inside = Make(WC_BUTTON, "Inside", WS_VISIBLE | BS_PUSHBUTTON, 30, 30, 80, 30, 5);
  Font font = FontOf(group);
  EXPECT_EQ(PelAt(group, 0, 50), kFrameGrey) << "the etched frame: dark";
  EXPECT_EQ(PelAt(group, 1, 50), kWhite) << "and light";
  EXPECT_EQ(PelAt(group, 150, 60), kOwnerRgb) << "the inside is not painted";
  // The edge lies half a line below the top. With a line height of 16 this is 112, so the dark row
  // is 111 and the light row 110.
  LONG frameTop = 120 - font.lineHeight / 2;
  EXPECT_EQ(PelAt(group, 150, frameTop - 1), kFrameGrey) << "the top edge runs through the title";
  EXPECT_EQ(PelAt(group, 150, frameTop - 2), kWhite);
  // The area starts just above the dark row, so the frame itself is not taken for ink and only the
  // upper part of the title is measured.
  RECTL title = InkBox(group, RECTL{0, frameTop, 200, 120}, kOwnerRgb);
  EXPECT_EQ(title.yTop, 120) << "the title stands on the top edge";
  EXPECT_GT(title.xLeft, 1) << "indented";
  EXPECT_LT(title.xRight, 150);

  // (50, 35) in the group is (60, 45) in the owner, and the button spans 30 to 110 by 30 to 60
  // there.
  Click(group, 50, 35);  // over the button inside
  EXPECT_TRUE(
      NotesAre(Notes(), {{WM_COMMAND, 5, ULONG_PTR(MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE))}}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), inside);
}

TEST_F(ControlsTest, RectangleAndFrameStaticsUseTheirColours) {
  constexpr LONG n = 20;
  struct Case {
    const char* name;
    ULONG type;
    uint32_t edge;   // the colour of the outermost pels (0: the two halftone colours)
    uint32_t inner;  // the inside (0: halftone)
  };
  const Case cases[] = {
      {"foreground rectangle", SS_FGNDRECT, kFrameGrey, kFrameGrey},
      {"background rectangle", SS_BKGNDRECT, kWhite, kWhite},
      {"foreground frame", SS_FGNDFRAME, kFrameGrey, kOwnerRgb},
      {"background frame", SS_BKGNDFRAME, kWhite, kOwnerRgb},
      {"halftone rectangle", SS_HALFTONERECT, 0, 0},
      {"halftone frame", SS_HALFTONEFRAME, 0, kOwnerRgb},
  };
  LONG x = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND s = Make(WC_STATIC, "", WS_VISIBLE | c.type, x, 10, n, n);
    x += n + 10;
    // Halftone puts the foreground on every other pel along a line (dx, dy).
    auto check = [&](LONG px, LONG py, uint32_t want, LONG dx, LONG dy) {
      if (want) {
        EXPECT_EQ(PelAt(s, px, py), want) << px << "," << py;
        return;
      }
      EXPECT_NE(PelAt(s, px, py), PelAt(s, px + dx, py + dy)) << px << "," << py;
      EXPECT_EQ(PelAt(s, px, py), PelAt(s, px + 2 * dx, py + 2 * dy)) << px << "," << py;
    };
    // The steps run along the edge, up the left side and then along the bottom. A step across it
    // would leave a frame's border and compare it with the inside.
    check(0, 5, c.edge, 0, 1);
    check(5, 0, c.edge, 1, 0);
    // The inside is tested in both directions, since stripes would pass one of them and only a
    // checkerboard passes both.
    check(10, 10, c.inner, 1, 0);
    check(10, 10, c.inner, 0, 1);
  }
  ULONG red = 0xFF0000;
  HWND tinted = Make(WC_STATIC, "", WS_VISIBLE | SS_FGNDRECT, x, 10, n, n);
  Run([&] { WinSetPresParam(tinted, PP_FOREGROUNDCOLOR, sizeof red, &red); });
  // The new colour shows only after a repaint, so that has to finish before the pel is read.
  Settle();
  EXPECT_EQ(PelAt(tinted, 10, 10), red) << "a presentation parameter overrides the colour";
}

TEST_F(ControlsTest, StaticsTakeNoFocusAndAnswerForTheirMnemonicForTheNextControl) {
  HWND label = Make(WC_STATIC, "~Name:", WS_VISIBLE | SS_TEXT | DT_MNEMONIC, 10, 10, 80, 20);
  HWND literal = Make(WC_STATIC, "~Name:", WS_VISIBLE | SS_TEXT, 10, 40, 80, 20);
  HWND group = Make(WC_STATIC, "~Lineage", WS_VISIBLE | SS_GROUPBOX, 10, 70, 80, 60);
  struct Case {
    HWND hwnd;
    USHORT ch;
    bool matches;
  };
  // 'n' matches the marked 'N', so case does not count, while 'a' is in the text but not marked.
  // Without DT_MNEMONIC the tilde of a text static marks nothing; a group box honours it without
  // that style.
  for (const Case& c : {Case{label, 'n', true}, Case{label, 'a', false}, Case{literal, 'n', false},
                        Case{group, 'L', true}}) {
    EXPECT_EQ(LONGFROMMR(Send(c.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch))) != 0, c.matches);
    EXPECT_EQ(LONGFROMMR(Send(c.hwnd, WM_QUERYDLGCODE)), ULONG(DLGC_STATIC));
  }
}

TEST_F(ControlsTest, AStaticsTextIsItsWindowTextAndChangingItRepaints) {
  HWND s = Make(WC_STATIC, "before", WS_VISIBLE | SS_TEXT, 10, 10, 100, 20);
  // Taken before the text changes, as the reference for the comparison at the end, which shows
  // that the pels changed and not just the stored text.
  std::vector<uint32_t> before = PelsOf(s, RECTL{0, 0, 100, 20});
  ASSERT_TRUE(WinSetWindowText(s, "after, longer"));
  Settle();
  EXPECT_EQ(TextOf(s), "after, longer");
  EXPECT_NE(PelsOf(s, RECTL{0, 0, 100, 20}), before);
}

}  // namespace
}  // namespace pm::test
