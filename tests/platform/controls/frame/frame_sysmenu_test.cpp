// The system menu: PM's items with their mnemonics and the states that the frame gives them,
// opened with Alt+Space, Shift+Esc or a click, its commands performed by the frame; the system
// keys (Alt+F4 ...), which respect disabled items; and closing, which goes to the client or,
// without one, ends the message loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// The tests build frames with MakeFrame, act on them through keys, clicks or messages, and judge
// the outcome by the menu's item attributes, the frame's style bits and the messages recorded for
// the client. Input goes through Key, Click or WinPostMsg and is followed by Pump before results
// are read; the pull-down's opening is additionally polled with WaitUntil. Received returns what
// has gathered since the start of the test, so later checks count earlier messages too. The mouse
// positions are worked out for a frame at (100, 100) of 300 by 200, and change with its place,
// size or border.
constexpr ULONG kSizable = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;

// The system menu in the frame is a bar with the single item SC_SYSMENU, and the pull-down with
// the commands hangs from that item. The result is 0 if the item can't be queried.
HWND SubmenuOf(HWND frame) {
  MENUITEM mi{};
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  if (!WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), &mi)) return 0;
  return mi.hwndSubMenu;
}

// The query is masked with MIA_DISABLED, so a zero answer means enabled. TRUE searches submenus as
// well, which lets callers pass the system menu itself and still reach the items of its pull-down.
bool Enabled(HWND menu, USHORT id) {
  return !LONGFROMMR(
      WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMLONG(MIA_DISABLED)));
}

// Zero means a normal frame. Both bits are kept, so comparing with one of them also proves that
// the other is clear.
ULONG StateOf(HWND frame) {
  return WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED);
}

TEST_F(FrameTest, SystemMenuHoldsPMsItems) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  HWND sub = SubmenuOf(frame);
  ASSERT_NE(sub, NULLHANDLE);
  struct Item {
    USHORT id;
    const char* text;
  };
  // Listed from top to bottom. Id 0 marks the separator, for which only the style is checked.
  const std::vector<Item> want = {
      {SC_RESTORE, "~Restore\tAlt+F5"},
      {SC_MOVE, "~Move\tAlt+F7"},
      {SC_SIZE, "~Size\tAlt+F8"},
      {SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
      {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"},
      {SC_HIDE, "~Hide\tAlt+F11"},
      {0, ""},
      {SC_CLOSE, "~Close\tAlt+F4"},
  };
  // An assertion, not an expectation, because the loop below asks for an item at each of these
  // positions.
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(sub, MM_QUERYITEMCOUNT, nullptr, nullptr)), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("position " + std::to_string(i));
    MENUITEM mi{};
    // MM_QUERYITEM takes an id, so the position is turned into one first. This works for the
    // separator too, whatever its id is.
    USHORT id = SHORT1FROMMR(WinSendMsg(sub, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr));
    ASSERT_TRUE(WinSendMsg(sub, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi));
    if (!want[i].id) {
      EXPECT_TRUE(mi.afStyle & MIS_SEPARATOR);
      continue;
    }
    EXPECT_EQ(id, want[i].id);
    // With this style the menu sends the choice as WM_SYSCOMMAND; without it, it would arrive as
    // WM_COMMAND, like an action bar item.
    EXPECT_TRUE(mi.afStyle & MIS_SYSCOMMAND);
    char text[64] = {};
    WinSendMsg(sub, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), text);
    EXPECT_STREQ(text, want[i].text);
  }
}

TEST_F(FrameTest, SystemMenuEnablesWhatTheFrameCanDo) {
  struct Case {
    const char* name;
    ULONG fcf;
    std::vector<USHORT> enabled, disabled;
  };
  // Restore is disabled throughout because new frames are in the normal state. Size depends on the
  // sizing border, and minimize, maximize and hide each on their own button: the last case has
  // FCF_MAXBUTTON alone, so Maximize is enabled and Minimize is not. That case also expects Move
  // without a title bar.
  const Case cases[] = {
      {"sizable with buttons",
       kSizable,
       {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE},
       {SC_RESTORE, SC_HIDE}},
      {"dialog border",
       FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
       {SC_MOVE, SC_CLOSE},
       {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_HIDE}},
      {"hide button",
       FCF_SYSMENU | FCF_HIDEBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER,
       {SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_HIDE, SC_CLOSE},
       {SC_RESTORE, SC_MINIMIZE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND frame = MakeFrame(c.fcf, 100, 100, 300, 200);
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    for (USHORT id : c.enabled) EXPECT_TRUE(Enabled(sysmenu, id)) << std::hex << id;
    for (USHORT id : c.disabled) EXPECT_FALSE(Enabled(sysmenu, id)) << std::hex << id;
    Run([&] { WinDestroyWindow(frame); });
  }
}

TEST_F(FrameTest, AltSpaceOpensTheSystemMenuAndCloseClosesTheFrame) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  HWND sub = SubmenuOf(frame);
  Key(VK_SPACE, ' ', {VK_ALT});
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return WinIsWindowVisible(sub); }));
  // Esc closes the pull-down, a second Esc leaves the menu and gives the focus back.
  Key(VK_ESC);
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindowVisible(sub); }));
  Key(VK_ESC);
  Pump();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  // Shows that opening and leaving the menu closed nothing, so the WM_CLOSE awaited at the end can
  // only come from the mnemonic.
  EXPECT_TRUE(Received(client, WM_CLOSE).empty());

  Key(VK_ESC, 0, {VK_SHIFT});
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return WinIsWindowVisible(sub); }));
  // With the pull-down open, the mnemonic of ~Close works without Alt.
  Key(0, 'c');
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return !Received(client, WM_CLOSE).empty(); }));
}

TEST_F(FrameTest, SystemMenuItemsChosenWithTheMouse) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  HWND sub = SubmenuOf(frame);
  // The system menu's button at the left of the title row.
  Click({114, 286});
  Pump();
  ASSERT_TRUE(WaitUntil([&] { return WinIsWindowVisible(sub); }));
  RECTL item{};
  ASSERT_TRUE(WinSendMsg(sub, MM_QUERYITEMRECT, MPFROM2SHORT(SC_MAXIMIZE, FALSE), &item));
  // The middle of the item, in the pull-down's own coordinates; Click takes screen coordinates,
  // hence the mapping below.
  POINTL at{(item.xLeft + item.xRight) / 2, (item.yBottom + item.yTop) / 2};
  WinMapWindowPoints(sub, HWND_DESKTOP, &at, 1);
  Click(at);
  Pump();
  EXPECT_EQ(StateOf(frame), ULONG(WS_MAXIMIZED));
}

TEST_F(FrameTest, ADoubleClickOnTheSystemMenuChoosesClose) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  HWND sub = SubmenuOf(frame);
  // The frame's top is at y 300; less the border of 4 and half of the 20 pel title row, that gives
  // 286.
  DoubleClick({114, 286});
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return !Received(client, WM_CLOSE).empty(); }));
  // A single click here opens the pull-down, so the double click must not leave it standing open.
  EXPECT_FALSE(WinIsWindowVisible(sub));
}

TEST_F(FrameTest, AltSpaceOpensTheSystemMenuAtOnceAfterEscFromAMouseOpenedOne) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  HWND sub = SubmenuOf(frame);
  // Gives the focus a known place to return to, which the last check relies on.
  Run([&] { WinSetFocus(HWND_DESKTOP, client); });
  Click({114, 286});
  Pump();
  ASSERT_TRUE(WaitUntil([&] { return WinIsWindowVisible(sub); }));
  // Just one Esc, unlike the two that leave a menu opened from the keyboard. If the menu still
  // held on to its mode, the next Alt+Space could be spent on ending it.
  Key(VK_ESC);
  Pump();
  ASSERT_TRUE(WaitUntil([&] { return !WinIsWindowVisible(sub); }));
  Key(VK_SPACE, ' ', {VK_ALT});
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return WinIsWindowVisible(sub); }))
      << "the first Alt+Space after the Esc opens the system menu";
  // The first Esc closes the pull-down, the second leaves the bar; only then is the focus back in
  // the client.
  Key(VK_ESC);
  Key(VK_ESC);
  Pump();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(FrameTest, SystemKeysDoWhatTheirItemsDo) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  Key(VK_F10, 0, {VK_ALT});
  Pump();
  EXPECT_EQ(StateOf(frame), ULONG(WS_MAXIMIZED));
  // Restoring before minimizing matters: a frame minimized while maximized would go back to
  // maximized on the next Alt+F5, not to 0.
  Key(VK_F5, 0, {VK_ALT});
  Pump();
  EXPECT_EQ(StateOf(frame), 0u);
  Key(VK_F9, 0, {VK_ALT});
  Pump();
  EXPECT_EQ(StateOf(frame), ULONG(WS_MINIMIZED));
  Key(VK_F5, 0, {VK_ALT});
  Pump();
  EXPECT_EQ(StateOf(frame), 0u);
  // Hide is disabled in the system menu of a frame without a hide button.
  Key(VK_F11, 0, {VK_ALT});
  Pump();
  EXPECT_TRUE(WinIsWindowVisible(frame));

  Key(VK_F4, 0, {VK_ALT});
  Pump();
  EXPECT_EQ(Received(client, WM_CLOSE).size(), 1u);
  Run([&] {
    // The second parameter holds the mask, then the value; a value of 0 under the same mask would
    // enable the item again.
    WinSendMsg(WinWindowFromID(frame, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  });
  Key(VK_F4, 0, {VK_ALT});
  Pump();
  // Still 1, from the first Alt+F4; the second added nothing.
  EXPECT_EQ(Received(client, WM_CLOSE).size(), 1u);
}

TEST_F(FrameTest, ASystemKeyWhoseItemIsDisabledGoesNoFurtherThanItsFrame) {
  HWND ownerClient = 0, ownedClient = 0;
  HWND owner = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &ownerClient, "Owner");
  HWND owned =
      MakeFrame(FCF_TITLEBAR | FCF_SYSMENU, 150, 150, 200, 100, WS_VISIBLE, &ownedClient, "Owned");
  Run([&] {
    WinSetOwner(owned, owner);
    WinSendMsg(WinWindowFromID(owned, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    // The keys must start in the owned frame, or they would reach the owner directly and prove
    // nothing about travelling up.
    WinSetActiveWindow(HWND_DESKTOP, owned);
  });
  Pump();
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owned);
  // Close is disabled; a frame without a minimize button has Minimize disabled. Neither key
  // reaches the owner, whose items are enabled.
  Key(VK_F4, 0, {VK_ALT});
  Key(VK_F9, 0, {VK_ALT});
  Pump();
  EXPECT_TRUE(Received(ownedClient, WM_CLOSE).empty());
  EXPECT_TRUE(Received(ownerClient, WM_CLOSE).empty());
  // A stray Alt+F9 would show here as WS_MINIMIZED, since the owner has a minimize button.
  EXPECT_EQ(StateOf(owner), 0u);
  EXPECT_EQ(StateOf(owned), 0u);
}

// A modal dialog disables its owner; the keys the dialog does not use travel up to the owner's
// frame, which, disabled, must not open its action bar, choose its items or close.
TEST_F(FrameTest, ADisabledFrameTakesNoKeysThatTravelUpToIt) {
  HWND ownerClient = 0, ownedClient = 0;
  HWND owner =
      MakeFrame(kSizable | FCF_MENU, 100, 100, 300, 200, WS_VISIBLE, &ownerClient, "Owner");
  HWND owned = MakeFrame(FCF_TITLEBAR, 150, 150, 200, 100, WS_VISIBLE, &ownedClient, "Owned");
  HWND menu = WinWindowFromID(owner, FID_MENU);
  Run([&] {
    WinSetOwner(owned, owner);
    WinEnableWindow(owner, FALSE);
    WinSetActiveWindow(HWND_DESKTOP, owned);
  });
  Pump();
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owned);
  Key(VK_F10);
  Pump();
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), menu) << "F10";
  Key(VK_ALT);
  Pump();
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), menu) << "Alt";
  Key(0, 'e', {VK_ALT});
  Key(VK_F4, 0, {VK_ALT});
  Key(VK_F9, 0, {VK_ALT});
  Pump();
  EXPECT_TRUE(Received(ownerClient, WM_COMMAND).empty()) << "Alt+E";
  EXPECT_TRUE(Received(ownerClient, WM_CLOSE).empty()) << "Alt+F4";
  EXPECT_EQ(StateOf(owner), 0u) << "Alt+F9";
  EXPECT_TRUE(WinIsWindowVisible(owner));
  // Enabled again, the owner takes them as before.
  Run([&] { WinEnableWindow(owner, TRUE); });
  // The counterpart to the checks above: the same key from the same active window now yields a
  // command, so the earlier silence was due to the disabled state.
  Key(0, 'e', {VK_ALT});
  Pump();
  EXPECT_EQ(Received(ownerClient, WM_COMMAND).size(), 1u);
}

TEST_F(FrameTest, ActionBarIsReachedFromTheKeyboard) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable | FCF_MENU, 100, 100, 300, 200, WS_VISIBLE, &client);
  HWND menu = WinWindowFromID(frame, FID_MENU);
  // Collects the ids of all commands so far, so each expected list below repeats the earlier ones
  // and adds one.
  auto commands = [&] {
    std::vector<USHORT> ids;
    for (const Logged& l : Received(client, WM_COMMAND)) ids.push_back(SHORT1FROMMP(l.mp1));
    return ids;
  };
  // Alt with an item's mnemonic chooses it; the command reaches the client through the frame.
  Key(0, 'e', {VK_ALT});
  Pump();
  EXPECT_EQ(commands(), std::vector<USHORT>{kMenuItemEdit});
  // Alt alone, and F10, select the action bar; the arrows and Enter do the rest.
  Key(VK_ALT);
  Pump();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), menu);
  // Selection starts at the first item, File, so one step right reaches Edit. After F10 below,
  // Enter comes without an arrow and therefore chooses File.
  Key(VK_RIGHT);
  Key(VK_ENTER);
  Pump();
  EXPECT_EQ(commands(), (std::vector<USHORT>{kMenuItemEdit, kMenuItemEdit}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  Key(VK_F10);
  Pump();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), menu);
  Key(VK_ENTER);
  Pump();
  EXPECT_EQ(commands(), (std::vector<USHORT>{kMenuItemEdit, kMenuItemEdit, kMenuItemFile}));
}

TEST_F(FrameTest, CloseGoesToTheClientOrEndsTheLoop) {
  HWND client = 0;
  HWND withClient = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  WinPostMsg(withClient, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  EXPECT_EQ(Received(client, WM_CLOSE).size(), 1u);
  // Posted straight to the frame, without the system command, it is passed on to the client all
  // the same.
  WinPostMsg(withClient, WM_CLOSE, nullptr, nullptr);
  Pump();
  EXPECT_EQ(Received(client, WM_CLOSE).size(), 2u);
  // Two closes with a client present ended no loop, so the single quit counted at the end belongs
  // to the frame without one.
  EXPECT_EQ(QuitCount(), 0);

  HWND alone = 0;
  Run([&] {
    // Made directly from WC_FRAME, the window has frame controls but no FID_CLIENT child. The
    // zeros name no resources, which these flags don't need.
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    alone = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Alone", WS_VISIBLE, 10, 10, 100, 100,
                            NULLHANDLE, HWND_TOP, 1, &data, nullptr);
  });
  WinPostMsg(alone, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  EXPECT_EQ(QuitCount(), 1);
}

}  // namespace
}  // namespace pm::test
