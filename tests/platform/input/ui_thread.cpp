/*
 * Runs a message loop on a thread of its own and logs everything its windows receive. The test
 * thread hands work over as heap-allocated tasks in queue messages, which the loop runs between
 * window messages, so windows are created on the thread that owns them. The log and the behaviours
 * are shared by both threads under one mutex. The constructor returns only when the queue exists,
 * as every later post depends on it.
 */
#include "platform/input/ui_thread.h"

#include <algorithm>

#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kTaskMsg = WM_USER + 0x7F0;
constexpr char kClass[] = "TestUiWindow";
constexpr char kHitTestClass[] = "TestUiHitTestWindow";

// Leads Proc back to its object, as a window procedure gets no such pointer; each thread sees its
// own value.
thread_local UiThread* tCurrent = nullptr;

}  // namespace

UiThread::UiThread() {
  std::promise<void> started;
  auto ready = started.get_future();
  thread_ = std::thread(&UiThread::Main, this, &started);
  ready.wait();
}

UiThread::~UiThread() {
  // Must come first: a blocked thread would never take WM_QUIT, and the join would hang.
  Unblock();
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
}

void UiThread::Main(std::promise<void>* started) {
  tCurrent = this;
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, kClass, Proc, 0, 0);
  WinRegisterClass(hab_, kHitTestClass, Proc, CS_HITTEST, 0);
  started->set_value();
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, 0, 0, 0)) {
    if (!qmsg.hwnd && qmsg.msg == kTaskMsg) {
      auto* task = static_cast<std::function<void()>*>(PVOIDFROMMP(qmsg.mp1));
      (*task)();
      delete task;
      continue;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

void UiThread::Post(std::function<void()> task) {
  // Ownership of the copy passes to Main, which deletes it after the call.
  WinPostQueueMsg(hmq_, kTaskMsg, new std::function<void()>(std::move(task)), nullptr);
}

// Capturing by reference works because the caller waits here. Calling it on the UI thread itself
// would wait forever.
void UiThread::Run(const std::function<void()>& task) {
  std::promise<void> done;
  auto finished = done.get_future();
  Post([&] {
    task();
    done.set_value();
  });
  finished.wait();
}

HWND UiThread::Create(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style,
                      Behaviour behaviour, bool hitTest) {
  HWND hwnd = 0;
  Run([&] {
    hwnd = WinCreateWindow(parent, hitTest ? kHitTestClass : kClass, "ui window", style, x, y, cx,
                           cy, 0, HWND_TOP, 1, nullptr, nullptr);
    std::lock_guard guard(mutex_);
    // Messages sent during creation come before this entry and get the default behaviour.
    behaviour_[hwnd] = behaviour;
  });
  return hwnd;
}

void UiThread::Block() {
  std::shared_future<void> released = unblock_.get_future().share();
  blocked_ = true;
  Post([released] { released.wait(); });
}

void UiThread::Unblock() {
  if (!blocked_) return;
  blocked_ = false;
  unblock_.set_value();
  // A promise can be fulfilled only once, so the next Block needs a new one.
  unblock_ = std::promise<void>();
}

std::vector<Received> UiThread::Messages(HWND hwnd, const std::vector<ULONG>& wanted) const {
  std::lock_guard guard(mutex_);
  std::vector<Received> out;
  for (const Received& r : log_) {
    bool kept = wanted.empty() || std::find(wanted.begin(), wanted.end(), r.msg) != wanted.end();
    if (r.hwnd == hwnd && kept) out.push_back(r);
  }
  return out;
}

bool UiThread::WaitFor(HWND hwnd, ULONG msg, size_t count) const {
  return WaitUntil([&] { return Messages(hwnd, {msg}).size() >= count; });
}

MRESULT EXPENTRY UiThread::Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  UiThread* self = tCurrent;
  Behaviour behaviour;
  if (self) {
    Received r{hwnd, msg, mp1, mp2, WinQueryMsgTime(self->hab_), {0, 0}};
    WinQueryMsgPos(self->hab_, &r.pos);
    // Released at the end of this block, before the wait for the gate, so a test can read the log
    // meanwhile.
    std::lock_guard guard(self->mutex_);
    self->log_.push_back(r);
    auto it = self->behaviour_.find(hwnd);
    if (it != self->behaviour_.end()) behaviour = it->second;
  }
  if (msg == WM_HITTEST) return MRFROMSHORT(behaviour.hitTest);
  if (msg == WM_BUTTON1DOWN) {
    if (behaviour.pressGate.valid()) behaviour.pressGate.wait();
    if (behaviour.focusOnPress) WinSetFocus(HWND_DESKTOP, hwnd);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::test
