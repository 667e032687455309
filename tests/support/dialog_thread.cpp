/*
 * Runs function objects on a thread of its own by posting their addresses to an object window,
 * whose procedure calls them. Because the work arrives as a window message, a modal loop already
 * running on that thread dispatches it too. Run blocks until its task is done, while Start returns
 * at once and leaves the answer in a future for Result.
 */
#include "support/dialog_thread.h"

#include <memory>

namespace pm::test {
namespace {

constexpr char kTaskClass[] = "DialogTestTask";
constexpr ULONG kRunTask = WM_USER + 1;

}  // namespace

DialogThread::DialogThread() {
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&DialogThread::Main, this, &started);
  // Main must have filled hmq_ and task_ before anything posts to them; `started` also lives on
  // this stack.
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

void DialogThread::Run(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  std::function<void()> wrapped = [&] {
    task();
    done.set_value();
  };
  // Posting the address of a local works only because this call waits. Called from the dialog
  // thread itself, it would wait forever.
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
    // Stays last: this destroys the running closure and its captures.
    delete task;
  };
  WinPostMsg(task_, kRunTask, MPFROMP(task), nullptr);
}

std::optional<ULONG> DialogThread::Result(std::chrono::milliseconds timeout) {
  if (!result_.valid() || result_.wait_for(timeout) != std::future_status::ready)
    return std::nullopt;
  // get() empties the future, so another Result without a new Start returns nullopt at once.
  return result_.get();
}

}  // namespace pm::test
