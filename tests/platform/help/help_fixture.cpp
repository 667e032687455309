/*
 * Gives the help tests a thread with a message queue, application windows and a help instance, and
 * drives them as a program would. SetUp clears the shared static state, opens the queue and
 * registers the window class; a test then makes windows and an instance, and TearDown undoes this
 * in reverse order. Notifications sent to the windows arrive in AppProc, which records them, calls
 * the test's hook and replies from the answers the test has set. Injected keys and posted messages
 * take effect only while Pump or WaitFor dispatches, whereas the query helpers ask the instance
 * directly.
 */
#include "platform/help/help_fixture.h"

#include <chrono>

namespace pm::test {

// These are static because AppProc is a plain function with no pointer to the running fixture.
// They outlive each test, so SetUp has to clear them.
std::map<ULONG, ULONG> HelpTest::answers_;
std::vector<Notification> HelpTest::notes_;
std::function<void(HWND, ULONG)> HelpTest::onNotification_;

namespace {

constexpr const char* kAppClass = "HelpTestApp";

// The first value is the size of an entry, here 2, then come pairs of window id and panel number,
// and a 0 ends the list: 211 leads to 1101 and 212 to 1102.
HELPSUBTABLE gMainSubtable[] = {2, kBrowseId, 1101, kDebugId, 1102, 0};
// Entries of three values: the third is the application's own and is passed over.
HELPSUBTABLE gDialogSubtable[] = {3, 0};
HELPTABLE gTable[] = {{kMainId, gMainSubtable, 1001},
                      {kDialogId, gDialogSubtable, 1002},
                      {kBareId, nullptr, 0},
                      {0, nullptr, 0}};

// The resource refers to the very table that is also passed by pointer, so both ways of creating
// an instance see the same entries.
const EMUHELPTABLERES gHelpTables[] = {{kTableResource, gTable}};
const EMURESOURCES gResources = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 1, gHelpTables};
EMU_MODULE_RESOURCES(gResources)

MRESULT EXPENTRY AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Every message in this range is taken for a notification and never reaches the default
  // procedure; one without a prepared answer gets 0.
  if (msg >= HM_ERROR && msg <= HM_INFORM) {
    HelpTest::notes_.push_back({hwnd, msg, ULONG_PTR(mp1), ULONG_PTR(mp2)});
    // Called after recording, so the hook can already see the notification, and before the answer
    // is looked up, so it can still change the reply.
    if (HelpTest::onNotification_) HelpTest::onNotification_(hwnd, msg);
    auto it = HelpTest::answers_.find(msg);
    return MRFROMLONG(it == HelpTest::answers_.end() ? 0 : it->second);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

PHELPTABLE HelpTableFixture() {
  return gTable;
}

void HelpTest::SetUp() {
  DesktopTest::SetUp();
  answers_.clear();
  notes_.clear();
  onNotification_ = nullptr;
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_TRUE(WinRegisterClass(hab_, kAppClass, AppProc, 0, 0));
}

void HelpTest::TearDown() {
  // Cleared first, because the hook may refer to local variables of a test body that has ended,
  // and destroying the instance could still notify the windows.
  onNotification_ = nullptr;
  // A test may have destroyed the instance itself. It has to go before the queue, and the queue
  // before the anchor block.
  if (instance_ && WinIsWindow(hab_, instance_)) WinDestroyHelpInstance(instance_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

HWND HelpTest::MakeWindow(USHORT id, HWND parent, HWND owner) {
  // Positions are relative to the parent: a child of 50 by 20 at 10,10 fits inside a top-level
  // window of 300 by 200.
  bool top = parent == HWND_DESKTOP;
  return WinCreateWindow(parent, kAppClass, "", WS_VISIBLE, top ? 100 : 10, top ? 100 : 10,
                         top ? 300 : 50, top ? 200 : 20, owner, HWND_TOP, id, nullptr, nullptr);
}

HWND HelpTest::MakeInstance(bool byResource, const char* library, ULONG* returnCode) {
  HELPINIT init{};
  init.cb = sizeof init;
  // A resource is given as a pointer whose upper word is 0xFFFF and whose lower word is the id, so
  // 1000 becomes 0xFFFF03E8.
  init.phtHelpTable =
      byResource ? reinterpret_cast<PHELPTABLE>(ULONG_PTR(0xFFFF0000 | kTableResource)) : gTable;
  init.pszHelpWindowTitle = const_cast<PSZ>("Test Help Window");
  init.pszHelpLibraryName = const_cast<PSZ>(library);
  // A value no success would leave, so a return code that was never written shows up.
  init.ulReturnCode = 0xDEAD;
  // Only the latest instance is remembered for TearDown, so a test that makes several destroys
  // each before the next.
  instance_ = WinCreateHelpInstance(hab_, &init);
  if (returnCode) *returnCode = init.ulReturnCode;
  return instance_;
}

void HelpTest::Pump() {
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

bool HelpTest::WaitFor(const std::function<bool()>& condition) {
  // Waiting in WinGetMsg, as a program does, tells the input router that this thread is done
  // with its last input; a timer wakes the loop to look at the condition.
  constexpr ULONG kTimer = 1;
  // Without the timer WinGetMsg could block for good on an empty queue, and neither the condition
  // nor the deadline would be looked at again.
  WinStartTimer(hab_, NULLHANDLE, kTimer, 5);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool met = false;
  QMSG qmsg;
  while (!(met = condition()) && std::chrono::steady_clock::now() < deadline) {
    // WinGetMsg returns FALSE for WM_QUIT. The loop stops with the condition unmet, and quit_ lets
    // a test tell this from a timeout.
    if (!WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
      quit_ = true;
      break;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinStopTimer(hab_, NULLHANDLE, kTimer);
  return met;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void HelpTest::Press(ULONG vkey, ULONG scan, ULONG chr) {
  ASSERT_EQ(EmuInjectKey(vkey, scan, chr, TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(vkey, scan, chr, FALSE), NO_ERROR);
}

HWND HelpTest::Query(USHORT what) const {
  return HWNDFROMMP(WinSendMsg(instance_, HM_QUERY, MPFROM2SHORT(0, what), nullptr));
}

std::string HelpTest::ShownPanel() const {
  HWND view = Query(HMQW_ACTIVEVIEWPORT);
  if (!view || !WinIsWindowShowing(view)) return {};
  // One character more than the length leaves room for the closing zero; the resize then cuts the
  // string to the characters really copied.
  std::string text(size_t(WinQueryWindowTextLength(view)) + 1, '\0');
  text.resize(size_t(WinQueryWindowText(view, LONG(text.size()), text.data())));
  return text;
}

std::vector<std::string> HelpTest::ListLines(USHORT what) const {
  std::vector<std::string> lines;
  HWND list = Query(what);
  // A list that is not open gives no lines instead of an error.
  LONG count = list ? WinQueryLboxCount(list) : 0;
  for (LONG i = 0; i < count; ++i) {
    char text[256] = {};
    (void)WinQueryLboxItemText(list, i, text, sizeof text);
    lines.emplace_back(text);
  }
  return lines;
}

std::vector<Notification> HelpTest::Notifications(ULONG msg) const {
  std::vector<Notification> found;
  for (const Notification& n : notes_)
    if (n.msg == msg) found.push_back(n);
  return found;
}

}  // namespace pm::test
