#include "kernel/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/lock.h"

namespace pm {

Deadline Deadline::FromOs2Timeout(uint32_t ms) {
  if (ms == UINT32_MAX) return Never();
  return In(std::chrono::milliseconds(ms));
}

std::chrono::milliseconds Deadline::Remaining(std::chrono::milliseconds cap) const {
  if (never_) return cap;
  auto now = Clock::now();
  if (now >= at_) return std::chrono::milliseconds(0);
  // The cast rounds down; the extra millisecond keeps 0.4 ms left from becoming 0, which WaitWord
  // takes as expired.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - now) +
              std::chrono::milliseconds(1);
  return left < cap ? left : cap;
}

WaitResult WaitWord(const std::atomic<uint32_t>& word, uint32_t expected,
                    const Deadline& deadline) {
  // A waiter that holds the lock stalls every other process of the desktop, and the one that
  // would wake it may be among them.
  PM_ASSERT_UNLOCKED();
  auto slice = deadline.Remaining(kWaitSlice);
  if (slice.count() == 0) return WaitResult::kTimeout;
  timespec ts{};
  ts.tv_sec = slice.count() / 1000;
  ts.tv_nsec = (slice.count() % 1000) * 1000000L;
  // Shared (not FUTEX_PRIVATE) because the word lives in memory mapped by several processes.
  long rc = syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT, expected, &ts,
                    nullptr, 0);
  if (rc == -1 && errno == ETIMEDOUT && deadline.Expired()) return WaitResult::kTimeout;
  return WaitResult::kWoken;
}

void WakeWord(const std::atomic<uint32_t>& word, int count) {
  syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAKE, count, nullptr, nullptr,
          0);
}

}  // namespace pm
