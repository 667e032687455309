/*
 * Runs dialogs on a second thread with its own message queue while the test thread injects input
 * and looks at the windows. Work crosses over as a pointer to a std::function, posted to an object
 * window whose procedure calls it, so whichever message loop is running there, modal or not, picks
 * it up. Run blocks until its task is done; Start returns at once and leaves the answer in a
 * future for Result. The test's thread is made on first use and has to end before the test's queue
 * and desktop do.
 */
#include "platform/dialogs/dialog_fixture.h"

#include <vector>

#include "support/wait.h"

namespace pm::test {
namespace {

constexpr char kTaskClass[] = "DialogTestTask";
constexpr ULONG kRunTask = WM_USER + 1;

}  // namespace

void PrintTo(const Seen& seen, std::ostream* os) {
  *os << std::hex << "{msg 0x" << seen.msg << ", mp1 0x" << seen.mp1 << ", mp2 0x" << seen.mp2
      << "}" << std::dec;
}

DialogThread::DialogThread() {
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&DialogThread::Main, this, &started);
  // Waits until Main has set hmq_ and task_, so that Run, Start and the destructor can post at
  // once.
  ready.wait();
}

DialogThread::~DialogThread() {
  // WM_QUIT ends a modal loop still running (a failed test) as well as the thread's own loop.
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
}

MRESULT EXPENTRY DialogThread::TaskProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kRunTask) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
  return nullptr;
}

void DialogThread::Main(std::promise<void>* started) {
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, kTaskClass, TaskProc, 0, 0);
  task_ = WinCreateWindow(HWND_OBJECT, kTaskClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                          nullptr);
  started->set_value();
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, 0, 0, 0)) WinDispatchMsg(hab_, &qmsg);
  WinDestroyWindow(task_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

// The wrapper lives on this stack frame and is posted by address, which holds only because the
// call waits for it. Called on the dialog thread itself, it would wait for a message that thread
// can no longer dispatch.
void DialogThread::Run(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  std::function<void()> wrapped = [&] {
    task();
    done.set_value();
  };
  WinPostMsg(task_, kRunTask, MPFROMP(&wrapped), nullptr);
  finished.wait();
}

void DialogThread::Start(std::function<ULONG()> body) {
  auto packaged = std::make_shared<std::packaged_task<ULONG()>>(std::move(body));
  result_ = packaged->get_future();
  // The task outlives this call: it runs as long as the dialog does.
  auto* task = new std::function<void()>;
  *task = [packaged, task] {
    (*packaged)();
    // This comes last because it frees the closure that is running.
    delete task;
  };
  WinPostMsg(task_, kRunTask, MPFROMP(task), nullptr);
}

// Empty when nothing was started, the time ran out, or the answer was already fetched, since get()
// invalidates the future. A timeout of 0 asks whether the dialog is still running.
std::optional<ULONG> DialogThread::Result(std::chrono::milliseconds timeout) {
  if (!result_.valid() || result_.wait_for(timeout) != std::future_status::ready)
    return std::nullopt;
  return result_.get();
}

void DialogTest::SetUp() {
  DesktopTest::SetUp();
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
}

void DialogTest::TearDown() {
  ui_.reset();
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

DialogThread& DialogTest::Ui() {
  if (!ui_) ui_ = std::make_unique<DialogThread>();
  return *ui_;
}

void DialogTest::Press(ULONG vkey, ULONG chr, const std::vector<ULONG>& held) {
  for (ULONG h : held) EmuInjectKey(h, 0, 0, TRUE);
  EmuInjectKey(vkey, 0, chr, TRUE);
  EmuInjectKey(vkey, 0, chr, FALSE);
  // Held keys come up in reverse order, as nested presses do.
  for (auto it = held.rbegin(); it != held.rend(); ++it) EmuInjectKey(*it, 0, 0, FALSE);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void DialogTest::Click(HWND hwnd) {
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &r));
  POINTL mid{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &mid, 1));
  EmuInjectMouse(mid.x, mid.y, 0);
  EmuInjectMouse(mid.x, mid.y, EMU_BUTTON1);
  EmuInjectMouse(mid.x, mid.y, 0);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

bool DialogTest::FocusBecomes(HWND hwnd) {
  return WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == hwnd; });
}

HWND DialogTest::FindTopLevel(const std::string& text) {
  HWND found = 0;
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h = WinGetNextWindow(henum); h && !found; h = WinGetNextWindow(henum)) {
    char buffer[256] = {};
    WinQueryWindowText(h, sizeof buffer, buffer);
    if (text == buffer && WinIsWindowVisible(h)) found = h;
  }
  WinEndEnumWindows(henum);
  return found;
}

HWND DialogTest::WaitForTopLevel(const std::string& text) {
  HWND found = 0;
  WaitUntil([&] { return (found = FindTopLevel(text)) != 0; });
  return found;
}

RECTL DialogTest::PlaceOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  // SWP gives the lower left corner and the size, so the top is y + cy.
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

}  // namespace pm::test
