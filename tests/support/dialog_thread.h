// A PM thread of the test process (anchor block, message queue) that runs dialogs and other
// modal work, so that the test's own thread stays free to drive them with injected input as a
// user would.
#pragma once

#include <pm/pm.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace pm::test {

class DialogThread {
 public:
  DialogThread();
  ~DialogThread();
  DialogThread(const DialogThread&) = delete;
  DialogThread& operator=(const DialogThread&) = delete;

  // Runs `task` on the thread and returns once it has run, also while a modal loop runs there.
  void Run(const std::function<void()>& task);
  // Starts `body` (a modal dialog, typically) on the thread; Result waits for its answer.
  void Start(std::function<ULONG()> body);
  std::optional<ULONG> Result(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  HAB Hab() const { return hab_; }

 private:
  static MRESULT EXPENTRY TaskProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main(std::promise<void>* started);

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND task_ = 0;
  std::future<ULONG> result_;
};

}  // namespace pm::test
