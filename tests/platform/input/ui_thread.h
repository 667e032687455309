// A thread of the test process with a message queue and windows of its own, whose window
// procedure logs what the windows receive, so that a test can inject input from its main thread
// and compare the messages with the sequence PM gives.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace pm::test {

struct Received {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;  // of the queue message the thread took last (WinQueryMsgTime)
  POINTL pos;  // and its pointer position (WinQueryMsgPos)
};

struct Behaviour {
  bool focusOnPress = false;  // takes the focus on WM_BUTTON1DOWN, as an entry field does
  SHORT hitTest = HT_NORMAL;  // answer to WM_HITTEST
  // When valid, WM_BUTTON1DOWN waits for it before it does anything: a program busy with a click.
  std::shared_future<void> pressGate;
};

class UiThread {
 public:
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs `task` on the thread and returns once it has run.
  void Run(const std::function<void()>& task);

  // A window of the logging class on this thread; `hitTest` makes its class ask WM_HITTEST.
  HWND Create(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE,
              Behaviour behaviour = {}, bool hitTest = false);

  // Keeps the thread from taking any message until Unblock.
  void Block();
  void Unblock();

  // What a window received so far, only the messages in `wanted` (all when empty), in order.
  std::vector<Received> Messages(HWND hwnd, const std::vector<ULONG>& wanted = {}) const;
  // Waits until a window has received `count` messages `msg`.
  bool WaitFor(HWND hwnd, ULONG msg, size_t count = 1) const;

  HAB Hab() const { return hab_; }

 private:
  static MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main(std::promise<void>* started);
  void Post(std::function<void()> task);

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  mutable std::mutex mutex_;
  std::vector<Received> log_;
  std::map<HWND, Behaviour> behaviour_;
  std::promise<void> unblock_;
  bool blocked_ = false;
};

}  // namespace pm::test
