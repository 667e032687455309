// Entry fields driven as a user drives them: typing in insert and overwrite mode, selecting with
// the keyboard and the mouse, the clipboard, the text limit, read-only and unreadable fields,
// scrolling, and what the owner hears of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/entryfield_layout.h"
#include "platform/controls/basic/controls_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// The owner gets this id back in the low half of mp1 of WM_CONTROL.
constexpr USHORT kId = 3;
// The background of a field; the tests below take a pel of another colour for text or cursor.
constexpr uint32_t kWhite = 0xFFFFFF;

// Every field made here has the same id, and Heard does not tell fields apart. A test with two
// fields has to call ClearNotes before it looks at what the second one reports.
class EntryFieldTest : public ControlsTest {
 protected:
  // The rectangle is the one handed to WinCreateWindow's side of the fixture; with ES_MARGIN the
  // window itself comes out larger on all sides. Fields made in one test need different values of
  // y so that they do not overlap.
  HWND MakeField(PCSZ text, ULONG style = ES_MARGIN | ES_AUTOSCROLL, LONG cx = 200, LONG y = 20,
                 PVOID ctlData = nullptr) {
    return Make(WC_ENTRYFIELD, text, WS_VISIBLE | style, 20, y, cx, 20, kId, ctlData);
  }

  // EM_QUERYSEL reports the lower position first, wherever the cursor is, so this cannot tell a
  // selection made backwards from one made forwards.
  std::pair<USHORT, USHORT> Sel(HWND f) {
    MRESULT r = Send(f, EM_QUERYSEL);
    return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
  }

  // The EN_ codes the owner heard, in order.
  std::vector<USHORT> Heard() {
    std::vector<USHORT> codes;
    // The code is in the high half of mp1. The notes pile up until ClearNotes.
    for (const Note& n : Notes({WM_CONTROL})) codes.push_back(SHORT2FROMMP(n.mp1));
    return codes;
  }

  size_t HeardCount(USHORT code) {
    std::vector<USHORT> codes = Heard();
    return size_t(std::count(codes.begin(), codes.end(), code));
  }

  // Where the boundary before character i of a field with ES_MARGIN lies (window x), when its
  // text is shown from the start.
  LONG XBefore(HWND f, const std::string& text, size_t i) {
    HPS hps = WinGetPS(f);
    POINTL box[TXTBOX_COUNT] = {};
    // Measured in the field's own presentation space, so its font counts. TXTBOX_CONCAT is the
    // point where the next character would start. For i = 0 the box stays zero and the result is
    // the margin alone.
    if (i) GpiQueryTextBox(hps, LONG(i), text.data(), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return controls::kEntryMargin + box[TXTBOX_CONCAT].x;
  }
};

using Codes = std::vector<USHORT>;

TEST_F(EntryFieldTest, TypingInsertsOrOverwritesAndTheKeysEdit) {
  HWND f = MakeField("");
  Focus(f);
  Type("hello");
  EXPECT_EQ(TextOf(f), "hello");
  Key(VK_HOME);
  Key(VK_RIGHT);
  // Home and Right have put the cursor at 1, so "EY" takes the place of "el".
  Key(VK_INSERT);  // overwrite
  Type("EY");
  EXPECT_EQ(TextOf(f), "hEYlo");
  Key(VK_INSERT);  // insert again
  Type("-");
  EXPECT_EQ(TextOf(f), "hEY-lo");
  // The cursor stands behind the "-": Backspace removes that, and Delete then removes the "l" that
  // follows.
  Key(VK_BACKSPACE);
  Key(VK_DELETE);
  EXPECT_EQ(TextOf(f), "hEYo");
  Key(VK_END);
  Key(VK_BACKSPACE);
  EXPECT_EQ(TextOf(f), "hEY");
  constexpr USHORT C = EN_CHANGE, T = EN_INSERTMODETOGGLE;
  // One EN_CHANGE for each character typed or erased, five of them for "hello", and one
  // EN_INSERTMODETOGGLE for each Insert. Home, Right and End add nothing.
  EXPECT_EQ(Heard(), (Codes{EN_SETFOCUS, C, C, C, C, C, T, C, C, T, C, C, C, C}));
  for (const Note& n : Notes({WM_CONTROL})) {
    EXPECT_EQ(SHORT1FROMMP(n.mp1), kId);
    EXPECT_EQ(HWNDFROMMP(n.mp2), f);
  }

  // The message returns the mode that was in force before it, here and in the second call below.
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_SETINSERTMODE, MPFROMSHORT(FALSE)))) << "it was inserting";
  Key(VK_HOME);
  Type("Z");
  EXPECT_EQ(TextOf(f), "ZEY");
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_SETINSERTMODE, MPFROMSHORT(TRUE))));

  // Keys the field has no use for go on to its owner.
  ClearNotes();
  Key(VK_TAB);
  Key(VK_ENTER, '\r');
  std::vector<Note> keys = Notes({WM_CHAR});
  ASSERT_EQ(keys.size(), 4u) << "press and release of each";
  // The notes alternate press and release, so 0 and 2 are the two presses.
  EXPECT_EQ(SHORT2FROMMP(keys[0].mp2), VK_TAB);
  EXPECT_EQ(SHORT2FROMMP(keys[2].mp2), VK_ENTER);
  EXPECT_EQ(TextOf(f), "ZEY");

  Focus(owner_);
  EXPECT_EQ(Heard().back(), EN_KILLFOCUS);
}

TEST_F(EntryFieldTest, ShiftSelectsFromTheAnchorAndCtrlMovesByWords) {
  HWND f = MakeField("alpha beta gamma");
  Focus(f);
  using S = std::pair<USHORT, USHORT>;
  struct Step {
    ULONG vkey;
    std::vector<ULONG> modifiers;
    S sel;
  };
  // The words start at 0, 6 and 11 and the text is 16 long. Each step goes on from the selection
  // the one before left: End puts the anchor at 16, Ctrl+Shift+Left takes the cursor to 11 and
  // Shift+Left to 10, and Home without Shift drops the selection.
  const Step steps[] = {
      {VK_END, {}, {16, 16}},          {VK_LEFT, {VK_SHIFT, VK_CTRL}, {11, 16}},
      {VK_LEFT, {VK_SHIFT}, {10, 16}}, {VK_HOME, {}, {0, 0}},
      {VK_RIGHT, {VK_CTRL}, {6, 6}},   {VK_RIGHT, {VK_CTRL}, {11, 11}},
      {VK_LEFT, {VK_CTRL}, {6, 6}},    {VK_END, {VK_SHIFT}, {6, 16}},
  };
  for (const Step& s : steps) {
    Key(s.vkey, 0, s.modifiers);
    EXPECT_EQ(Sel(f), s.sel) << "after vkey " << s.vkey;
  }
  Type("X");
  EXPECT_EQ(TextOf(f), "alpha X") << "typing replaces the selection";
  EXPECT_EQ(Sel(f), S(7, 7));

  // EM_SETSEL takes the anchor first and the cursor second; Shift moves the cursor.
  Send(f, EM_SETSEL, MPFROM2SHORT(2, 5));
  Key(VK_RIGHT, 0, {VK_SHIFT});
  EXPECT_EQ(Sel(f), S(2, 6));
  Send(f, EM_SETSEL, MPFROM2SHORT(5, 2));
  EXPECT_EQ(Sel(f), S(2, 5));
  // The anchor is 5 and the cursor 2, so a step to the right shrinks the selection to 3 to 5
  // rather than extending it.
  Key(VK_RIGHT, 0, {VK_SHIFT});
  EXPECT_EQ(Sel(f), S(3, 5));
  Send(f, EM_SETSEL, MPFROM2SHORT(0, 0xffff));
  EXPECT_EQ(Sel(f), S(0, 7)) << "positions past the end mean the end";
}

TEST_F(EntryFieldTest, TheMousePlacesTheCursorDragsASelectionAndDoubleClicksAWord) {
  const std::string text = "alpha beta gamma";
  HWND f = MakeField(text.c_str());
  using S = std::pair<USHORT, USHORT>;
  LONG y = 10;
  // One pel past the boundary is still nearest to it, so the click lands on 3.
  Click(f, XBefore(f, text, 3) + 1, y);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), f);
  EXPECT_EQ(Sel(f), S(3, 3));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));

  // The state given to MouseAt makes the drag: button down at 1, a move with it held to 5, and the
  // release when a call leaves EMU_BUTTON1 out. The field has the capture in between and must give
  // it up at the release.
  MouseAt(f, XBefore(f, text, 1), y, EMU_BUTTON1);
  MouseAt(f, XBefore(f, text, 5) + 1, y, EMU_BUTTON1);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), f);
  MouseAt(f, XBefore(f, text, 5) + 1, y);
  EXPECT_EQ(Sel(f), S(1, 5));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), HWND(0));

  // Shift has to stay down across the click, so press and release are injected one by one. The
  // release must follow, or the double click below would come with Shift held.
  EXPECT_EQ(EmuInjectKey(VK_SHIFT, 0, 0, TRUE), NO_ERROR);
  Click(f, XBefore(f, text, 8), y);
  EXPECT_EQ(EmuInjectKey(VK_SHIFT, 0, 0, FALSE), NO_ERROR);
  EXPECT_EQ(Sel(f), S(1, 8)) << "Shift and a click extend the selection";

  // Boundary 13 is inside "gamma", which spans 11 to 16.
  DoubleClick(f, XBefore(f, text, 13), y);
  EXPECT_EQ(Sel(f), S(11, 16));
}

TEST_F(EntryFieldTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND f = MakeField("copy this text");
  Focus(f);
  using S = std::pair<USHORT, USHORT>;
  // A move by words ends at the start of the next word, so the blank behind "copy" is selected
  // too.
  Key(VK_RIGHT, 0, {VK_SHIFT, VK_CTRL});
  EXPECT_EQ(Sel(f), S(0, 5));
  Key(VK_INSERT, 0, {VK_CTRL});
  EXPECT_EQ(Clipboard(), "copy ");
  EXPECT_EQ(TextOf(f), "copy this text");
  // End drops the selection; otherwise the paste would replace "copy " instead of adding to the
  // end.
  Key(VK_END);
  Key(VK_INSERT, 0, {VK_SHIFT});
  EXPECT_EQ(TextOf(f), "copy this textcopy ");
  Key(VK_HOME);
  Key(VK_RIGHT, 0, {VK_SHIFT, VK_CTRL});
  Key(VK_DELETE, 0, {VK_SHIFT});
  EXPECT_EQ(TextOf(f), "this textcopy ");
  EXPECT_EQ(Clipboard(), "copy ");

  Send(f, EM_SETSEL, MPFROM2SHORT(0, 4));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_COPY)));
  EXPECT_EQ(Clipboard(), "this");
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_CLEAR)));
  EXPECT_EQ(TextOf(f), " textcopy ");
  EXPECT_EQ(Clipboard(), "this") << "EM_CLEAR leaves the clipboard alone";
  // Clearing left the cursor at 0, so the paste puts "this" back where it was.
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_PASTE)));
  EXPECT_EQ(TextOf(f), "this textcopy ");
  Send(f, EM_SETSEL, MPFROM2SHORT(5, 9));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_CUT)));
  EXPECT_EQ(TextOf(f), "this copy ");
  EXPECT_EQ(Clipboard(), "text");
  // The cut removed the selection, so EM_COPY and EM_CLEAR have nothing to work on and return
  // FALSE.
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_COPY))) << "nothing selected";
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_CLEAR)));

  SetClipboard("first line\r\nsecond line");
  Send(f, EM_SETSEL, MPFROM2SHORT(0, 0xffff));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_PASTE)));
  EXPECT_EQ(TextOf(f), "first line") << "one line is all a field takes";
}

TEST_F(EntryFieldTest, TheTextLimitStopsTypingAndTellsTheOwner) {
  HWND f = MakeField("");
  Focus(f);
  // The count may not start at zero, so only the difference is checked.
  LONG beeps = BeepCount();
  // One character more than the limit: the 33rd is refused, with one EN_OVERFLOW and one beep.
  Type(std::string(33, 'a'));
  EXPECT_EQ(TextOf(f), std::string(32, 'a')) << "32 characters by default";
  EXPECT_EQ(HeardCount(EN_OVERFLOW), 1u);
  EXPECT_EQ(BeepCount(), beeps + 1);

  EXPECT_TRUE(LONGFROMMR(Send(f, EM_SETTEXTLIMIT, MPFROMSHORT(34))));
  Type("bcd");
  EXPECT_EQ(TextOf(f), std::string(32, 'a') + "bc");

  // An owner that makes room when told of the overflow gets the character in.
  SetReaction([&](ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_CONTROL || SHORT2FROMMP(mp1) != EN_OVERFLOW) return std::nullopt;
    // The limit is raised while the field is still waiting for the answer to EN_OVERFLOW. With
    // TRUE returned, the character that did not fit goes in after all.
    WinSendMsg(f, EM_SETTEXTLIMIT, MPFROMSHORT(40), nullptr);
    return MRFROMLONG(TRUE);
  });
  Type("e");
  EXPECT_EQ(TextOf(f), std::string(32, 'a') + "bce");
  // Left in place, the reaction would raise the limit to 40 again at the next overflow, and the
  // paste below would no longer be cut to 6.
  SetReaction(nullptr);

  // A paste takes what fits.
  Send(f, EM_SETTEXTLIMIT, MPFROMSHORT(6));
  Send(f, EM_SETSEL, MPFROM2SHORT(0, 0xffff));
  SetClipboard("123456789");
  ClearNotes();
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_PASTE)));
  EXPECT_EQ(TextOf(f), "123456");
  std::vector<USHORT> heard = Heard();
  // At least two, since the list holds any other code the field reports as well; the entries read
  // next must exist.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0], EN_OVERFLOW) << "first the overflow, then the change of what fitted";
  EXPECT_EQ(heard[1], EN_CHANGE);
  EXPECT_EQ(HeardCount(EN_CHANGE), 1u);

  // The program may set a longer text; the limit is the user's.
  ASSERT_TRUE(WinSetWindowText(f, "longer than six"));
  EXPECT_EQ(TextOf(f), "longer than six");
}

TEST_F(EntryFieldTest, ControlDataSetsTheLimitAndTheFirstSelection) {
  // A limit of 8 and a selection from 1 to 3. The six characters of the text leave room for two of
  // "xyz".
  ENTRYFDATA data{sizeof(ENTRYFDATA), 8, 1, 3};
  HWND f = MakeField("abcdef", ES_MARGIN | ES_AUTOSCROLL, 200, 20, &data);
  EXPECT_EQ(Sel(f), (std::pair<USHORT, USHORT>(1, 3)));
  Focus(f);
  Key(VK_END);
  Type("xyz");
  EXPECT_EQ(TextOf(f), "abcdefxy");

  WNDPARAMS wp{};
  // Asked in two steps: first for the size of the control data, then for the data itself with a
  // buffer of that size.
  wp.fsStatus = WPM_CBCTLDATA;
  Run([&] { WinSendMsg(f, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr); });
  EXPECT_EQ(wp.cbCtlData, sizeof(ENTRYFDATA));
  ENTRYFDATA back{};
  wp.fsStatus = WPM_CTLDATA;
  wp.pCtlData = &back;
  wp.cbCtlData = sizeof back;
  Run([&] { WinSendMsg(f, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr); });
  EXPECT_EQ(back.cchEditLimit, 8);
  // The data is the present state, not what was passed at creation: the cursor stands at 8 after
  // the typing.
  EXPECT_EQ(back.ichMinSel, 8);
}

TEST_F(EntryFieldTest, AReadOnlyFieldRefusesEditingButSelectsAndCopies) {
  HWND f = MakeField("fixed", ES_MARGIN | ES_READONLY);
  Focus(f);
  // Drops the EN_SETFOCUS of the line above, so that an empty list means the refused keys told the
  // owner nothing.
  ClearNotes();
  Type("x");
  Key(VK_BACKSPACE);
  Key(VK_DELETE);
  Key(VK_INSERT, 0, {VK_SHIFT});
  EXPECT_EQ(TextOf(f), "fixed");
  EXPECT_TRUE(Heard().empty());
  Key(VK_END, 0, {VK_SHIFT});
  EXPECT_EQ(Sel(f), (std::pair<USHORT, USHORT>(0, 5)));
  Key(VK_DELETE, 0, {VK_SHIFT});
  EXPECT_EQ(TextOf(f), "fixed") << "a cut is no copy";
  // The refused cut left the selection as it was, which is why the whole text can be copied now.
  Key(VK_INSERT, 0, {VK_CTRL});
  EXPECT_EQ(Clipboard(), "fixed");

  EXPECT_TRUE(LONGFROMMR(Send(f, EM_QUERYREADONLY)));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_SETREADONLY, MPFROMSHORT(FALSE)))) << "it was read-only";
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & ES_READONLY);
  // All five characters are still selected, so the "!" replaces them.
  Type("!");
  EXPECT_EQ(TextOf(f), "!");
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_SETREADONLY, MPFROMSHORT(TRUE))));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_QUERYREADONLY)));
}

TEST_F(EntryFieldTest, AnUnreadableFieldShowsAsterisksAndKeepsItsText) {
  HWND secret = MakeField("secret", ES_MARGIN | ES_UNREADABLE, 120, 20);
  // Six asterisks in an ordinary field of the same size are the model: the two must look the same
  // pel for pel.
  HWND stars = MakeField("******", ES_MARGIN, 120, 80);
  RECTL all{0, 0, 126, 26};
  EXPECT_EQ(PelsOf(secret, all), PelsOf(stars, all));
  EXPECT_EQ(TextOf(secret), "secret");
  // Known contents, so that a copy which went through in spite of its FALSE would show.
  SetClipboard("before");
  Send(secret, EM_SETSEL, MPFROM2SHORT(0, 6));
  EXPECT_FALSE(LONGFROMMR(Send(secret, EM_COPY)));
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(EntryFieldTest, EmQueryChangedTellsWhetherTheTextChangedSinceItWasLastAsked) {
  HWND f = MakeField("start");
  // The text given at creation does not count as a change.
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_QUERYCHANGED)));
  ASSERT_TRUE(WinSetWindowText(f, "set"));
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_QUERYCHANGED)));
  // Asking resets the flag, so the second answer is FALSE.
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_QUERYCHANGED)));
  Send(f, EM_SETSEL, MPFROM2SHORT(0, 2));
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_QUERYCHANGED))) << "selecting changes nothing";
  Focus(f);
  Type("x");
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_QUERYCHANGED)));
  // "se" was selected, and setting the focus kept the selection: the "x" replaces it and leaves
  // the "t".
  EXPECT_EQ(TextOf(f), "xt");
}

TEST_F(EntryFieldTest, AFieldScrollsToKeepTheCursorInViewOnlyWithEsAutoscroll) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  const std::string ems(26, 'm');  // all as wide, so that none fits once one does not
  HWND f = MakeField("", ES_MARGIN | ES_AUTOSCROLL, 60);
  Focus(f);
  Type(alphabet);
  EXPECT_EQ(TextOf(f), alphabet);
  SHORT first = SHORT(SHORT1FROMMR(Send(f, EM_QUERYFIRSTCHAR)));
  // Only some of the 26 letters fit in 60 pels, so with the cursor at the end the first one shown
  // lies well into the text.
  EXPECT_GT(first, 10);
  EXPECT_LT(first, 26);
  EXPECT_NE(HeardCount(EN_SCROLL), 0u);
  Key(VK_HOME);
  EXPECT_EQ(SHORT1FROMMR(Send(f, EM_QUERYFIRSTCHAR)), 0);
  EXPECT_TRUE(LONGFROMMR(Send(f, EM_SETFIRSTCHAR, MPFROMSHORT(5))));
  EXPECT_EQ(SHORT1FROMMR(Send(f, EM_QUERYFIRSTCHAR)), 5);
  // 27 is past the end of a text of 26 characters; the call fails.
  EXPECT_FALSE(LONGFROMMR(Send(f, EM_SETFIRSTCHAR, MPFROMSHORT(27))));

  HWND fixed = MakeField("", ES_MARGIN, 60, 80);
  Focus(fixed);
  ClearNotes();
  Type(ems);
  std::string kept = TextOf(fixed);
  EXPECT_GT(kept.size(), 3u);
  EXPECT_LT(kept.size(), ems.size()) << "without ES_AUTOSCROLL the text stays in view";
  EXPECT_EQ(SHORT1FROMMR(Send(fixed, EM_QUERYFIRSTCHAR)), 0);
  // Here the width is what stops the typing, not the limit: 26 characters would be within the
  // default of 32. The owner hears EN_OVERFLOW all the same.
  EXPECT_NE(HeardCount(EN_OVERFLOW), 0u);
}

TEST_F(EntryFieldTest, EsCenterAndEsRightPlaceAShortText) {
  struct Case {
    ULONG style;
    int at;  // -1 left, 0 centre, 1 right
  };
  LONG y = 20;
  for (const Case& c : {Case{ES_LEFT, -1}, Case{ES_CENTER, 0}, Case{ES_RIGHT, 1}}) {
    SCOPED_TRACE(c.style);
    HWND f = MakeField("mid", ES_MARGIN | c.style, 150, y);
    y += 40;
    // Starts inside out, so the first pel found sets both ends. If none is found, the left end
    // stays right of the right end and the assertion below fails.
    RECTL ink{1000, 0, -1, 0};
    // The scan keeps clear of the window's edges, so that the border is not taken for text.
    for (LONG x = 4; x < 152; ++x)
      for (LONG py = 5; py < 21; ++py)
        if (PelAt(f, x, py) != kWhite) {
          ink.xLeft = std::min(ink.xLeft, x);
          ink.xRight = std::max(ink.xRight, x + 1);
        }
    ASSERT_LT(ink.xLeft, ink.xRight);
    if (c.at < 0) {
      EXPECT_LT(ink.xLeft, 10);
    } else if (c.at > 0) {
      EXPECT_GT(ink.xRight, 140);
    } else {
      // The sum of both ends is twice the middle: 156 means a centre at 78, and a tolerance of 6
      // in the sum lets it be 3 pels off.
      EXPECT_NEAR(ink.xLeft + ink.xRight, 156, 6);
    }
  }
}

TEST_F(EntryFieldTest, EsAutotabMovesOnOnceTheFieldIsFull) {
  // A limit of 3, so "ab" leaves room and the "c" fills the field.
  ENTRYFDATA data{sizeof(ENTRYFDATA), 3, 0, 0};
  HWND f = MakeField("", ES_MARGIN | ES_AUTOTAB, 100, 20, &data);
  Focus(f);
  Type("ab");
  EXPECT_TRUE(Notes({WM_CHAR}).empty());
  Type("c");
  std::vector<Note> tabs = Notes({WM_CHAR});
  // A single WM_CHAR, unlike a Tab from the keyboard, which reaches the owner as a press and a
  // release.
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(SHORT2FROMMP(tabs[0].mp2), VK_TAB);
  EXPECT_TRUE(SHORT1FROMMP(tabs[0].mp1) & KC_VIRTUALKEY);
}

TEST_F(EntryFieldTest, EsMarginPutsTheBorderAroundTheRectangleAndEsAutosizeFitsTheFont) {
  HWND margin = Make(WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 20, 20, 100, 16);
  HWND plain = Make(WC_ENTRYFIELD, "", WS_VISIBLE, 20, 60, 100, 16);
  HWND sized = Make(WC_ENTRYFIELD, "", WS_VISIBLE | ES_AUTOSIZE, 20, 100, 100, 50);
  RECTL m = RectOf(margin), p = RectOf(plain), s = RectOf(sized);
  using controls::kEntryMargin;
  // With ES_MARGIN the window grows outwards by the margin on each side, so its origin moves down
  // and left. Without it the window has the size asked for.
  EXPECT_EQ(m.xLeft, 20 - kEntryMargin);
  EXPECT_EQ(m.yBottom, 20 - kEntryMargin);
  EXPECT_EQ(m.xRight - m.xLeft, 100 + 2 * kEntryMargin);
  EXPECT_EQ(m.yTop - m.yBottom, 16 + 2 * kEntryMargin);
  EXPECT_EQ(p.xRight - p.xLeft, 100);
  EXPECT_EQ(p.yTop - p.yBottom, 16);
  HPS hps = WinGetPS(sized);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  // ES_AUTOSIZE replaces the height of 50 asked for by the font's greatest ascender and descender
  // plus 2. The metrics come from the field's own presentation space, so they are those of its
  // font.
  EXPECT_EQ(s.yTop - s.yBottom, fm.lMaxAscender + fm.lMaxDescender + 2);
  EXPECT_EQ(LONGFROMMR(Send(plain, WM_QUERYDLGCODE)), ULONG(DLGC_ENTRYFIELD));
}

TEST_F(EntryFieldTest, TheCursorBlinksWhileTheFieldHasTheFocus) {
  HWND f = MakeField("");
  // In an empty field the cursor stands where the text would begin, right behind the margin.
  LONG x = controls::kEntryMargin, y = 13;
  EXPECT_EQ(PelAt(f, x, y), kWhite);
  Focus(f);
  // The cursor's phase is not known at any moment, so each change is waited for: on, off and on
  // again.
  EXPECT_TRUE(WaitUntil([&] { return PelAt(f, x, y) != kWhite; })) << "the cursor shows";
  EXPECT_TRUE(WaitUntil([&] { return PelAt(f, x, y) == kWhite; })) << "and blinks off";
  EXPECT_TRUE(WaitUntil([&] { return PelAt(f, x, y) != kWhite; })) << "and on again";
  Focus(owner_);
  EXPECT_EQ(PelAt(f, x, y), kWhite) << "no cursor without the focus";
}

}  // namespace
}  // namespace pm::test
