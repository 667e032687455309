// Waiting on 32-bit words of the desktop arena, across processes. Every wait is cut into short
// slices so that a waiter notices a desktop that ended or a peer that died; callers loop on their
// own condition. Not for words outside shared memory that other processes never touch (use a
// std::condition_variable there).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace pm {

using Clock = std::chrono::steady_clock;

// A point in time after which a wait gives up; Deadline::Never() waits for ever.
class Deadline {
 public:
  static Deadline Never() { return Deadline(Clock::time_point::max()); }
  static Deadline In(std::chrono::milliseconds ms) { return Deadline(Clock::now() + ms); }
  // OS/2 timeouts: SEM_INDEFINITE_WAIT (-1) never expires, 0 is already expired.
  static Deadline FromOs2Timeout(uint32_t ms);

  bool Expired() const { return !never_ && Clock::now() >= at_; }
  bool IsNever() const { return never_; }
  // Time left, capped at `cap`; zero once expired.
  std::chrono::milliseconds Remaining(std::chrono::milliseconds cap) const;

 private:
  explicit Deadline(Clock::time_point at) : at_(at), never_(at == Clock::time_point::max()) {}
  Clock::time_point at_;
  bool never_;
};

enum class WaitResult { kWoken, kTimeout };

// Sleeps while *word == expected, for at most one slice (kWaitSlice) or until the deadline.
// Spurious wake-ups are possible: re-check the condition after every return.
WaitResult WaitWord(const std::atomic<uint32_t>& word, uint32_t expected, const Deadline& deadline);

// Wakes up to `count` waiters on the word (all by default).
void WakeWord(const std::atomic<uint32_t>& word, int count = INT32_MAX);

inline constexpr std::chrono::milliseconds kWaitSlice{100};

}  // namespace pm
