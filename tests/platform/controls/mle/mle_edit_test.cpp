// Editing a multi-line entry field as a user does (injected keys and clicks) and the settings
// that shape it: the text limit with MLN_OVERFLOW, read-only, tab stops, word wrap at the window's
// width, a fixed-pitch font by presentation parameter, undo and the clipboard.
#include "platform/controls/mle/mle_fixture.h"

namespace pm::test {
namespace {

TEST_F(MleTest, TypingEditsTheTextAndTellsTheOwner) {
  HWND mle = MakeMle(MLS_BORDER);
  Click(mle, 50, 100);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), mle);
  ClearLog();
  Type("Hello\nWorld");
  EXPECT_EQ(Text(mle), "Hello\r\nWorld");
  // One notification for each key: five letters, the line end and five letters make 11, although
  // the line end reads back as the two characters CR and LF.
  EXPECT_EQ(Notifications(), std::vector<USHORT>(11, MLN_CHANGE));
  // Backspace leaves "Worl", the two shifted steps from the line's start select "Wo", and the
  // typed "w" replaces the selection, which gives "wrl".
  Key(VK_BACKSPACE);
  Key(VK_HOME);
  Key(VK_RIGHT, 0, VK_SHIFT);
  Key(VK_RIGHT, 0, VK_SHIFT);
  Type("w");
  EXPECT_EQ(Text(mle), "Hello\r\nwrl");
  Key(VK_UP);
  Key(VK_END);
  Type("!");
  Key(VK_END, 0, VK_CTRL);
  Type("d");
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "Hello!\nwrld");
  // Ctrl+Left goes back to the start of the word "wrld", so Delete takes its "w".
  Key(VK_LEFT, 0, VK_CTRL);
  Key(VK_DELETE);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "Hello!\nrld");
}

TEST_F(MleTest, TheTextLimitHoldsAndTheOwnerIsAskedForRoom) {
  HWND mle = MakeMle(MLS_BORDER);
  // -1 stands for no limit. MLM_SETTEXTLIMIT answers FALSE when it has taken the new limit and
  // TRUE when it refuses it.
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLIMIT), -1);
  EXPECT_EQ(SendLong(mle, MLM_SETTEXTLIMIT, MPFROMLONG(5)), FALSE);
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLIMIT), 5);
  OnUi([&] { WinSetFocus(HWND_DESKTOP, mle); });
  ClearLog();
  Type("abcdefg");
  EXPECT_EQ(Text(mle), "abcde");
  auto overflow = OwnerLog({WM_CONTROL});
  size_t asked = 0;
  // Adds 1 for each overflow notification; the others count 0. With a limit of 5 the "f" and the
  // "g" are the two characters that raise one.
  for (const OwnerMessage& m : overflow) asked += SHORT2FROMMP(m.mp1) == MLN_OVERFLOW;
  EXPECT_EQ(asked, 2u) << "once for each character that did not fit";
  // An owner that raises the limit when asked gets the character in.
  SetOwnerReaction([&](ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    // The reaction sends a message back to the field while the field still waits for the answer.
    // TRUE tells it that there is room now, so the "f" that caused the question goes in.
    if (msg != WM_CONTROL || SHORT2FROMMP(mp1) != MLN_OVERFLOW) return std::nullopt;
    WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(10), nullptr);
    return MRFROMLONG(TRUE);
  });
  Type("f");
  EXPECT_EQ(Text(mle), "abcdef");
  // A limit below the text there is refused.
  EXPECT_EQ(SendLong(mle, MLM_SETTEXTLIMIT, MPFROMLONG(3)), TRUE);
  // The text has six characters by now, so a limit of 3 is turned down and the 10 set by the owner
  // stays.
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLIMIT), 10);
  // An import keeps what fits.
  SetOwnerReaction(nullptr);
  // Six of ten characters are taken, so four of the ten offered go in, and the answer is the count
  // imported. The reaction was removed first, so the owner can't make more room.
  EXPECT_EQ(Import(mle, "0123456789", MLFIE_CFTEXT, 6), 4);
  EXPECT_EQ(Text(mle), "abcdef0123");
}

TEST_F(MleTest, ReadOnlyRefusesTheUserButNotTheProgram) {
  HWND mle = MakeMle(MLS_BORDER | MLS_READONLY, 300, 150, nullptr, "fixed");
  EXPECT_EQ(SendLong(mle, MLM_QUERYREADONLY), TRUE);
  Click(mle, 60, 100);
  Type("xy");
  Key(VK_BACKSPACE);
  Key(VK_END);
  Key(VK_DELETE, 0, VK_SHIFT);
  EXPECT_EQ(Text(mle), "fixed");
  // MLM_INSERT comes from the program and isn't stopped by the read-only state. It answers with
  // the number of characters put in, five for " text".
  EXPECT_EQ(SendLong(mle, MLM_INSERT, MPFROMP(" text")), 5);
  EXPECT_EQ(Text(mle), "fixed text");
  // The answer is the setting before the change, hence TRUE. The style bit must follow, as the
  // next check shows.
  EXPECT_EQ(SendLong(mle, MLM_SETREADONLY, MPFROMLONG(FALSE)), TRUE);
  EXPECT_EQ(WinQueryWindowULong(mle, QWL_STYLE) & MLS_READONLY, 0u);
  Key(VK_END);
  Type("!");
  EXPECT_EQ(Text(mle), "fixed text!");
}

TEST_F(MleTest, TabsReachTheTabStop) {
  // The tab comes first and draws nothing, so the leftmost ink of the line is the X and its place
  // shows where the tab led.
  HWND mle = MakeMle(MLS_BORDER, 400, 150, "10.System Monospaced", "\tX");
  EXPECT_EQ(SendLong(mle, MLM_QUERYTABSTOP), 64);
  Settle();
  auto [x64, end64] = InkSpan(mle, 0);
  for (LONG stop : {40, 120}) {
    SCOPED_TRACE("tab stop " + std::to_string(stop));
    EXPECT_EQ(SendLong(mle, MLM_SETTABSTOP, MPFROMLONG(stop)), stop);
    EXPECT_EQ(SendLong(mle, MLM_QUERYTABSTOP), stop);
    Settle();
    // Comparing with the first measurement cancels the field's margin and the blank edge of the X
    // itself. A stop of 40 moves the X by 40 - 64 = -24 pels, and one of 120 by 56.
    auto [x, end] = InkSpan(mle, 0);
    // The X starts a tab stop further right: the shift is the difference of the stops.
    EXPECT_EQ(x - x64, stop - 64);
  }
  EXPECT_EQ(SendLong(mle, MLM_SETTABSTOP, MPFROMLONG(0)), 0) << "a tab stop must be positive";
}

TEST_F(MleTest, WordWrapBreaksLinesAtTheWindowsWidth) {
  const char* text = "aaaa bbbb cccc dddd eeee";
  HWND wide = MakeMle(MLS_BORDER | MLS_WORDWRAP, 600, 150, "10.System Monospaced", text);
  EXPECT_EQ(SendLong(wide, MLM_QUERYLINECOUNT), 1);
  HWND mle = MakeMle(MLS_BORDER | MLS_WORDWRAP, 600, 150, "10.System Monospaced", text);
  // Eleven characters fit: "aaaa bbbb " (the blank hangs) and then "cccc dddd " and "eeee".
  HPS hps = WinGetPS(mle);
  POINTL box[TXTBOX_COUNT];
  // TXTBOX_CONCAT is the point where the next text would start, so its x is the full advance of
  // eleven characters and not just their ink. In a fixed-pitch font any eleven would give the same
  // width.
  GpiQueryTextBox(hps, 11, "aaaa bbbb c", TXTBOX_COUNT, box);
  WinReleasePS(hps);
  OnUi([&] { WinSetWindowPos(mle, 0, 0, 0, box[TXTBOX_CONCAT].x + 8, 150, SWP_SIZE); });
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 3);
  EXPECT_EQ(SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(1)), 10);
  EXPECT_EQ(SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(2)), 20);
  EXPECT_EQ(SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(12)), 1);
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINELENGTH, MPFROMLONG(12)), 10);
  // Without word wrap it is one line again; the line ends are no part of the text.
  EXPECT_EQ(SendLong(mle, MLM_QUERYWRAP), TRUE);
  Send(mle, MLM_SETWRAP, MPFROMLONG(FALSE));
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 1);
  EXPECT_EQ(Text(mle), text);
  // A word longer than the width is broken where the width ends.
  Send(mle, MLM_SETWRAP, MPFROMLONG(TRUE));
  // -1 as the count deletes through to the end of the text.
  Send(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(-1));
  Send(mle, MLM_INSERT, MPFROMP("abcdefghijklmnopqrstuvw"));
  // 23 letters without a blank at eleven to a line make 11 + 11 + 1, so three lines, the second
  // starting at 11.
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 3);
  EXPECT_EQ(SendLong(mle, MLM_CHARFROMLINE, MPFROMLONG(1)), 11);
}

TEST_F(MleTest, AFixedPitchFontGivesEveryCharacterTheSameWidth) {
  for (const char* font : {"10.System Monospaced", "10.Helv"}) {
    SCOPED_TRACE(font);
    HWND mle = MakeMle(MLS_BORDER, 400, 150, font, "iiiiiiiiii\r\nWWWWWWWWWW");
    Settle();
    auto narrow = InkSpan(mle, 0), wide = InkSpan(mle, 1);
    // The ink of a row runs from the first glyph's left edge to the last one's right edge. An "i"
    // fills less of its cell than a "W", so even equal cells give slightly different spans, and
    // the fixed-pitch check allows 10 pels.
    LONG narrowWidth = narrow.second - narrow.first, wideWidth = wide.second - wide.first;
    if (std::string(font).find("Monospaced") != std::string::npos)
      EXPECT_NEAR(narrowWidth, wideWidth, 10);
    else
      EXPECT_LT(narrowWidth * 2, wideWidth) << "a proportional font, for comparison";
    // Each field is made at the same place in the owner, so this one has to go before the next is
    // measured.
    OnUi([&] { WinDestroyWindow(mle); });
  }
}

TEST_F(MleTest, UndoTakesBackTheLastChangeAndRedoesIt) {
  HWND mle = MakeMle(MLS_BORDER, 300, 150, nullptr, "start ");
  Click(mle, 200, 100);
  Key(VK_END, 0, VK_CTRL);
  Type("typed");
  // The low word names the message whose effect can be taken back, here typing. The high word is
  // FALSE while the next step is an undo and TRUE once it would be a redo.
  EXPECT_EQ(LONGFROMMR(Send(mle, MLM_QUERYUNDO)), MAKEULONG(WM_CHAR, FALSE));
  Key(VK_BACKSPACE, 0, VK_ALT);
  EXPECT_EQ(Text(mle), "start ") << "the whole run of typing goes";
  EXPECT_EQ(LONGFROMMR(Send(mle, MLM_QUERYUNDO)), MAKEULONG(WM_CHAR, TRUE));
  // A second undo takes back the first, so the typed text returns.
  EXPECT_EQ(SendLong(mle, MLM_UNDO), TRUE);
  EXPECT_EQ(Text(mle), "start typed");
  Send(mle, MLM_RESETUNDO);
  EXPECT_EQ(SendLong(mle, MLM_QUERYUNDO), 0);
  EXPECT_EQ(SendLong(mle, MLM_UNDO), FALSE);
  // With MLS_DISABLEUNDO even a successful insertion leaves nothing to undo.
  HWND off = MakeMle(MLS_BORDER | MLS_DISABLEUNDO, 300, 100, nullptr, "x");
  Send(off, MLM_INSERT, MPFROMP("y"));
  EXPECT_EQ(SendLong(off, MLM_QUERYUNDO), 0);
}

TEST_F(MleTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND mle = MakeMle(MLS_BORDER, 300, 150, nullptr, "one\r\ntwo");
  // Positions count a line end as one character, so 0 to 7 covers the whole of "one", the line end
  // and "two". On the clipboard the same text has CR and LF, which makes eight.
  Send(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(7));
  EXPECT_EQ(SendLong(mle, MLM_COPY), 7);
  HAB hab = WinInitialize(0);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_STREQ(reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)), "one\r\ntwo");
  // Closed before the field is asked to paste, because only one user can have the clipboard open
  // at a time.
  WinCloseClipbrd(hab);
  Click(mle, 100, 100);
  Key(VK_END, 0, VK_CTRL);
  Key(VK_INSERT, 0, VK_SHIFT);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "one\ntwoone\ntwo");
  Key(VK_HOME, 0, VK_CTRL);
  // Two shifted steps from the start select "on". Shift+Delete cuts it, so the clipboard now holds
  // "on" in place of the whole text, and Ctrl+V at the end adds just that.
  Key(VK_RIGHT, 0, VK_SHIFT);
  Key(VK_RIGHT, 0, VK_SHIFT);
  Key(VK_DELETE, 0, VK_SHIFT);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "e\ntwoone\ntwo");
  Key(VK_END, 0, VK_CTRL);
  Key(0, 'v', VK_CTRL);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "e\ntwoone\ntwoon");
  WinTerminate(hab);
}

TEST_F(MleTest, SearchFindsSelectsAndChangesAll) {
  HWND mle = MakeMle(MLS_BORDER, 300, 150, nullptr, "Cat cat CAT dog");
  char find[] = "cat", replace[] = "bird";
  // The numbers are the lengths of the two strings, 3 and 4, the range from 0 to the end of the
  // text (-1), and the length found, which the field fills in.
  MLE_SEARCHDATA search{sizeof(MLE_SEARCHDATA), find, replace, 3, 4, 0, -1, 0};
  EXPECT_EQ(SendLong(mle, MLM_SEARCH, MPFROMLONG(MLFSEARCH_CASESENSITIVE | MLFSEARCH_SELECTMATCH),
                     MPFROMP(&search)),
            TRUE);
  // "Cat" at 0 differs in case, so the first match is "cat" at 4, and the search writes that
  // position back into iptStart.
  EXPECT_EQ(search.iptStart, 4);
  EXPECT_EQ(search.cchFound, 3);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 4);
  // The start has to be set back before each new search, or it would begin at the last match.
  // Without the case flag all three words are changed, and the search after that finds none.
  search.iptStart = 0;
  EXPECT_EQ(SendLong(mle, MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), MPFROMP(&search)), TRUE);
  EXPECT_EQ(Text(mle), "bird bird bird dog");
  search.iptStart = 0;
  EXPECT_EQ(SendLong(mle, MLM_SEARCH, MPFROMLONG(0), MPFROMP(&search)), FALSE);
}

TEST_F(MleTest, TheViewFollowsTheCursorAndTheScrollBar) {
  HWND mle = MakeMle(MLS_BORDER | MLS_VSCROLL);
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  Import(mle, text);
  HWND bar = WinWindowFromID(mle, FID_VERTSCROLL);
  ASSERT_NE(bar, NULLHANDLE);
  EXPECT_EQ(SendLong(mle, MLM_QUERYFIRSTCHAR), 0);
  OnUi([&] { WinSetFocus(HWND_DESKTOP, mle); });
  ClearLog();
  Key(VK_END, 0, VK_CTRL);
  LONG first = SendLong(mle, MLM_QUERYFIRSTCHAR);
  EXPECT_GT(first, 0);
  LONG topLine = SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(first));
  // The scroll bar counts in lines, while MLM_QUERYFIRSTCHAR answers with a text position, so the
  // position is turned into a line first.
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(bar, SBM_QUERYPOS))), topLine);
  auto codes = Notifications();
  EXPECT_NE(std::find(codes.begin(), codes.end(), MLN_VSCROLL), codes.end());
  // The upper arrow of the scroll bar shows one line more of the top.
  SWP swp;
  WinQueryWindowPos(bar, &swp);
  // y grows upward within the bar too, so 4 pels below swp.cy is a point on the upper arrow.
  Click(bar, swp.cx / 2, swp.cy - 4);
  EXPECT_EQ(SendLong(mle, MLM_LINEFROMCHAR, MPFROMLONG(SendLong(mle, MLM_QUERYFIRSTCHAR))),
            topLine - 1);
  EXPECT_EQ(SendLong(mle, MLM_SETFIRSTCHAR, MPFROMLONG(0)), TRUE);
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(bar, SBM_QUERYPOS))), 0);
}

}  // namespace
}  // namespace pm::test
