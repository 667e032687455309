// The keyboard in menus, driven through injected keys: F10 and a lone Alt start menu mode on the
// action bar, the arrows move, Enter and mnemonics choose, Esc closes a level, and the owner hears
// the messages PM sends, in PM's order.
#include "menu_fixture.h"

namespace pm::test::menu {
namespace {

using MenuKeyboardTest = MenuTest;

// Packs two halves as the messages do: an item id with the chosen flag in mp1 of WM_MENUSELECT, or
// the command source with the pointer flag in mp2 of WM_COMMAND, which is FALSE for the keyboard.
constexpr ULONG_PTR Pair(USHORT low, USHORT high) {
  return MAKEULONG(low, high);
}

// Keeps the order of arrival, so a test can count or index one kind of message without spelling
// out the whole sequence.
std::vector<Note> Only(const std::vector<Note>& notes, ULONG msg) {
  std::vector<Note> out;
  for (const Note& n : notes)
    if (n.msg == msg) out.push_back(n);
  return out;
}

// F10 starts the mode on kActions and Right moves to kSettings without opening it. The first Down
// opens the pull-down on kDebugger, the second goes to kApplication. Enter reports the choice with
// TRUE, closes the inner menu before the outer, and the command comes last.
TEST_F(MenuKeyboardTest, F10RightDownDownEnterPostsTheCommandAfterPmsNotifications) {
  HWND settings = Submenu(bar_, kSettings);
  Key(VK_F10);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_ENTER, '\r');
  EXPECT_TRUE(SequenceIs(Notes(), {
                                      {WM_INITMENU, FID_MENU, bar_},
                                      {WM_MENUSELECT, Pair(kActions, FALSE), bar_},
                                      {WM_MENUSELECT, Pair(kSettings, FALSE), bar_},
                                      {WM_INITMENU, kSettings, settings},
                                      {WM_MENUSELECT, Pair(kDebugger, FALSE), settings},
                                      {WM_MENUSELECT, Pair(kApplication, FALSE), settings},
                                      {WM_MENUSELECT, Pair(kApplication, TRUE), settings},
                                      {WM_MENUEND, kSettings, settings},
                                      {WM_MENUEND, FID_MENU, bar_},
                                      {WM_COMMAND, kApplication, Pair(CMDSRC_MENU, FALSE)},
                                  }));
  EXPECT_FALSE(WinIsWindowVisible(settings));
  // An open pull-down is a child of the desktop; on closing it must return to the object window,
  // where it waited before.
  EXPECT_EQ(WinQueryWindow(settings, QW_PARENT), WinQueryObjectWindow(HWND_DESKTOP));
  EXPECT_EQ(Focus(), frame_) << "the focus goes back where it was";
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  // The include flag would descend into any open submenu, so MIT_NONE here means that no level
  // kept a selection.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), USHORT(MIT_NONE));
}

TEST_F(MenuKeyboardTest, PullDownOpensBelowItsItemAndTakesTheKeys) {
  HWND actions = Submenu(bar_, kActions);
  Key(VK_F10);
  EXPECT_EQ(Focus(), bar_);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), bar_);
  EXPECT_FALSE(WinIsWindowVisible(actions));
  Key(VK_DOWN);
  ASSERT_TRUE(WinIsWindowVisible(actions));
  SWP swp{};
  // PM coordinates grow upwards from the lower left corner, so the top edge of the pull-down is y
  // + cy, and that must meet the bottom edge of the bar's item.
  WinQueryWindowPos(actions, &swp);
  RECTL item = ItemRect(bar_, kActions);
  EXPECT_EQ(swp.x, item.xLeft);
  EXPECT_EQ(swp.y + swp.cy, item.yBottom);
  EXPECT_EQ(WinQueryWindow(actions, QW_PARENT), WinQueryDesktopWindow(hab_, 0));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), actions) << "a pull-down shows on top";
  // With the include flag the answer comes from the deepest open menu, kBrowse; without it the bar
  // names its own selected item, kActions. Many tests below use this difference to tell the levels
  // apart.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kBrowse);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kActions);
  EXPECT_TRUE(WinQueryWindowULong(bar_, QWL_STYLE) & WS_VISIBLE);
}

TEST_F(MenuKeyboardTest, EscapeClosesOneLevelAtATime) {
  HWND actions = Submenu(bar_, kActions);
  Key(VK_F10);
  Key(VK_DOWN);
  ASSERT_TRUE(WinIsWindowVisible(actions));
  // Dropping the opening messages leaves just the two WM_MENUEND for the comparison at the end,
  // one for each Esc, the pull-down's first.
  ClearNotes();
  Key(VK_ESC);
  EXPECT_FALSE(WinIsWindowVisible(actions));
  EXPECT_EQ(Focus(), bar_) << "still in menu mode on the action bar";
  // The same query that would descend into an open pull-down now stops at the bar, because none is
  // open.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kActions);
  Key(VK_ESC);
  EXPECT_EQ(Focus(), frame_);
  EXPECT_TRUE(SequenceIs(Notes(), {{WM_MENUEND, kActions, actions}, {WM_MENUEND, FID_MENU, bar_}}));
}

TEST_F(MenuKeyboardTest, MnemonicsChooseAtOnceWithoutRegardToCase) {
  struct Case {
    const char* what;
    // A virtual key of 0 sends a character alone, so these letters can take effect through
    // mnemonic matching and not through a key code.
    std::vector<std::pair<ULONG, ULONG>> keys;  // (virtual key, character)
    bool alt;  // the first character comes with Alt held, to the frame's client
    USHORT command;
  };
  // In the first row F10 starts the mode, 'a' opens Actions and 'B' chooses ~Browse without Enter.
  // The rows with Alt need no F10, since Alt with the letter both starts the mode and opens the
  // pull-down.
  const Case cases[] = {
      {"F10, a, B", {{VK_F10, 0}, {0, 'a'}, {0, 'B'}}, false, kBrowse},
      {"F10, S, A", {{VK_F10, 0}, {0, 'S'}, {0, 'A'}}, false, kApplication},
      {"Alt+s, d", {{0, 's'}, {0, 'd'}}, true, kDebugger},
      {"Alt+a, x: the letter after the tilde", {{0, 'a'}, {0, 'x'}}, true, kExit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearNotes();
    for (size_t i = 0; i < c.keys.size(); ++i) {
      bool alt = c.alt && i == 0;
      // Alt is held for the first letter and released before the second, so the second reaches the
      // open menu as a plain character. The Sync makes sure the release is handled before that
      // letter is sent.
      if (alt) KeyDown(VK_ALT);
      Key(c.keys[i].first, c.keys[i].second);
      if (alt) {
        KeyUp(VK_ALT);
        Sync();
      }
    }
    std::vector<Note> commands = Only(Notes(), WM_COMMAND);
    // The size is asserted and not merely expected, because the next line indexes the vector.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mp1, c.command);
    EXPECT_EQ(Focus(), frame_);
  }
  // What the dialog manager asks a control about a mnemonic: only the bar's own items count.
  EXPECT_TRUE(LONGFROMMR(Send(bar_, WM_MATCHMNEMONIC, MPFROMSHORT('s'))));
  EXPECT_TRUE(LONGFROMMR(Send(bar_, WM_MATCHMNEMONIC, MPFROMSHORT('A'))));
  EXPECT_FALSE(LONGFROMMR(Send(bar_, WM_MATCHMNEMONIC, MPFROMSHORT('h'))));
  // The letter b belongs to ~Browse in the Actions pull-down, which the bar does not search for
  // this message.
  EXPECT_FALSE(LONGFROMMR(Send(bar_, WM_MATCHMNEMONIC, MPFROMSHORT('b'))));
}

// The arrows stop on a disabled item, which stays selected, but neither Enter nor a mnemonic posts
// a command for it. Separators are passed over in both directions.
TEST_F(MenuKeyboardTest, DisabledItemsAreSelectedButNotChosenAndSeparatorsAreSkipped) {
  ASSERT_TRUE(WinEnableMenuItem(bar_, kDebug, FALSE));
  Key(VK_F10);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kDebug);
  Key(VK_ENTER, '\r');
  Key(0, 'd');
  EXPECT_TRUE(Only(Notes(), WM_COMMAND).empty());
  EXPECT_TRUE(WinIsWindowVisible(Submenu(bar_, kActions))) << "the menu stays open";

  // In Help, Up from the first item wraps to the last, and Down passes over the separator.
  Key(VK_RIGHT);
  // With a pull-down open, Right opens the neighbour's at once: the first press leads to Settings,
  // the second to Help with its first item selected.
  Key(VK_RIGHT);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kHelpIndex);
  Key(VK_UP);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kProduct);
  // From kProduct at position 4, Up skips the separator at 3 and selects position 2; Down then
  // skips it again and returns to kProduct.
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kProduct);
  Key(VK_ESC);
  Key(VK_ESC);
  EXPECT_TRUE(Only(Notes(), WM_COMMAND).empty());
}

// Key presses and releases Alt with nothing between, and that toggles the mode: the first time on,
// the second time off.
TEST_F(MenuKeyboardTest, LoneAltStartsAndEndsMenuMode) {
  Key(VK_ALT);
  EXPECT_EQ(Focus(), bar_);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kActions);
  Key(VK_ALT);
  EXPECT_EQ(Focus(), frame_);
  // Alt with another key between is no lone Alt.
  KeyDown(VK_ALT);
  // The F12 pressed while Alt is down spoils the lone Alt, so its release must not start the mode.
  // The sequence below holds a single mode's messages, which shows that no second one began.
  Key(VK_F12);
  KeyUp(VK_ALT);
  Sync();
  EXPECT_EQ(Focus(), frame_);
  EXPECT_TRUE(SequenceIs(Notes(), {{WM_INITMENU, FID_MENU, bar_},
                                   {WM_MENUSELECT, Pair(kActions, FALSE), bar_},
                                   {WM_MENUEND, FID_MENU, bar_}}));
}

TEST_F(MenuKeyboardTest, StartMenuModeMessageCanShowTheSubmenu) {
  HWND actions = Submenu(bar_, kActions);
  // The first half of mp1 asks for the submenu to open at once, the second asks to resume at the
  // earlier item.
  EXPECT_TRUE(LONGFROMMR(Send(bar_, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE))));
  EXPECT_TRUE(WinIsWindowVisible(actions));
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kBrowse);
  Send(bar_, MM_ENDMENUMODE, MPFROMSHORT(TRUE));
  EXPECT_FALSE(WinIsWindowVisible(actions));
  // Resuming selects where the last menu mode left off.
  Key(VK_F10);
  // F10 selects kActions and Left wraps round to kHelp, so resuming must give kHelp where a fresh
  // start would give kActions.
  Key(VK_LEFT);
  Key(VK_ESC);
  EXPECT_TRUE(LONGFROMMR(Send(bar_, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, TRUE))));
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kHelp);
  Key(VK_ESC);
}

// Before wrapping round, a menu asks its owner with WM_NEXTMENU. A menu in the answer takes over
// the mode, and a null answer means wrap within the same menu.
TEST_F(MenuKeyboardTest, ArrowsPastTheEndAskTheOwnerForTheNextMenu) {
  // A title-button menu with one submenu, as a frame's system menu is.
  HWND sysmenu = MakeMenu(MS_TITLEBUTTON | WS_VISIBLE, frame_, frame_);
  HWND sub = MakeMenu();
  ASSERT_EQ(Insert(sub, MIT_END, MIS_TEXT | MIS_SYSCOMMAND, SC_CLOSE, "~Close\tAlt+F4"), 0);
  ASSERT_EQ(Insert(sysmenu, MIT_END, MIS_BITMAP | MIS_SUBMENU, SC_SYSMENU, nullptr, sub), 0);
  Run([&] { WinSetWindowPos(sysmenu, NULLHANDLE, 0, 250, 20, 20, SWP_MOVE | SWP_SIZE); });

  HWND next = 0;
  // The variable next is captured by reference, so the test changes the answer between keys: first
  // null, later the system menu. Asked from any menu but the bar, the reaction names the bar.
  SetReaction([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_NEXTMENU) return std::nullopt;
    return MRFROMLONG(HWNDFROMMP(mp1) == bar_ ? next : bar_);
  });
  Key(VK_F10);
  Key(VK_LEFT);  // the owner answers no menu: the bar wraps round
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kHelp);
  next = sysmenu;
  // Left has just wrapped to kHelp, the last item, so Right is again a step past the end and the
  // owner is asked a second time.
  Key(VK_RIGHT);  // onto the system menu
  EXPECT_EQ(Focus(), sysmenu);
  EXPECT_EQ(SHORT1FROMMR(Send(sysmenu, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), SC_SYSMENU);
  // The mode moved as a whole: the bar must lose its selection when the other menu gains one.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), USHORT(MIT_NONE));
  Key(VK_DOWN);
  EXPECT_TRUE(WinIsWindowVisible(sub));
  Key(VK_ENTER, '\r');
  std::vector<Note> notes = Notes();
  std::vector<Note> nextMenus = Only(notes, WM_NEXTMENU);
  ASSERT_EQ(nextMenus.size(), 2u);
  EXPECT_EQ(nextMenus[0].mp1, bar_);
  EXPECT_EQ(nextMenus[0].mp2, ULONG_PTR(TRUE)) << "left: to the previous menu";
  EXPECT_EQ(nextMenus[1].mp2, ULONG_PTR(FALSE));
  // The item was inserted with MIS_SYSCOMMAND, so its choice arrives as WM_SYSCOMMAND and not as
  // WM_COMMAND.
  std::vector<Note> commands = Only(notes, WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, SC_CLOSE);
  EXPECT_TRUE(Only(notes, WM_COMMAND).empty());
  EXPECT_EQ(Focus(), frame_);

  // Left from the system menu goes to the bar's last item, with its pull-down when one was open.
  Key(VK_F10);
  // The three steps go to Settings, to Help and then past the end onto the system menu.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Focus(), sysmenu);
  Key(VK_DOWN);
  Key(VK_LEFT);
  EXPECT_EQ(Focus(), bar_);
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kHelp);
  EXPECT_TRUE(WinIsWindowVisible(Submenu(bar_, kHelp)));
  EXPECT_FALSE(WinIsWindowVisible(sub));
  Key(VK_ESC);
  Key(VK_ESC);
}

TEST_F(MenuKeyboardTest, OwnerThatRefusesWmMenuSelectKeepsTheMenuOpen) {
  SetReaction([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    // Just the choice is refused, the message whose high half is TRUE. Plain selection moves pass
    // through, otherwise the item could not be reached.
    if (msg == WM_MENUSELECT && SHORT2FROMMP(mp1)) return MRFROMLONG(FALSE);
    return std::nullopt;
  });
  Key(VK_F10);
  Key(VK_DOWN);
  Key(VK_ENTER, '\r');
  EXPECT_TRUE(Only(Notes(), WM_COMMAND).empty());
  EXPECT_TRUE(WinIsWindowVisible(Submenu(bar_, kActions)));
  Key(VK_ESC);
  Key(VK_ESC);
}

// An item's style picks the message posted and its attribute decides whether the mode ends. A
// temporary item with id 500 takes each combination in turn at the top of Actions.
TEST_F(MenuKeyboardTest, ChosenItemPostsTheMessageOfItsStyle) {
  HWND actions = Submenu(bar_, kActions);
  struct Case {
    USHORT style;
    USHORT attr;
    ULONG posted;
    bool staysOpen;
  };
  const Case cases[] = {
      {MIS_TEXT, 0, WM_COMMAND, false},
      {MIS_TEXT | MIS_SYSCOMMAND, 0, WM_SYSCOMMAND, false},
      {MIS_TEXT | MIS_HELP, 0, WM_HELP, false},
      {MIS_TEXT, MIA_NODISMISS, WM_COMMAND, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_EQ(Insert(actions, 0, c.style, 500, "~Zebra", NULLHANDLE, c.attr), 0);
    ClearNotes();
    Key(VK_F10);
    Key(0, 'a');
    Key(0, 'z');
    std::vector<Note> notes = Notes();
    std::vector<Note> posted = Only(notes, c.posted);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].mp1, 500u);
    EXPECT_EQ(posted[0].mp2, Pair(CMDSRC_MENU, FALSE));
    // The sum over the three kinds must be 1, so a message of the wrong kind beside the right one
    // would be noticed.
    EXPECT_EQ(Only(notes, WM_COMMAND).size() + Only(notes, WM_SYSCOMMAND).size() +
                  Only(notes, WM_HELP).size(),
              1u);
    EXPECT_EQ(WinIsWindowVisible(actions), c.staysOpen);
    if (c.staysOpen) {
      EXPECT_TRUE(Only(notes, WM_MENUEND).empty());
      // MIA_NODISMISS left the mode running, so F10 ends it here; otherwise the focus would not be
      // on the frame.
      Key(VK_F10);
    }
    EXPECT_EQ(Focus(), frame_);
    // Without this the next row would insert a second item with the same id and mnemonic.
    Send(bar_, MM_DELETEITEM, MPFROM2SHORT(500, TRUE));
  }
}

TEST_F(MenuKeyboardTest, F1AsksForHelpOnTheSelectedItemAndEndsTheMode) {
  HWND actions = Submenu(bar_, kActions);
  Key(VK_F10);
  Key(VK_DOWN);
  ASSERT_TRUE(WinIsWindowVisible(actions));
  ClearNotes();
  Key(VK_F1);
  std::vector<Note> notes = Notes();
  std::vector<Note> help = Only(notes, WM_HELP);
  ASSERT_EQ(help.size(), 1u);
  // A help request carries the id of the selected item in mp1 even though the item itself was not
  // chosen.
  EXPECT_EQ(help[0].mp1, ULONG_PTR(kBrowse));
  EXPECT_EQ(help[0].mp2, Pair(CMDSRC_MENU, FALSE));
  EXPECT_TRUE(Only(notes, WM_COMMAND).empty());
  EXPECT_EQ(Only(notes, WM_MENUEND).size(), 2u) << "both levels close before the help request";
  EXPECT_FALSE(WinIsWindowVisible(actions));
  EXPECT_EQ(Focus(), frame_);
  // On the action bar itself the request names the bar's item.
  Key(VK_F10);
  ClearNotes();
  // No pull-down is open this time, so the deepest selection is the bar's own, kActions.
  Key(VK_F1);
  help = Only(Notes(), WM_HELP);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].mp1, ULONG_PTR(kActions));
}

// Enter on the unopened cascade chooses its default, 702. Once Right has opened it, the first
// item, 701, is selected and Enter takes that one instead.
TEST_F(MenuKeyboardTest, ConditionalCascadeChoosesItsDefaultUnlessOpened) {
  HWND cascade = MakeMenu(MS_CONDITIONALCASCADE);
  ASSERT_EQ(Insert(cascade, MIT_END, MIS_TEXT, 701, "~Icons"), 0);
  ASSERT_EQ(Insert(cascade, MIT_END, MIS_TEXT, 702, "~Details"), 1);
  ASSERT_TRUE(LONGFROMMR(Send(cascade, MM_SETDEFAULTITEMID, MPFROMSHORT(702))));
  EXPECT_TRUE(WinIsMenuItemChecked(cascade, 702)) << "the default shows checked";
  // Position 0 puts the cascade first in Actions, so the Down that opens the pull-down already
  // selects it.
  ASSERT_EQ(Insert(Submenu(bar_, kActions), 0, MIS_TEXT | MIS_SUBMENU, 700, "~View", cascade), 0);
  Key(VK_F10);
  Key(VK_DOWN);
  Key(VK_ENTER, '\r');
  std::vector<Note> commands = Only(Notes(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, 702u);
  EXPECT_FALSE(WinIsWindowVisible(cascade));

  ClearNotes();
  Key(VK_F10);
  Key(VK_DOWN);
  Key(VK_RIGHT);
  EXPECT_TRUE(WinIsWindowVisible(cascade));
  Key(VK_ENTER, '\r');
  commands = Only(Notes(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, 701u);
}

TEST_F(MenuKeyboardTest, OwnerMayEndTheModeOrDestroyTheMenusWhileTheyOpen) {
  // Ending the mode from WM_INITMENU leaves nothing open.
  SetReaction([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    // The reaction runs on the UI thread inside the menu's own send, so the mode has ended by the
    // time WM_INITMENU returns to the code that was opening the pull-down. That code must not
    // carry on and show it.
    if (msg == WM_INITMENU && SHORT1FROMMP(mp1) == kActions)
      WinSendMsg(bar_, MM_ENDMENUMODE, MPFROMSHORT(TRUE), nullptr);
    return std::nullopt;
  });
  Key(VK_F10);
  Key(VK_DOWN);
  EXPECT_FALSE(WinIsWindowVisible(Submenu(bar_, kActions)));
  EXPECT_EQ(Focus(), frame_);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);

  // Destroying the frame with its menus from WM_MENUSELECT.
  SetReaction([&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_MENUSELECT && SHORT1FROMMP(mp1) == kSettings) {
      WinDestroyWindow(hwnd);
      // Returning TRUE skips the default handling for a window that no longer exists. The menu
      // hears an acceptance and has to find out for itself that it was destroyed during the send.
      return MRFROMLONG(TRUE);
    }
    return std::nullopt;
  });
  Key(VK_F10);
  Key(VK_RIGHT);
  EXPECT_FALSE(WinIsWindow(hab_, frame_));
  EXPECT_FALSE(WinIsWindow(hab_, bar_));
  // The bar held the capture while the mode ran, so its destruction must release it too.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  frame_ = 0;
  Key(VK_DOWN);  // nothing is left to take it
}

}  // namespace
}  // namespace pm::test::menu
