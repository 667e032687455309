// Help requests: F1 pressed in an application window and WM_HELP, found through the help
// table of the window's frame or dialog and its subtable.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include "platform/help/help_fixture.h"

namespace pm::test {
namespace {

using HelpRequests = HelpTest;

// Gives a window the focus, presses F1 or sends WM_HELP, and checks which panel the help instance
// shows and which HM_ notifications reach the application. The windows are made first, then the
// instance, which is then associated with the frame or dialog; only after that does a request have
// help to find. Results of a key press are awaited with WaitFor, while those of a sent message are
// checked at once. The notification log keeps growing through a test, so later checks count on
// from earlier ones.
constexpr ULONG kF1Scan = 0x3B;

// Without a newline find gives npos and substr returns the whole string, so an empty panel text
// has an empty heading and a wait for a heading simply goes on.
std::string Heading(const std::string& panel) {
  return panel.substr(0, panel.find('\n'));
}

TEST_F(HelpRequests, F1OnAControlOfTheSubtableOpensItsPanel) {
  HWND frame = MakeWindow(kMainId);
  HWND browse = MakeWindow(kBrowseId, frame);
  HWND debug = MakeWindow(kDebugId, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  struct Case {
    HWND focus;
    const char* heading;
  } cases[] = {{browse, "Browse"}, {debug, "Debug start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    WinSetFocus(HWND_DESKTOP, c.focus);
    Press(VK_F1, kF1Scan);
    ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == c.heading; }));
    // A control with a subtable entry must be resolved without asking the application.
    EXPECT_TRUE(Notifications(HM_HELPSUBITEM_NOT_FOUND).empty());
    // The next round has to start with no panel on the screen, so that its heading can only come
    // from its own key press.
    ASSERT_TRUE(WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr));
  }
}

TEST_F(HelpRequests, F1OnAnotherControlAsksTheApplicationThenShowsExtendedHelp) {
  HWND frame = MakeWindow(kMainId);
  // 999 has no entry in the subtable, and the same number comes back in mp2 of the notification
  // below.
  HWND other = MakeWindow(999, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, other);
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == "Main window"; }));
  std::vector<Notification> asked = Notifications(HM_HELPSUBITEM_NOT_FOUND);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].hwnd, frame);
  // The USHORT cast keeps the low 16 bits, so a negative constant is not sign-extended over the
  // whole parameter.
  EXPECT_EQ(asked[0].mp1, ULONG_PTR(USHORT(HLPM_WINDOW)));
  // The low half names the window and the high half the control in it: kMainId + (999 << 16).
  EXPECT_EQ(asked[0].mp2, ULONG_PTR(MPFROM2SHORT(kMainId, 999)));

  // An application that answers TRUE has dealt with it: no help is shown.
  ASSERT_TRUE(WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr));
  // Set only now, so that the first request above ran with the default answer and led to extended
  // help.
  answers_[HM_HELPSUBITEM_NOT_FOUND] = TRUE;
  Press(VK_F1, kF1Scan);
  // The notification of the first F1 is still in the log, so the second one makes the count 2.
  ASSERT_TRUE(WaitFor([&] { return Notifications(HM_HELPSUBITEM_NOT_FOUND).size() == 2; }));
  // The wait can end as soon as the notification is logged, before its answer has taken effect.
  // Pumping gives a panel shown by mistake time to appear before the check that there is none.
  Pump();
  EXPECT_EQ(Query(HMQW_COVERPAGE), NULLHANDLE);
}

TEST_F(HelpRequests, F1InAWindowOwnedByTheFrameUsesThatWindowsEntry) {
  HWND frame = MakeWindow(kMainId);
  // The parent is the desktop and the owner is the frame. No association is made for the dialog
  // itself, so its owner is what leads a help request to the instance.
  HWND dialog = MakeWindow(kDialogId, HWND_DESKTOP, frame);
  HWND field = MakeWindow(301, dialog);
  HWND bare = MakeWindow(kBareId, HWND_DESKTOP, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, field);
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == "Application dialog"; }));
  ASSERT_EQ(Notifications(HM_HELPSUBITEM_NOT_FOUND).size(), 1u);
  // The question goes to the window whose entry was used, not to the frame that carries the
  // association.
  EXPECT_EQ(Notifications(HM_HELPSUBITEM_NOT_FOUND)[0].hwnd, dialog);

  // The window itself has the focus: its extended help, without asking the application.
  ASSERT_TRUE(WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr));
  WinSetFocus(HWND_DESKTOP, dialog);
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == "Application dialog"; }));
  // Still the one notification from the field above; a second would mean the application was asked
  // about the dialog itself.
  EXPECT_EQ(Notifications(HM_HELPSUBITEM_NOT_FOUND).size(), 1u);

  // A window whose entry has no extended help panel is told so.
  ASSERT_TRUE(WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr));
  WinSetFocus(HWND_DESKTOP, bare);
  Press(VK_F1, kF1Scan);
  // No panel will open here, so the notification is the only event to wait for.
  ASSERT_TRUE(WaitFor([&] { return !Notifications(HM_EXT_HELP_UNDEFINED).empty(); }));
  EXPECT_EQ(Notifications(HM_EXT_HELP_UNDEFINED)[0].hwnd, bare);
  EXPECT_EQ(Query(HMQW_COVERPAGE), NULLHANDLE);
}

TEST_F(HelpRequests, AWindowWithoutAnEntryIsAnErrorAndOneWithoutAnInstanceIsNotHelped) {
  HWND frame = MakeWindow(kMainId);
  // Owned by the frame, so the instance is found, but 555 is not in its help table. That makes it
  // an error instead of a request without help.
  HWND stranger = MakeWindow(555, HWND_DESKTOP, frame);
  // It shares the frame's id, which has a table entry, but has neither an owner nor an
  // association. The id alone must not bring it help.
  HWND alone = MakeWindow(kMainId);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, stranger);
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return !Notifications(HM_ERROR).empty(); }));
  EXPECT_EQ(Notifications(HM_ERROR)[0].hwnd, stranger);
  EXPECT_EQ(Notifications(HM_ERROR)[0].mp1, HMERR_HELPITEM_NOT_FOUND);

  // The parameters of an F1 key message built by hand: flags, repeat count 1 and scan code in the
  // first, no character and the virtual key in the second. Sending the message directly gives
  // access to its result, and FALSE means that nobody processed the key.
  MPARAM f1 = MPFROMSH2CH(KC_VIRTUALKEY, 1, kF1Scan), f1Key = MPFROM2SHORT(0, VK_F1);
  WinSetFocus(HWND_DESKTOP, alone);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(alone, WM_CHAR, f1, f1Key)), ULONG(FALSE));
  EXPECT_EQ(Query(HMQW_COVERPAGE), NULLHANDLE);
}

TEST_F(HelpRequests, WmHelpFromAMenuItemOrAHelpButtonIsAHelpRequest) {
  HWND frame = MakeWindow(kMainId);
  HWND browse = MakeWindow(kBrowseId, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  // A help item of the action bar names itself: its subtable entry.
  WinSendMsg(frame, WM_HELP, MPFROMSHORT(kDebugId), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(Heading(ShownPanel()), "Debug start");
  // A help push button asks for the window with the focus.
  WinSetFocus(HWND_DESKTOP, browse);
  // The id 99 plays no part in the outcome: the focus is on browse, so its panel must replace the
  // one shown for the menu item.
  WinSendMsg(frame, WM_HELP, MPFROMSHORT(99), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  EXPECT_EQ(Heading(ShownPanel()), "Browse");
}

// This dialog has its own procedure, so it must add the help notifications to the shared log
// itself for Notifications to find them. Each message still goes on to WinDefDlgProc, whose answer
// leaves the default handling in force.
MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= HM_ERROR && msg <= HM_INFORM)
    HelpTest::notes_.push_back({hwnd, msg, ULONG_PTR(mp1), ULONG_PTR(mp2)});
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// A dialog made by the dialog manager, with real controls: a push button of the subtable and an
// entry field without an entry.
TEST_F(HelpRequests, F1InADialogAsksForTheControlWithTheFocus) {
  // The first item is the dialog frame, and its child count of 2 covers the button and the entry
  // field that follow.
  const EMUDLGITEM items[] = {
      {WC_FRAME, "Main", WS_VISIBLE, 20, 20, 200, 80, kMainId, 2, FCF_TITLEBAR | FCF_DLGBORDER,
       nullptr, nullptr},
      {WC_BUTTON, "Browse", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 50, 60, 14, kBrowseId, 0,
       0, nullptr, nullptr},
      {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 30, 100, 10, 999, 0, 0, nullptr,
       nullptr},
  };
  // The count of 3 includes the frame item as well as its two controls.
  const EMUDLGTEMPLATE tmpl = {kMainId, 3, items};
  HWND dialog = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, dialog));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kBrowseId));
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == "Browse"; }));
  EXPECT_TRUE(Notifications(HM_HELPSUBITEM_NOT_FOUND).empty());

  ASSERT_TRUE(WinSendMsg(instance_, HM_DISMISS_WINDOW, nullptr, nullptr));
  // The entry field has no subtable entry, so the dialog is asked once and its extended help
  // follows, as for plain windows.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, 999));
  Press(VK_F1, kF1Scan);
  ASSERT_TRUE(WaitFor([&] { return Heading(ShownPanel()) == "Main window"; }));
  std::vector<Notification> asked = Notifications(HM_HELPSUBITEM_NOT_FOUND);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].hwnd, dialog);
  EXPECT_EQ(asked[0].mp2, ULONG_PTR(MPFROM2SHORT(kMainId, 999)));
  WinDestroyWindow(dialog);
}

}  // namespace
}  // namespace pm::test
