/*
 * Polls a condition against a deadline, doubling the sleep between tries from 100 microseconds up
 * to 6.4 ms.
 */
#include "support/wait.h"

#include <thread>

namespace pm::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    // Tried before the clock is read, so even a zero timeout gets one try.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(5)) pause *= 2;
  }
}

}  // namespace pm::test
