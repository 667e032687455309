// The modal loop: what WinProcessDlg does to the owner, how a dialog ends (WinDismissDlg,
// WM_COMMAND, WM_CLOSE, SC_CLOSE, WM_QUIT) and what its frame words say meanwhile.
#include <atomic>

#include "platform/dialogs/dialog_fixture.h"
#include "platform/dialogs/test_templates.h"
#include "support/wait.h"

namespace pm::test {
namespace {

using ModalTest = DialogTest;

// Keeps every command from ending the dialog, as the main dialog of a program does.
MRESULT EXPENTRY KeepCommandsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Returning here without WinDefDlgProc is what keeps the dialog up: the default procedure would
  // dismiss it with the command's id.
  if (msg == WM_COMMAND) return nullptr;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Ends the dialog while it is still being loaded, since WM_INITDLG arrives inside WinLoadDlg,
// before WinProcessDlg is called. The 77 has to survive until the loop asks for its result.
MRESULT EXPENTRY DismissAtInitProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinDismissDlg(hwnd, 77);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(ModalTest, TheOwnerAndItsFrameAreDisabledWhileTheDialogRuns) {
  HWND top = 0, owner = 0, disabledBefore = 0;
  Ui().Run([&] {
    FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR | FCF_SIZEBORDER, 0, 0};
    top = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 100, 100, 400, 300, 0,
                          HWND_TOP, 1, &fcd, nullptr);
    owner = WinCreateWindow(top, WC_BUTTON, "Owner button", WS_VISIBLE, 10, 10, 120, 30, top,
                            HWND_TOP, 2, nullptr, nullptr);
    // Disabled before the dialog starts and outside the owner's chain, so it shows whether the
    // dialog's end enables more than the dialog disabled.
    disabledBefore = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Other", WS_VISIBLE | WS_DISABLED, 600,
                                     100, 200, 100, 0, HWND_TOP, 3, &fcd, nullptr);
    // Gives the owner the focus first, so that the return of the focus can be checked after the
    // dialog has gone.
    WinSetFocus(HWND_DESKTOP, owner);
  });
  ASSERT_TRUE(top && owner && disabledBefore);
  // The modal loop keeps the dialog thread busy until the dialog ends. So the call is only started
  // here; this thread plays the user and collects the return value later through Result().
  Ui().Start([&] { return WinDlgBox(HWND_DESKTOP, owner, nullptr, 0, kPlainDialog, nullptr); });
  HWND dlg = WaitForTopLevel("Plain");
  ASSERT_TRUE(dlg);
  // Keys go to the window with the focus, so nothing is pressed until the dialog has it.
  ASSERT_TRUE(FocusBecomes(WinWindowFromID(dlg, kFirst)));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
  EXPECT_FALSE(WinIsWindowEnabled(owner));
  EXPECT_FALSE(WinIsWindowEnabled(top));
  EXPECT_TRUE(WinQueryWindowUShort(dlg, QWS_FLAGS) & FF_OWNERDISABLED);
  // A click on the disabled owner does nothing to the dialog.
  Click(owner);
  // An empty job on the dialog thread. Run returns once the job has run there, which gives the
  // thread a turn after the click before the focus is checked. It also shows that the modal loop
  // still serves such jobs.
  Ui().Run([] {});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, kFirst));

  Press(VK_ESC);
  // Result() waits for WinDlgBox to return, so the checks below see the state after the dialog's
  // end.
  EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL));
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  EXPECT_TRUE(WinIsWindowEnabled(top));
  EXPECT_FALSE(WinIsWindowEnabled(disabledBefore)) << "only what the dialog disabled comes back";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), owner) << "the focus goes back where it was";
  EXPECT_FALSE(WinIsWindow(0, dlg)) << "WinDlgBox destroys the dialog";
}

TEST_F(ModalTest, TheFrameWordsTellTheResultAndTheLoopCanRunAgain) {
  HWND dlg = 0;
  Ui().Run(
      [&] { dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kPlainDialog, nullptr); });
  ASSERT_TRUE(dlg);
  // The same window goes through the loop twice. The second pass would fail if the dismissed flag,
  // the old result or the hidden state of the first pass got in its way.
  for (USHORT result : {USHORT(1234), USHORT(kSecond)}) {
    Ui().Start([&] { return WinProcessDlg(dlg); });
    // The dialog is hidden before each pass, so its becoming visible is the sign that
    // WinProcessDlg has taken over and may be ended from here.
    ASSERT_TRUE(WaitUntil([&] { return WinIsWindowVisible(dlg); }));
    EXPECT_FALSE(WinQueryWindowUShort(dlg, QWS_FLAGS) & FF_DLGDISMISSED);
    // Another thread may end the loop.
    EXPECT_TRUE(WinDismissDlg(dlg, result));
    EXPECT_EQ(Ui().Result(), ULONG(result));
    EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_RESULT), result);
    EXPECT_FALSE(WinQueryWindowUShort(dlg, QWS_FLAGS) & FF_DLGDISMISSED) << "ready to run again";
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << "dismissing hides";
    EXPECT_TRUE(WinIsWindow(0, dlg)) << "but does not destroy";
  }
  // WinProcessDlg leaves the window alive, unlike WinDlgBox, so the test destroys it, on the
  // thread that created it.
  Ui().Run([&] { WinDestroyWindow(dlg); });
}

TEST_F(ModalTest, ADialogDismissedInInitDlgEndsAtOnceUnseen) {
  // Atomic because the dialog thread writes it and the test thread reads it.
  std::atomic<bool> shown{false};
  Ui().Start([&] {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DismissAtInitProc, 0, kPlainDialog, nullptr);
    ULONG result = WinProcessDlg(dlg);
    // Has to be read before WinDestroyWindow, while the handle still names a window.
    shown = WinIsWindowVisible(dlg);
    WinDestroyWindow(dlg);
    return result;
  });
  EXPECT_EQ(Ui().Result(), 77u);
  EXPECT_FALSE(shown);
}

// KeepCommandsProc swallows WM_COMMAND, so a close that was merely turned into a command would
// leave the dialog running. DID_CANCEL has to come by another way.
TEST_F(ModalTest, CloseAndSystemCloseCancelWhateverTheProcedureDoesWithCommands) {
  struct Case {
    const char* what;
    ULONG msg;
    MPARAM mp1;
  } cases[] = {
      {"WM_CLOSE", WM_CLOSE, nullptr},
      {"SC_CLOSE", WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE)},
  };
  for (const Case& c : cases) {
    Ui().Start([] {
      return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, KeepCommandsProc, 0, kPlainDialog, nullptr);
    });
    HWND dlg = WaitForTopLevel("Plain");
    ASSERT_TRUE(dlg);
    // Enter and Esc arrive as commands, which this procedure keeps.
    Press(VK_ESC);
    Press(VK_NEWLINE);
    // Lets the dialog thread take its turn after the two keys; the dialog must still be there
    // afterwards.
    Ui().Run([] {});
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << c.what;
    // WM_SYSCOMMAND takes the command from mp1 and its source from mp2. WM_CLOSE needs neither, so
    // both cases can share the call.
    WinPostMsg(dlg, c.msg, c.mp1, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL)) << c.what;
  }
}

TEST_F(ModalTest, WmQuitEndsTheLoopAndIsKeptForTheCaller) {
  std::atomic<bool> quitKept{false};
  // The peek belongs in the same job as the dialog: WinPeekMsg looks into the queue of the calling
  // thread, and it must run straight after the loop has ended.
  Ui().Start([&] {
    ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kPlainDialog, nullptr);
    QMSG qmsg;
    // The filter runs from WM_QUIT to WM_QUIT, so other waiting messages do not count. PM_NOREMOVE
    // leaves the message in the queue.
    quitKept = WinPeekMsg(Ui().Hab(), &qmsg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    return result;
  });
  HWND dlg = WaitForTopLevel("Plain");
  ASSERT_TRUE(dlg);
  // The message goes to the queue and not to a window, so the dialog's own window word is asked
  // for the queue that its loop reads.
  HMQ hmq = HMQ(WinQueryWindowULong(dlg, QWL_HMQ));
  ASSERT_TRUE(WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr));
  EXPECT_EQ(Ui().Result(), ULONG(DID_ERROR));
  EXPECT_TRUE(quitKept);
}

// Destroys the window from inside its own modal loop, without WinDismissDlg, so the loop has to
// notice that its dialog is gone.
MRESULT EXPENTRY DestroyOnCommandProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    WinDestroyWindow(hwnd);
    // The window no longer exists here, so the message must not go on to WinDefDlgProc.
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(ModalTest, ADialogDestroyedInItsLoopEndsItAndFreesTheOwner) {
  HWND owner = 0;
  Ui().Run([&] {
    FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR, 0, 0};
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 0, 0, 300, 200, 0,
                            HWND_TOP, 1, &fcd, nullptr);
  });
  Ui().Start([&] {
    // Loading and running are separate calls here because the procedure, not the caller, destroys
    // the dialog.
    HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, DestroyOnCommandProc, 0, kPlainDialog, nullptr);
    return WinProcessDlg(dlg);
  });
  HWND dlg = WaitForTopLevel("Plain");
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(WinIsWindowEnabled(owner));
  // Enter reaches the procedure as WM_COMMAND, which destroys the dialog.
  Press(VK_NEWLINE);
  EXPECT_EQ(Ui().Result(), ULONG(DID_ERROR));
  EXPECT_FALSE(WinIsWindow(0, dlg));
  // The owner has to be enabled on this path too, though nobody dismissed the dialog. Otherwise it
  // would stay dead to input.
  EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(ModalTest, BadCallsAreRefused) {
  EXPECT_EQ(WinProcessDlg(HWND(0x12345678)), ULONG(DID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinDismissDlg(HWND(0x12345678), 1));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  // The desktop is a real window but no dialog, and gets the same error as a handle that names
  // nothing.
  EXPECT_FALSE(WinDismissDlg(HWND_DESKTOP, 1));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);

  // A frame that is no dialog has no loop to run.
  FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR, 0, 0};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", 0, 0, 0, 100, 100, 0, HWND_TOP, 1,
                               &fcd, nullptr);
  ASSERT_TRUE(frame);
  EXPECT_EQ(WinProcessDlg(frame), ULONG(DID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  WinDestroyWindow(frame);

  // Only the dialog's own thread runs its loop.
  HWND dlg = 0;
  // Loaded on the dialog thread and then run from the test thread: the handle is good, so the
  // thread is the only thing wrong with the call.
  Ui().Run(
      [&] { dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kPlainDialog, nullptr); });
  ASSERT_TRUE(dlg);
  EXPECT_EQ(WinProcessDlg(dlg), ULONG(DID_ERROR));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_CALL_FROM_WRONG_THREAD);
  Ui().Run([&] { WinDestroyWindow(dlg); });
}

}  // namespace
}  // namespace pm::test
