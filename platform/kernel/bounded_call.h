// Calls into code of other modules (hook procedures, the loading of their modules) made on a
// thread of their own, waited for at most a given time, so that code that never returns cannot
// stop a thread the whole desktop needs, such as the input router. Not for calls that must run
// on the calling thread; one BoundedCaller serves one calling thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace pm {

class BoundedCaller {
 public:
  BoundedCaller() = default;
  ~BoundedCaller();
  BoundedCaller(const BoundedCaller&) = delete;
  BoundedCaller& operator=(const BoundedCaller&) = delete;

  // Runs `call` and waits for it. False when it did not return within `limit`: it goes on on its
  // thread, which is left to it, and the next call gets a thread of its own. `call` must own
  // everything it touches, since it may outlive the wait.
  bool Run(std::function<void()> call, std::chrono::milliseconds limit);

  struct Worker;

 private:
  std::shared_ptr<Worker> worker_;
};

}  // namespace pm
