// The keys with which PM switches between programs whatever has the focus: Alt+Esc to the next
// top-level window, Alt+F6 to the next window of the same program, Ctrl+Esc to the Window List
// of the switch list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;

HWND TopLevelTitled(const std::string& title) {
  HWND found = 0;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h; !found && (h = WinGetNextWindow(e));) {
    char text[64] = {};
    WinQueryWindowText(h, sizeof text, text);
    if (title == text && WinIsWindowVisible(h)) found = h;
  }
  WinEndEnumWindows(e);
  return found;
}

// Waits until the Window List is up with the focus in its list box, and returns the list box.
HWND WaitForWindowList(HWND* frame) {
  HWND box = 0;
  WaitUntil([&] {
    *frame = TopLevelTitled("Window List");
    box = WinQueryFocus(HWND_DESKTOP);
    char name[8] = {};
    return *frame && WinIsChild(box, *frame) && WinQueryClassName(box, sizeof name, name) &&
           std::string(name) == "#7";
  });
  return box;
}

bool EscReached(const std::vector<Logged>& chars) {
  for (const Logged& m : chars)
    if ((SHORT1FROMMP(m.mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(m.mp2) == VK_ESC) return true;
  return false;
}

TEST_F(FrameTest, AltEscActivatesTheNextWindowAndSendsTheActiveOneBack) {
  HWND clientA = 0, clientC = 0;
  HWND a = MakeFrame(kFlags, 100, 100, 300, 200, WS_VISIBLE, &clientA, "A");
  HWND b = MakeFrame(kFlags, 150, 150, 300, 200, WS_VISIBLE, nullptr, "B");
  HWND c = MakeFrame(kFlags, 200, 200, 300, 200, WS_VISIBLE, &clientC, "C");
  // A dialog that B owns goes back with B and comes forward with it.
  HWND dialog = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 600, 400, 150, 100, WS_VISIBLE, nullptr,
                          "B's dialog");
  Run([&] {
    WinSetOwner(dialog, b);
    WinSetActiveWindow(HWND_DESKTOP, c);
  });
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), c);
  struct Step {
    const char* what;
    HWND active;
    HWND bottom;
  } steps[] = {
      {"from C to B's dialog, in front of B", dialog, c},
      {"B goes back with its dialog; A is next", a, b},
      {"C comes round again", c, a},
  };
  for (const Step& step : steps) {
    Key(VK_ESC, 0, {VK_ALT});
    Pump();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), step.active) << step.what;
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), step.bottom) << step.what;
  }
  EXPECT_EQ(WinQueryWindow(b, QW_PREV), dialog) << "the dialog stays in front of its owner";
  EXPECT_FALSE(EscReached(Received(clientA, WM_CHAR)));
  EXPECT_FALSE(EscReached(Received(clientC, WM_CHAR))) << "the key is PM's, not the program's";
}

// A program's modeless dialogs, owned by its main window, are reached from the keyboard: Alt+F6
// comes round to each window of the active program in turn and to no other program's.
TEST_F(FrameTest, AltF6ActivatesTheNextWindowOfTheActiveProgramInTurn) {
  HWND mainClient = 0;
  HWND main = MakeFrame(kFlags, 100, 100, 300, 200, WS_VISIBLE, &mainClient, "Main");
  HWND other = MakeFrame(kFlags, 120, 120, 300, 200, WS_VISIBLE, nullptr, "Other");
  HWND first = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 500, 400, 150, 100, WS_VISIBLE, nullptr,
                         "First dialog");
  HWND second = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 520, 380, 150, 100, WS_VISIBLE, nullptr,
                          "Second dialog");
  HWND hidden = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 540, 360, 150, 100, 0, nullptr, "Hidden");
  Run([&] {
    WinSetOwner(first, main);
    WinSetOwner(second, main);
    WinSetOwner(hidden, main);
    WinSetActiveWindow(HWND_DESKTOP, main);
  });
  Pump();
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main);
  std::vector<HWND> seen;
  for (int i = 0; i < 6; ++i) {
    Key(VK_F6, 0, {VK_ALT});
    Pump();
    seen.push_back(WinQueryActiveWindow(HWND_DESKTOP));
  }
  for (HWND w : {main, first, second})
    EXPECT_EQ(std::count(seen.begin(), seen.end(), w), 2) << "each window twice in six presses";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), other), 0) << "another program's window";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), hidden), 0) << "a hidden window";
  EXPECT_NE(seen[0], main);
  for (const Logged& m : Received(mainClient, WM_CHAR))
    EXPECT_FALSE((SHORT1FROMMP(m.mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(m.mp2) == VK_F6)
        << "the key is PM's, not the program's";
}

TEST_F(FrameTest, CtrlEscOpensTheWindowListToSwitchFrom) {
  HWND alpha = MakeFrame(kFlags, 100, 100, 300, 200, WS_VISIBLE, nullptr, "Alpha");
  HWND beta = MakeFrame(kFlags, 150, 150, 300, 200, WS_VISIBLE, nullptr, "Beta");
  Run([&] { WinSetActiveWindow(HWND_DESKTOP, beta); });
  Run([&] { WinSendMsg(alpha, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr); });

  Key(VK_ESC, 0, {VK_CTRL});
  HWND list = 0;
  HWND box = WaitForWindowList(&list);
  ASSERT_TRUE(box) << "no Window List with the focus in its list";
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), list);
  std::vector<std::string> items;
  SHORT count = SHORT(SHORT1FROMMR(WinSendMsg(box, LM_QUERYITEMCOUNT, nullptr, nullptr)));
  for (SHORT i = 0; i < count; ++i) {
    char text[64] = {};
    WinSendMsg(box, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), text);
    items.push_back(text);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(WinSendMsg(box, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))), 1)
      << "the active program is selected";

  // Up to Alpha and Enter: the minimized program is restored and active, the list gone.
  Key(VK_UP);
  Key(VK_NEWLINE);
  Pump();
  EXPECT_TRUE(WaitUntil([&] { return WinQueryActiveWindow(HWND_DESKTOP) == alpha; }));
  EXPECT_FALSE(WinQueryWindowULong(alpha, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(0, list); }));

  // Esc closes it without a switch.
  Key(VK_ESC, 0, {VK_CTRL});
  ASSERT_TRUE(WaitForWindowList(&list));
  Key(VK_ESC);
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(0, list); }));
}

}  // namespace
}  // namespace pm::test
