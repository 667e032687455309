// A PM thread of the test process (anchor block, message queue) that owns the windows of a test
// and runs the library's calls on them, so that the test's own thread stays free to answer the
// failure reports those calls show.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <future>
#include <thread>

namespace vimb::test {

class PmThread {
 public:
  PmThread();
  ~PmThread();
  PmThread(const PmThread&) = delete;
  PmThread& operator=(const PmThread&) = delete;

  // Starts `task` on the thread; the future is ready once it has run. While it runs, a modal
  // loop of the task (a report's box) keeps the thread taking messages.
  std::future<void> Start(std::function<void()> task);
  // Runs `task` on the thread and returns once it has run.
  void Run(std::function<void()> task) { Start(std::move(task)).get(); }

  HAB Hab() const { return hab_; }

 private:
  static MRESULT EXPENTRY TaskProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main(std::promise<void>* started);

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND task_ = 0;
};

}  // namespace vimb::test
