// The mouse in menus, driven through injected mouse input: a click on an action-bar item opens
// its pull-down, a click on an item chooses it, a press dragged onto an item and released there
// chooses it too, and a click elsewhere dismisses the menu.
#include "menu_fixture.h"

namespace pm::test::menu {
namespace {

using MenuMouseTest = MenuTest;

// Packs two 16-bit values as a message parameter carries them, so that it can be compared with a
// recorded one as a number. Pair(kGeneral, TRUE) is kGeneral in the low word and 1 in the high
// word.
constexpr ULONG_PTR Pair(USHORT low, USHORT high) {
  return MAKEULONG(low, high);
}

// Picks the notes of one message and keeps their order, for tests that don't care what else the
// menu sent in between.
std::vector<Note> Only(const std::vector<Note>& notes, ULONG msg) {
  std::vector<Note> out;
  for (const Note& n : notes)
    if (n.msg == msg) out.push_back(n);
  return out;
}

TEST_F(MenuMouseTest, ClickOpensThePullDownAndClickOnAnItemPostsItsCommand) {
  HWND help = Submenu(bar_, kHelp);
  Click(ItemCenter(bar_, kHelp));
  ASSERT_TRUE(WinIsWindowVisible(help));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), bar_);
  // TRUE makes the query go down into open submenus. That it still answers with the bar's own item
  // shows that nothing is selected further down.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kHelp)
      << "a pull-down opened with the mouse has no selection yet";
  Click(ItemCenter(help, kGeneral));
  // The menus start from the bar inward and end from the pull-down outward. The item is reported
  // twice, with FALSE when it becomes selected and with TRUE when it is chosen. The command comes
  // last, after both menus have ended, so the owner handles it with the menu already gone.
  EXPECT_TRUE(SequenceIs(Notes(), {
                                      {WM_INITMENU, FID_MENU, bar_},
                                      {WM_MENUSELECT, Pair(kHelp, FALSE), bar_},
                                      {WM_INITMENU, kHelp, help},
                                      {WM_MENUSELECT, Pair(kGeneral, FALSE), help},
                                      {WM_MENUSELECT, Pair(kGeneral, TRUE), help},
                                      {WM_MENUEND, kHelp, help},
                                      {WM_MENUEND, FID_MENU, bar_},
                                      {WM_COMMAND, kGeneral, Pair(CMDSRC_MENU, TRUE)},
                                  }));
  EXPECT_FALSE(WinIsWindowVisible(help));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  EXPECT_EQ(Focus(), frame_);
}

TEST_F(MenuMouseTest, PressDraggedOntoAnItemChoosesItOnRelease) {
  POINTL bar = ItemCenter(bar_, kSettings);
  // The last argument is the state of the buttons, not a change of it: 0 first brings the pointer
  // to the item, and the same place with EMU_BUTTON1 is then the press.
  ASSERT_EQ(EmuInjectMouse(bar.x, bar.y, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(bar.x, bar.y, EMU_BUTTON1), NO_ERROR);
  Sync();
  HWND settings = Submenu(bar_, kSettings);
  ASSERT_TRUE(WinIsWindowVisible(settings));
  POINTL item = ItemCenter(settings, kApplication);
  // The button stays down over two positions 3 pels apart, so the menu sees the pointer move
  // within the item before the release. The release comes at the item's centre and must choose it
  // without a second press.
  ASSERT_EQ(EmuInjectMouse(item.x, item.y + 3, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(item.x, item.y, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(item.x, item.y, 0), NO_ERROR);
  Sync();
  std::vector<Note> commands = Only(Notes(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, kApplication);
  EXPECT_EQ(commands[0].mp2, Pair(CMDSRC_MENU, TRUE));
}

TEST_F(MenuMouseTest, ClickOutsideDismissesAndDisabledItemsIgnoreClicks) {
  // Disabled before the pull-down opens, so the click further down meets an item that was never
  // enabled while it showed.
  ASSERT_TRUE(WinEnableMenuItem(bar_, kEnum, FALSE));
  HWND actions = Submenu(bar_, kActions);
  Click(ItemCenter(bar_, kActions));
  ASSERT_TRUE(WinIsWindowVisible(actions));
  Click(ItemCenter(actions, kEnum));
  EXPECT_TRUE(WinIsWindowVisible(actions)) << "a disabled item neither closes the menu";
  EXPECT_TRUE(Only(Notes(), WM_COMMAND).empty()) << "nor is chosen";
  // The pointer moving over the items moves the selection.
  POINTL over = ItemCenter(actions, kBrowse);
  ASSERT_EQ(EmuInjectMouse(over.x, over.y, 0), NO_ERROR);
  Sync();
  // The same query as in the first test, but now the pull-down has a selection and the answer
  // comes from there, with no button pressed.
  EXPECT_EQ(SHORT1FROMMR(Send(bar_, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE))), kBrowse);

  Click(POINTL{kFrameX + 200, kFrameY + 100});  // the frame's client area
  EXPECT_FALSE(WinIsWindowVisible(actions));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  EXPECT_EQ(Focus(), frame_);
  std::vector<Note> notes = Notes();
  EXPECT_TRUE(Only(notes, WM_COMMAND).empty());
  // One for the pull-down and one for the bar: a dismissed menu reports its end just as one does
  // that led to a command.
  EXPECT_EQ(Only(notes, WM_MENUEND).size(), 2u);
}

TEST_F(MenuMouseTest, PullDownOpensAboveWhenThereIsNoRoomBelow) {
  LONG cyMenu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  Run([&] {
    // Puts the bottom of the bar's row 10 pels above the bottom of the screen. With kFrameCy 300
    // and cyMenu 20 the frame would go to y = -270, its top edge to 30 and the row's bottom to 10.
    WinSetWindowPos(frame_, NULLHANDLE, kFrameX, 10 - kFrameCy + cyMenu, 0, 0, SWP_MOVE);
  });
  HWND help = Submenu(bar_, kHelp);
  RECTL item = ItemRect(bar_, kHelp);
  ASSERT_EQ(item.yBottom, 10);
  Click(ItemCenter(bar_, kHelp));
  ASSERT_TRUE(WinIsWindowVisible(help));
  SWP swp{};
  WinQueryWindowPos(help, &swp);
  // A window's y is its bottom edge, so equality here means that the pull-down stands directly on
  // top of its item.
  EXPECT_EQ(swp.y, item.yTop);
  EXPECT_EQ(swp.x, item.xLeft);
  // One Esc for the pull-down and one for the bar, so that no menu is left open at the end of the
  // test.
  Key(VK_ESC);
  Key(VK_ESC);
}

TEST_F(MenuMouseTest, PopupMenuChoosesWithTheMouseAndHidesWithEscape) {
  HWND popup = 0;
  Run([&] { popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, kBarMenuId); });
  HWND settings = Submenu(popup, kSettings);
  HWND popupSettings = settings;
  BOOL shown = FALSE;
  Run([&] {
    // PU_POSITIONONITEM shifts the popup until kSettings lies under the point (300, 200), and
    // PU_SELECTITEM selects that item at once. The Right key below depends on this selection to
    // open the right submenu.
    shown = WinPopupMenu(HWND_DESKTOP, frame_, popup, 300, 200, kSettings,
                         PU_POSITIONONITEM | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
  });
  ASSERT_TRUE(shown);
  ASSERT_TRUE(WinIsWindowVisible(popup));
  EXPECT_EQ(WinQueryWindow(popup, QW_OWNER), frame_);
  RECTL item = ItemRect(popup, kSettings);
  EXPECT_TRUE(item.xLeft <= 300 && 300 < item.xRight && item.yBottom <= 200 && 200 < item.yTop)
      << "the item lies under the point";
  // FALSE asks for the selection of the popup alone, without its submenus.
  EXPECT_EQ(SHORT1FROMMR(Send(popup, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE))), kSettings);
  Key(VK_RIGHT);
  ASSERT_TRUE(WinIsWindowVisible(popupSettings));
  Click(ItemCenter(popupSettings, kDebugger));
  EXPECT_FALSE(WinIsWindowVisible(popup));
  std::vector<Note> commands = Only(Notes(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, kDebugger);

  // The popup was hidden by the choice, not destroyed, so the same window can be shown again. This
  // time no item is named, and the keyboard focus goes to the popup until Esc gives it back to the
  // frame.
  Run([&] { shown = WinPopupMenu(HWND_DESKTOP, frame_, popup, 50, 50, 0, PU_KEYBOARD); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(Focus(), popup);
  Key(VK_ESC);
  EXPECT_FALSE(WinIsWindowVisible(popup));
  EXPECT_EQ(Focus(), frame_);

  BOOL refused = TRUE;
  ERRORID error = 0;
  Run([&] {
    refused = WinPopupMenu(HWND_DESKTOP, frame_, frame_, 50, 50, 0, PU_KEYBOARD);
    // The last error belongs to the thread that made the failing call, so it is read in the same
    // Run, and before WinDestroyWindow could replace it.
    error = WinGetLastError(ui_->Hab());
    WinDestroyWindow(popup);
  });
  EXPECT_FALSE(refused) << "a window that is no menu";
  // An ERRORID holds a severity beside the error code. ERRORIDERROR leaves the code alone for the
  // comparison.
  EXPECT_EQ(ERRORIDERROR(error), PMERR_INVALID_HWND);
}

}  // namespace
}  // namespace pm::test::menu
