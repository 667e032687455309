// Focus and activation: the messages of a focus change within and between top-level windows,
// the FC_ flags, and where the focus goes when its window is destroyed.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <vector>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

// Gives each test two top-level windows: top1 with the child a, and top2 with the children b and
// b2. Moving the focus from a to b crosses top-level windows, while b to b2 stays within one.
class Focus : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // windows would be created on a window system that never started.
    if (HasFatalFailure()) return;
    top1 = Make(HWND_DESKTOP, 0, 0, 100, 100);
    a = Make(top1, 0, 0, 10, 10);
    top2 = Make(HWND_DESKTOP, 200, 0, 100, 100);
    b = Make(top2, 0, 0, 10, 10);
    b2 = Make(top2, 20, 0, 10, 10);
  }
  // Leaves out whatever else the windows received, such as position or paint messages, so the
  // tables list only the focus protocol. The order of arrival is kept.
  std::vector<Message> FocusMessages() {
    return Log().Only({WM_ACTIVATE, WM_FOCUSCHANGE, WM_SETFOCUS, WM_SETSELECTION});
  }
  HWND top1, a, top2, b, b2;
};

// Builds the mp2 of WM_FOCUSCHANGE: set goes in the low half and the FC_ flags in the high half.
// Fc(true) is 1, and Fc(true, 2) would be 0x20001.
ULONG_PTR Fc(bool set, USHORT flags = 0) { return ULONG_PTR(MPFROM2SHORT(set, flags)); }

TEST_F(Focus, ChangingTheFocusTellsBothWindowsAndMovesTheActivation) {
  Log().Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
  // Nobody had the focus before, so there is no losing side and the other window is given as 0.
  // The WM_SETSELECTION row gives no mp2, so that parameter is not compared.
  EXPECT_TRUE(SequenceIs(FocusMessages(), {{top1, WM_ACTIVATE, TRUE, top1},
                                           {a, WM_FOCUSCHANGE, 0, Fc(true)},
                                           {a, WM_SETFOCUS, 0, TRUE},
                                           {a, WM_SETSELECTION, TRUE}}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top1);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), top1) << "activation brings to the front";

  Log().Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
  // The losing side comes first and mp1 names the window on the other side. A loser drops its
  // selection before WM_SETFOCUS, while a winner gets WM_SETFOCUS first. The two WM_ACTIVATE
  // messages fall between the halves, old window before new.
  EXPECT_TRUE(SequenceIs(FocusMessages(), {{a, WM_FOCUSCHANGE, b, Fc(false)},
                                           {a, WM_SETSELECTION, FALSE},
                                           {a, WM_SETFOCUS, b, FALSE},
                                           {top1, WM_ACTIVATE, FALSE, top1},
                                           {top2, WM_ACTIVATE, TRUE, top2},
                                           {b, WM_FOCUSCHANGE, a, Fc(true)},
                                           {b, WM_SETFOCUS, a, TRUE},
                                           {b, WM_SETSELECTION, TRUE}}));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), top2);

  Log().Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b2));
  EXPECT_TRUE(SequenceIs(FocusMessages(), {{b, WM_FOCUSCHANGE, b2, Fc(false)},
                                           {b, WM_SETSELECTION, FALSE},
                                           {b, WM_SETFOCUS, b2, FALSE},
                                           {b2, WM_FOCUSCHANGE, b, Fc(true)},
                                           {b2, WM_SETFOCUS, b, TRUE},
                                           {b2, WM_SETSELECTION, TRUE}}))
      << "within one top-level window the activation stays";
  Log().Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b2));
  EXPECT_TRUE(FocusMessages().empty()) << "focusing the focus window again says nothing";
}

TEST_F(Focus, TheFlagsLeaveOutWhatTheyName) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
  Log().Clear();
  // Each flag removes rows from the full sequence: FC_NOSETFOCUS the WM_SETFOCUS to a,
  // FC_NOLOSESELECTION the WM_SETSELECTION to b, FC_NOSETACTIVE both WM_ACTIVATE messages.
  // WM_FOCUSCHANGE still goes to both windows and carries the flags.
  constexpr USHORT fl = FC_NOSETFOCUS | FC_NOLOSESELECTION | FC_NOSETACTIVE;
  ASSERT_TRUE(WinFocusChange(HWND_DESKTOP, a, fl));
  EXPECT_TRUE(SequenceIs(FocusMessages(), {{b, WM_FOCUSCHANGE, a, Fc(false, fl)},
                                           {b, WM_SETFOCUS, a, FALSE},
                                           {a, WM_FOCUSCHANGE, b, Fc(true, fl)},
                                           {a, WM_SETSELECTION, TRUE}}));
  // The focus and the activation now disagree: a has the focus although its top-level window top1
  // is not the active one.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2) << "FC_NOSETACTIVE";
  EXPECT_FALSE(WinFocusChange(HWND_DESKTOP, b, 0x8000));
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
}

TEST_F(Focus, TheFocusToTheDesktopLeavesNobodyWithIt) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
  Log().Clear();
  // Naming the desktop is the way to take the focus from everybody. Only the losing half of the
  // sequence follows, and both queries then answer NULLHANDLE.
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, HWND_DESKTOP));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
  EXPECT_TRUE(SequenceIs(FocusMessages(), {{a, WM_FOCUSCHANGE, 0, Fc(false)},
                                           {a, WM_SETSELECTION, FALSE},
                                           {a, WM_SETFOCUS, 0, FALSE},
                                           {top1, WM_ACTIVATE, FALSE, top1}}));
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, HWND_OBJECT));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(Focus, ADestroyedFocusWindowLeavesTheFocusWithItsParent) {
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
  // The parent top2 was already active through b, so only the focus has to move.
  ASSERT_TRUE(WinDestroyWindow(b));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), top2);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
}

TEST_F(Focus, ADestroyedActiveWindowHandsActivationToItsOwnerOrTheNextWindow) {
  // The new window is owned by top1 but is not its child, so when it is destroyed the activation
  // goes by ownership.
  WindowSpec dialog;
  dialog.owner = top1;
  HWND owned = Make(dialog);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, owned));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owned);
  ASSERT_TRUE(WinDestroyWindow(owned));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top1) << "the owner";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), top1);
  ASSERT_TRUE(WinShowWindow(top2, TRUE));
  ASSERT_TRUE(WinDestroyWindow(top1));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2) << "the next window";
}

TEST_F(Focus, SetActiveWindowActivatesTheTopLevelWindowOfAnyDescendant) {
  Log().Clear();
  // b2 is a child window, yet top2 receives both the activation and the focus. Nothing was active
  // before, so there is a single WM_ACTIVATE and none for a window losing it.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, b2));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), top2);
  EXPECT_EQ(Log().Only({WM_ACTIVATE}).size(), 1u);
  Log().Clear();
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, top2));
  EXPECT_TRUE(FocusMessages().empty()) << "already active";
  // The desktop is refused here, although WinSetFocus accepts it as a way of clearing the focus.
  EXPECT_FALSE(WinSetActiveWindow(HWND_DESKTOP, HWND_DESKTOP));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

}  // namespace
}  // namespace pm::test
