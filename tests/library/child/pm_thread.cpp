/*
 * Runs callers' tasks on a dedicated thread with its own message queue. Start posts a
 * heap-allocated task to an object window there, TaskProc runs it from the message loop, and the
 * returned future tells when it is done.
 */
#include "pm_thread.h"

#include <memory>

namespace vimb::test {
namespace {

constexpr char kTaskClass[] = "VimbTestTask";
constexpr ULONG kRunTask = WM_USER + 1;

}  // namespace

PmThread::PmThread() {
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&PmThread::Main, this, &started);
  // Main fulfils the promise after its window creation call, so hmq_ and task_ are assigned before
  // the constructor returns and other threads use them.
  ready.wait();
}

PmThread::~PmThread() {
  // WM_QUIT also ends a modal loop that a failed test left running.
  WinPostQueueMsg(hmq_, WM_QUIT, MPVOID, MPVOID);
  thread_.join();
}

MRESULT EXPENTRY PmThread::TaskProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kRunTask) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Takes over the pointer that Start put into the message, so the task is freed once run. What it
  // throws ends up in the future.
  std::unique_ptr<std::packaged_task<void()>> task(
      static_cast<std::packaged_task<void()>*>(PVOIDFROMMP(mp1)));
  (*task)();
  return MRFROMLONG(0);
}

void PmThread::Main(std::promise<void>* started) {
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, kTaskClass, TaskProc, 0, 0);
  task_ = WinCreateWindow(HWND_OBJECT, kTaskClass, nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                          nullptr, nullptr);
  started->set_value();
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab_, &qmsg);
  WinDestroyWindow(task_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

std::future<void> PmThread::Start(std::function<void()> task) {
  auto* packaged = new std::packaged_task<void()>(std::move(task));
  std::future<void> done = packaged->get_future();
  // Without a thread to run it, the task is dropped and its future says so.
  if (!WinPostMsg(task_, kRunTask, MPFROMP(packaged), MPVOID)) delete packaged;
  return done;
}

}  // namespace vimb::test
