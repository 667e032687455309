#include "input/delivery.h"

#include <sched.h>

#include <thread>
#include <utility>

#include "input/input_root.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/retrieve.h"

namespace pm::input {
namespace {

// The input message this thread took last and has not yet shown to the hooks.
thread_local bool tJustTookInput = false;

// A thread whose wait mask has these bits is waiting for its next message, not for the answer
// to a message it sent.
constexpr uint32_t kWaitingForInput = QS_KEY | QS_MOUSE;

Delivery& State() {
  return Input().delivery;
}

void Bump(std::atomic<uint32_t>& word) {
  word.fetch_add(1);
  WakeWord(word);
}

uint32_t WakeBit(ULONG msg) {
  if (msg == WM_CHAR) return QS_KEY;
  if (msg == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  return QS_MOUSEBUTTON;
}

// Called by the retrieval under the lock, in the thread that takes input from its queue.
void OnInputTaken(HMQ hmq) {
  PM_ASSERT_LOCKED();
  tJustTookInput = true;
  Delivery& d = State();
  // Only the queue the router is waiting on concerns it; the rest costs no wake-up.
  if (d.queue.load() != hmq) return;
  if (d.phase.load() == uint32_t(Phase::kDelivered)) {
    d.phase.store(uint32_t(Phase::kTaken));
    // The thread is running now; it sets its wait mask again when it next waits for a
    // message, which is how the router sees that it is back.
    if (win::QueueRecord* q = win::FindQueue(hmq)) q->waitMask = 0;
  }
  Bump(d.word);
}

// PM hands on input as soon as the thread asks for a message again, whether it waits for one
// or only peeks: a thread that polls with WinPeekMsg never waits, yet is back all the same.
void OnRetrieving(HMQ hmq) {
  PM_ASSERT_LOCKED();
  Delivery& d = State();
  if (d.queue.load() != hmq) return;
  uint32_t taken = uint32_t(Phase::kTaken);
  if (d.phase.compare_exchange_strong(taken, uint32_t(Phase::kBack))) Bump(d.word);
}

struct Registration {
  Registration() {
    win::SetInputTakenNotifier(OnInputTaken);
    win::SetRetrievalNotifier(OnRetrieving);
  }
} gRegistration;

// A thread that starts waiting does not wake the router, so the router looks, briefly at first.
class Backoff {
 public:
  void Pause() {
    if (rounds_++ < 64) {
      sched_yield();
      return;
    }
    std::this_thread::sleep_for(sleep_);
    if (sleep_ < std::chrono::microseconds(1000)) sleep_ *= 2;
  }

 private:
  int rounds_ = 0;
  std::chrono::microseconds sleep_{20};
};

// Puts the message in the queue's input slot. A queue whose thread has not taken an older
// message yet keeps it, except that a newer mouse move replaces an older one.
Delivered Place(HMQ hmq, const QMSG& qmsg, const Deadline& deadline) {
  Delivery& d = State();
  for (;;) {
    uint32_t seen = d.word.load();
    {
      ArenaLock lock;
      win::QueueRecord* q = win::FindQueue(hmq);
      if (!q || q->destroying || DesktopEnded()) {
        d.queue.store(0);
        d.phase.store(uint32_t(Phase::kIdle));
        return Delivered::kDropped;
      }
      bool replace = q->hasInput && q->input.msg == WM_MOUSEMOVE && qmsg.msg == WM_MOUSEMOVE;
      if (!q->hasInput || replace) {
        q->input = qmsg;
        q->hasInput = 1;
        d.queue.store(hmq);
        d.phase.store(uint32_t(Phase::kDelivered));
        win::WakeQueue(*q, WakeBit(qmsg.msg));
        return Delivered::kProcessed;
      }
      if (deadline.Expired()) {
        d.queue.store(0);
        d.phase.store(uint32_t(Phase::kIdle));
        return Delivered::kNotTaken;
      }
      d.queue.store(hmq);
      d.phase.store(uint32_t(Phase::kWaitingForRoom));
    }
    WaitWord(d.word, seen, Deadline::In(deadline.Remaining(kWaitSlice)));
  }
}

}  // namespace

Delivered DeliverInput(HMQ hmq, const QMSG& qmsg) {
  PM_ASSERT_UNLOCKED();
  Deadline deadline = Deadline::In(kDeliveryTimeout);
  Delivered placed = Place(hmq, qmsg, deadline);
  if (placed != Delivered::kProcessed) return placed;
  Delivery& d = State();
  Delivered result = Delivered::kProcessed;
  Backoff backoff;
  for (;;) {
    uint32_t seen = d.word.load();
    Phase phase;
    {
      ArenaLock lock;
      win::QueueRecord* q = win::FindQueue(hmq);
      phase = Phase(d.phase.load());
      // Done once the queue is gone, the message was purged with its window, or the thread that
      // took it is back.
      if (!q || phase == Phase::kBack || DesktopEnded()) break;
      if (phase == Phase::kDelivered && !q->hasInput) break;
      if (phase == Phase::kTaken && (q->waitMask & kWaitingForInput)) break;
      if (deadline.Expired()) {
        ++d.timeouts;
        result = phase == Phase::kDelivered ? Delivered::kNotTaken : Delivered::kTimedOut;
        break;
      }
    }
    if (phase == Phase::kDelivered) {
      WaitWord(d.word, seen, Deadline::In(deadline.Remaining(kWaitSlice)));
    } else {
      backoff.Pause();
    }
  }
  d.queue.store(0);
  d.phase.store(uint32_t(Phase::kIdle));
  return result;
}

void NoteRetrieval() {
  // The input message just taken is still on its way to the program.
  if (std::exchange(tJustTookInput, false)) return;
  Delivery& d = State();
  if (d.phase.load(std::memory_order_relaxed) != uint32_t(Phase::kTaken)) return;
  HMQ mine = win::Self().hmq;
  uint32_t taken = uint32_t(Phase::kTaken);
  if (mine && d.queue.load() == mine &&
      d.phase.compare_exchange_strong(taken, uint32_t(Phase::kBack)))
    Bump(d.word);
}

}  // namespace pm::input
