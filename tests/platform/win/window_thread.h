// A second PM thread for the tests: its own anchor block, queue and recorder window, and a
// message loop that runs until Stop().
#pragma once

#include <pm/pm.h>

#include <atomic>
#include <thread>

#include "platform/win/win_fixture.h"

namespace pm::test {

class WindowThread {
 public:
  // Starts the thread and waits until its window exists.
  explicit WindowThread(const WindowSpec& spec = WindowSpec{});
  ~WindowThread() { Stop(); }

  HWND hwnd() const { return hwnd_; }
  HAB hab() const { return hab_; }
  HMQ hmq() const { return hmq_; }
  // Ends the message loop (WM_QUIT) and joins the thread; the thread destroys its queue.
  void Stop();

 private:
  std::thread thread_;
  std::atomic<HWND> hwnd_{0};
  std::atomic<HAB> hab_{0};
  std::atomic<HMQ> hmq_{0};
  std::atomic<bool> ready_{false};
};

}  // namespace pm::test
