// Help instances: creation from a HELPINIT, the HM_ messages an application sends, the help
// window they show, and the end of an instance.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "platform/help/help_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

using HelpInstance = HelpTest;

// The complete text of panel 1002. The blank after each \xFE also ends the hex escape.
const std::string kApplicationPanel =
    "Application dialog\n\nThe dialog of the application.\n\n\xFE Its first field.\n"
    "\xFE Its second field.\n";

// The message is sent, not posted, so the help window has already reacted when this returns and
// tests can look at it at once. The reply is 0 or an error code for most requests.
ULONG Send(HWND instance, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return LONGFROMMR(WinSendMsg(instance, msg, mp1, mp2));
}

TEST_F(HelpInstance, TakesItsTableAsAPointerOrAsAResourceOfTheProgram) {
  // Each round destroys its instance and window, so the second cannot succeed through anything
  // left by the first.
  for (bool byResource : {false, true}) {
    SCOPED_TRACE(byResource ? "resource id" : "table pointer");
    HWND frame = MakeWindow(kMainId);
    ULONG rc = 0xDEAD;
    ASSERT_TRUE(MakeInstance(byResource, kTestLibrary, &rc));
    EXPECT_EQ(rc, 0u);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
    // The focus is put on the associated window, so that the instance has an active window to look
    // up in its table.
    WinSetFocus(HWND_DESKTOP, frame);
    // The table maps the main window to its extended help panel.
    EXPECT_EQ(Send(instance_, HM_EXT_HELP), 0u);
    EXPECT_EQ(ShownPanel().substr(0, 12), "Main window\n");
    EXPECT_TRUE(WinDestroyHelpInstance(instance_));
    WinDestroyWindow(frame);
  }
}

// Each record has one fault, and the test checks three results: no instance, the code in
// ulReturnCode and the last error. With a wrong record size even ulReturnCode stays as it was.
TEST_F(HelpInstance, RefusesBadInitialisationRecords) {
  // An entry needs at least two values, a window id and a panel number, so a size of 1 cannot be
  // used.
  HELPSUBTABLE badSize[] = {1, 211, 0};
  HELPTABLE badTable[] = {{kMainId, badSize, 1001}, {0, nullptr, 0}};
  struct Case {
    const char* what;
    ULONG cb;
    PHELPTABLE table;
    ULONG returnCode;  // expected ulReturnCode, or 0xDEAD when it stays untouched
    ERRORID error;
  } cases[] = {
      {"the 32-bit record size", 44, nullptr, 0xDEAD, PMERR_INVALID_PARAMETERS},
      {"a help table resource the program lacks", sizeof(HELPINIT),
       reinterpret_cast<PHELPTABLE>(ULONG_PTR(0xFFFF0000 | 999)), HMERR_HELPTABLE_UNDEFINE,
       PMERR_RESOURCE_NOT_FOUND},
      {"a subtable whose entries are one value", sizeof(HELPINIT), badTable,
       HMERR_INVALID_HELPSUBITEM_SIZE, PMERR_INVALID_PARAMETERS},
      {"a table pointer to nowhere", sizeof(HELPINIT), reinterpret_cast<PHELPTABLE>(ULONG_PTR(8)),
       HMERR_HELPTABLE_UNDEFINE, PMERR_INVALID_PARAMETERS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HELPINIT init{};
    init.cb = c.cb;
    // Preset so that a code left untouched can be told from one that was written.
    init.ulReturnCode = 0xDEAD;
    init.phtHelpTable = c.table;
    init.pszHelpLibraryName = const_cast<PSZ>(kTestLibrary);
    EXPECT_EQ(WinCreateHelpInstance(hab_, &init), NULLHANDLE);
    EXPECT_EQ(init.ulReturnCode, c.returnCode);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), c.error);
  }
  HELPINIT init{};
  init.cb = sizeof init;
  // The record has the right size here, so the refusal must come from the anchor block; the next
  // call has a good anchor block and no record.
  EXPECT_EQ(WinCreateHelpInstance(hab_ + 1, &init), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HAB);
  EXPECT_EQ(WinCreateHelpInstance(hab_, nullptr), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETERS);
}

TEST_F(HelpInstance, ALibraryThatCannotBeReadLeavesAnInstanceThatReportsIt) {
  // The desktop's name in the file name keeps tests on different desktops from sharing the file.
  auto damaged = std::filesystem::temp_directory_path() / ("pmhelp-" + DesktopName() + ".hlp");
  {
    FILE* f = std::fopen(damaged.c_str(), "w");
    ASSERT_TRUE(f);
    // The file opens and starts with the right header but breaks off inside a panel. It must
    // therefore give the invalid library error and not the one for a file that cannot be opened.
    std::fputs("PMHELP 1\nPANEL 1 1\nHEADING Cut short\n", f);
    std::fclose(f);
  }
  char os2[CCHMAXPATH];
  // The library name in a HELPINIT is an OS/2 path, so the host path has to be converted first.
  ASSERT_EQ(EmuOs2Path(damaged.c_str(), os2, sizeof os2), NO_ERROR);
  struct Case {
    const char* library;
    ULONG error;
  } cases[] = {{"NOSUCH.HLP", HMERR_OPEN_LIB_FILE}, {os2, HMERR_INVALID_LIB_FILE}};
  HWND frame = MakeWindow(kMainId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    // Cleared each round, so that the single HM_ERROR expected below belongs to this library.
    notes_.clear();
    ULONG rc = 0;
    // Creation succeeds despite the bad library. The fault shows in the return code, and again as
    // the reply and as a notification when help is asked for.
    ASSERT_TRUE(MakeInstance(false, c.library, &rc));
    EXPECT_EQ(rc, c.error);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
    WinSetFocus(HWND_DESKTOP, frame);
    EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(1001), MPFROMSHORT(HM_RESOURCEID)),
              c.error);
    ASSERT_EQ(Notifications(HM_ERROR).size(), 1u);
    EXPECT_EQ(Notifications(HM_ERROR)[0].hwnd, frame);
    EXPECT_EQ(Notifications(HM_ERROR)[0].mp1, c.error);
    EXPECT_EQ(Query(HMQW_COVERPAGE), NULLHANDLE) << "no window without panels";
    WinDestroyHelpInstance(instance_);
  }
  std::filesystem::remove(damaged);
}

TEST_F(HelpInstance, DisplayHelpShowsThePanelInTheTitledHelpWindow) {
  HWND frame = MakeWindow(kMainId);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, frame);
  // The second parameter says how to read the first: as a panel number with HM_RESOURCEID, as a
  // pointer to a name with HM_PANELNAME.
  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(1002), MPFROMSHORT(HM_RESOURCEID)), 0u);
  EXPECT_EQ(ShownPanel(), kApplicationPanel);
  char title[64] = {};
  WinQueryWindowText(Query(HMQW_COVERPAGE), sizeof title, title);
  EXPECT_STREQ(title, "Test Help Window");
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Query(HMQW_ACTIVEVIEWPORT)) << "the window takes focus";

  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMP("MAIN"), MPFROMSHORT(HM_PANELNAME)), 0u)
      << "names compare without regard to case";
  EXPECT_EQ(ShownPanel(), "Main window\n\nThe main window shows everything at once.\n");

  // The number appears on the panel already on display, without another request to show it. The
  // setting lasts, which is why the Keys panel at the end of this test starts with [1003].
  EXPECT_EQ(Send(instance_, HM_SET_SHOW_PANEL_ID, MPFROMSHORT(CMIC_SHOW_PANEL_ID)), 0u);
  EXPECT_EQ(ShownPanel().substr(0, 19), "[1001] Main window\n");

  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(4242), MPFROMSHORT(HM_RESOURCEID)),
            HMERR_PANEL_NOT_FOUND);
  // The failure is reported twice, as the reply to the sender and as HM_ERROR to the application.
  // It is the first error in this test, so exactly one is recorded.
  ASSERT_EQ(Notifications(HM_ERROR).size(), 1u);
  EXPECT_EQ(Notifications(HM_ERROR)[0].mp1, HMERR_PANEL_NOT_FOUND);

  // Help for help: the platform's own panel, until the application names one of its own.
  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, nullptr, nullptr), 0u);
  EXPECT_EQ(ShownPanel().substr(0, 11), "Using help\n");
  EXPECT_EQ(Send(instance_, HM_REPLACE_HELP_FOR_HELP, MPFROMSHORT(1003)), 0u);
  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, nullptr, nullptr), 0u);
  EXPECT_EQ(ShownPanel(), "[1003] Keys\n\nF1     help\nEsc    close\n");
}

// The index is sorted by title, while the contents keep the order of the library and indent each
// lower heading by three blanks.
TEST_F(HelpInstance, TheIndexListsEveryPanelByTitleAndOpensTheChosenOne) {
  HWND frame = MakeWindow(kMainId);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  EXPECT_EQ(Send(instance_, HM_HELP_INDEX), 0u);
  EXPECT_EQ(ListLines(HMQW_INDEX),
            (std::vector<std::string>{"Application dialog", "Browse", "Debug start", "Keys",
                                      "Main window", "Zebra field"}));
  // The index is open in place of a panel, so no panel text is showing.
  EXPECT_EQ(ShownPanel(), "");
  // A letter goes to the line it starts, Enter opens it, Backspace goes back to the index.
  Press(0, 0x25, 'k');
  // Keys go through the input router and are handled only when the queue is dispatched, so their
  // effect has to be waited for, unlike that of a sent message.
  Press(VK_ENTER, 0x1C, '\r');
  ASSERT_TRUE(WaitFor([&] { return ShownPanel().substr(0, 5) == "Keys\n"; }));
  Press(VK_BACKSPACE, 0x0E);
  ASSERT_TRUE(WaitFor([&] { return Query(HMQW_INDEX) != NULLHANDLE; }));
  EXPECT_EQ(WinQueryLboxSelectedItem(Query(HMQW_INDEX)), 3);

  EXPECT_EQ(Send(instance_, HM_HELP_CONTENTS), 0u);
  EXPECT_EQ(ListLines(HMQW_TOC),
            (std::vector<std::string>{"Main window", "   Browse", "   Debug start",
                                      "Application dialog", "Keys", "   Zebra field"}));
}

TEST_F(HelpInstance, KeysHelpShowsThePanelTheApplicationNames) {
  HWND frame = MakeWindow(kMainId);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, frame);
  // The panel number comes from the application: the instance asks the window with
  // HM_QUERY_KEYS_HELP, and AppProc replies with this value.
  answers_[HM_QUERY_KEYS_HELP] = 1003;
  EXPECT_EQ(Send(instance_, HM_KEYS_HELP), 0u);
  ASSERT_EQ(Notifications(HM_QUERY_KEYS_HELP).size(), 1u);
  EXPECT_EQ(Notifications(HM_QUERY_KEYS_HELP)[0].hwnd, frame);
  EXPECT_EQ(ShownPanel().substr(0, 5), "Keys\n");

  // An answer of 0 names no panel, so the request fails, and the application is told through
  // HM_ERROR as well.
  answers_[HM_QUERY_KEYS_HELP] = 0;
  EXPECT_EQ(Send(instance_, HM_KEYS_HELP), HMERR_HELPITEM_NOT_FOUND);
  ASSERT_EQ(Notifications(HM_ERROR).size(), 1u);
  EXPECT_EQ(Notifications(HM_ERROR)[0].mp1, HMERR_HELPITEM_NOT_FOUND);
}

TEST_F(HelpInstance, EscCloseOrTheSystemMenuDismissTheWindowAndTheFocusGoesBack) {
  HWND frame = MakeWindow(kMainId);
  HWND field = MakeWindow(kBrowseId, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  struct Case {
    const char* what;
    std::function<void(HWND window)> dismiss;
  } cases[] = {
      {"Esc", [&](HWND) { Press(VK_ESC, 0x01); }},
      {"the Close button",
       [&](HWND window) {
         // The command is posted to the client window as a push button would do it, so it takes
         // effect only when WaitFor dispatches it. The hook runs on the test thread and does not
         // wait by itself.
         HWND client = WinWindowFromID(window, FID_CLIENT);
         WinPostMsg(client, WM_COMMAND, MPFROMSHORT(0x104), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1));
       }},
      {"Close of the system menu",
       [&](HWND window) {
         WinPostMsg(window, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round starts with the focus on the child field, so its return can be told from a focus
    // that merely falls to the frame.
    WinSetFocus(HWND_DESKTOP, field);
    EXPECT_EQ(Send(instance_, HM_EXT_HELP), 0u);
    // The handle is kept because the query gives NULLHANDLE once the window is closed, and the
    // wait below needs to know when this very window is gone.
    HWND window = Query(HMQW_COVERPAGE);
    ASSERT_NE(window, NULLHANDLE);
    ASSERT_NE(WinQueryFocus(HWND_DESKTOP), field);
    c.dismiss(window);
    ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, window); }));
    // WaitFor sets quit_ when it meets WM_QUIT, so this shows that none arrived while the window
    // closed.
    EXPECT_FALSE(quit_) << "closing the help window does not end the application";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    EXPECT_EQ(Query(HMQW_COVERPAGE), NULLHANDLE);
  }
  EXPECT_EQ(Send(instance_, HM_EXT_HELP), 0u);
  // The reply says whether there was a window to close: TRUE for the open one, FALSE when asked
  // again.
  EXPECT_EQ(Send(instance_, HM_DISMISS_WINDOW), ULONG(TRUE));
  EXPECT_EQ(Send(instance_, HM_DISMISS_WINDOW), ULONG(FALSE)) << "nothing left to dismiss";
}

TEST_F(HelpInstance, DestroyClosesTheWindowAndForgetsEverything) {
  HWND frame = MakeWindow(kMainId);
  HWND field = MakeWindow(kBrowseId, frame);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  // Only the frame was associated; the lookup from the child has to climb to it.
  EXPECT_EQ(WinQueryHelpInstance(field), instance_) << "found through the parent";
  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(1001), MPFROMSHORT(HM_RESOURCEID)), 0u);
  // Fetched now, since the instance cannot be asked for its window once it is destroyed.
  HWND window = Query(HMQW_COVERPAGE);
  ASSERT_NE(window, NULLHANDLE);

  ASSERT_TRUE(WinDestroyHelpInstance(instance_));
  EXPECT_FALSE(WinIsWindow(hab_, window));
  EXPECT_FALSE(WinIsWindow(hab_, instance_));
  EXPECT_EQ(WinQueryHelpInstance(frame), NULLHANDLE);
  // F1 as a WM_CHAR, sent straight to the field instead of injected, so that the reply can be
  // checked: FALSE means nobody handled the key.
  MPARAM f1 = MPFROMSH2CH(KC_VIRTUALKEY, 1, 0x3B), f1Key = MPFROM2SHORT(0, VK_F1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, WM_CHAR, f1, f1Key)), ULONG(FALSE))
      << "F1 finds no help any more";
  // The old handle must be refused from now on, both for destroying it again and for associating
  // it with a window.
  EXPECT_FALSE(WinDestroyHelpInstance(instance_));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinAssociateHelpInstance(instance_, frame));
}

// The calls are nested: the display request fails, HM_ERROR goes to the frame, and the hook
// destroys the instance before the request has returned. The instance must still deliver its reply
// to the sender, so its handling cannot rely on state that the destruction took away.
TEST_F(HelpInstance, MayBeDestroyedByTheApplicationWhileItReportsAnError) {
  HWND frame = MakeWindow(kMainId);
  ASSERT_TRUE(MakeInstance());
  ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame));
  WinSetFocus(HWND_DESKTOP, frame);
  BOOL destroyed = FALSE;
  onNotification_ = [&](HWND, ULONG msg) {
    // Limited to HM_ERROR, as the hook runs for every notification the windows receive.
    if (msg == HM_ERROR) destroyed = WinDestroyHelpInstance(instance_);
  };
  EXPECT_EQ(Send(instance_, HM_DISPLAY_HELP, MPFROMSHORT(4242), MPFROMSHORT(HM_RESOURCEID)),
            HMERR_PANEL_NOT_FOUND);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(WinIsWindow(hab_, instance_));
  EXPECT_EQ(WinQueryHelpInstance(frame), NULLHANDLE);
}

TEST_F(HelpInstance, TheHelpWindowBelongsToTheThreadOfTheInstance) {
  std::promise<HWND> made;
  std::promise<TID> thread;
  // The second thread needs its own anchor block and message queue, because the instance belongs
  // to the thread that creates it.
  std::thread helpThread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HELPINIT init{};
    init.cb = sizeof init;
    init.pszHelpLibraryName = const_cast<PSZ>(kTestLibrary);
    HWND instance = WinCreateHelpInstance(hab, &init);
    PID pid;
    TID tid;
    WinQueryWindowProcess(instance, &pid, &tid);
    // Set only after the instance exists, so once the test thread has both values it can send to a
    // complete instance.
    thread.set_value(tid);
    made.set_value(instance);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyHelpInstance(instance);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  HWND instance = made.get_future().get();
  TID helpTid = thread.get_future().get();
  ASSERT_NE(instance, NULLHANDLE);
  // No table and no associated window are needed to show a panel by its number. The send crosses
  // threads and is served by the message loop of the help thread.
  EXPECT_EQ(Send(instance, HM_DISPLAY_HELP, MPFROMSHORT(1003), MPFROMSHORT(HM_RESOURCEID)), 0u);
  // Query() would ask instance_, which this test never sets, so the message is sent directly.
  HWND window = HWNDFROMMP(WinSendMsg(instance, HM_QUERY, MPFROM2SHORT(0, HMQW_COVERPAGE), 0));
  PID pid;
  TID tid = 0;
  EXPECT_TRUE(WinQueryWindowProcess(window, &pid, &tid));
  EXPECT_EQ(tid, helpTid);
  // Posting to the instance window puts WM_QUIT into the help thread's queue; its WinGetMsg
  // returns FALSE, and the thread then cleans up.
  WinPostMsg(instance, WM_QUIT, nullptr, nullptr);
  helpThread.join();
  // Checked after the join, when the help thread has destroyed the instance and with it the help
  // window.
  EXPECT_FALSE(WinIsWindow(hab_, window));
}

}  // namespace
}  // namespace pm::test
