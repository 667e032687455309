// WinGetMsg, WinPeekMsg, WinWaitMsg, WinDispatchMsg and the queue status.
#include "win/retrieve.h"

#include <atomic>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"
#include "win/queue.h"
#include "win/send.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {
namespace {

std::atomic<InputHookRunner> gHookRunner{nullptr};
std::atomic<InputTakenNotifier> gInputTaken{nullptr};
std::atomic<InputTakenNotifier> gRetrieving{nullptr};

// A window filter takes the messages of the window and of its descendants, as PM's does.
// Lock held for Matches.
struct Filter {
  HWND hwnd;
  ULONG first;
  ULONG last;

  bool MatchesWindow(HWND h) const {
    PM_ASSERT_LOCKED();
    if (!hwnd || h == hwnd) return true;
    const WindowRecord* w = h ? Root().windows.Find(h) : nullptr;
    return w && IsDescendant(*w, hwnd);
  }
  bool MatchesMessage(ULONG msg) const {
    if (first == 0 && last == 0) return true;
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;  // an inverted range keeps what lies outside it
  }
  bool Matches(HWND h, ULONG msg) const { return MatchesMessage(msg) && MatchesWindow(h); }
};

bool TakeSem(QueueRecord& q, ULONG msg, const Filter& f, bool remove, QMSG* out) {
  for (uint32_t i = 0; i < q.semCount; ++i) {
    PendingSem& s = q.sems[i];
    if (s.msg != msg || !f.Matches(s.hwnd, msg)) continue;
    *out = QMSG{s.hwnd, s.msg, s.mp1, s.mp2, DesktopMilliseconds(), Root().pointer, 0};
    if (remove) {
      for (uint32_t j = i + 1; j < q.semCount; ++j) q.sems[j - 1] = q.sems[j];
      --q.semCount;
    }
    return true;
  }
  return false;
}

void RemovePosted(QueueRecord& q, uint32_t i) {
  for (uint32_t j = i; j > 0; --j)
    q.posted[(q.postedHead + j) % q.maxPosted] = q.posted[(q.postedHead + j - 1) % q.maxPosted];
  q.postedHead = (q.postedHead + 1) % q.maxPosted;
  --q.postedCount;
}

// *foreign tells whether another process posted the message. One whose pointers reach what this
// process does not share (any more) is dropped: its poster was told when it posted, or gave the
// memory up since.
bool TakePosted(QueueRecord& q, const Filter& f, bool remove, QMSG* out, bool* foreign) {
  for (uint32_t i = 0; i < q.postedCount;) {
    const PostedMessage& m = q.posted[(q.postedHead + i) % q.maxPosted];
    if (!f.Matches(m.qmsg.hwnd, m.qmsg.msg)) {
      ++i;
      continue;
    }
    bool fromOther = m.fromProcessSlot != SelfSlot();
    if (fromOther &&
        !PointerParamsUsable(m.qmsg.msg, m.qmsg.mp1, m.qmsg.mp2, PointerScope{SelfSlot(), {}})) {
      RemovePosted(q, i);
      continue;
    }
    *out = m.qmsg;
    *foreign = fromOther;
    if (remove) RemovePosted(q, i);
    return true;
  }
  return false;
}

bool TakeInput(QueueRecord& q, const Filter& f, bool remove, QMSG* out, bool* taken) {
  if (!q.hasInput || !f.Matches(q.input.hwnd, q.input.msg)) return false;
  *out = q.input;
  if (remove) {
    q.hasInput = 0;
    *taken = true;
  }
  return true;
}

bool TakePaint(QueueRecord& q, HMQ hmq, const Filter& f, QMSG* out) {
  if (!q.paintPending || !f.MatchesMessage(WM_PAINT)) return false;
  auto& windows = Root().windows;
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND h = windows.HandleAt(i);
    if (!h) continue;
    WindowRecord* w = windows.Find(h);
    if (w->queue != hmq || !(w->flags & kWindowNeedsPaint) || !f.Matches(h, WM_PAINT)) continue;
    // Parents paint before their children, which paint over them: the highest ancestor of this
    // queue that needs painting goes first.
    for (WindowRecord* p = windows.Find(w->parent); p; p = windows.Find(p->parent))
      if (p->queue == hmq && (p->flags & kWindowNeedsPaint) && f.Matches(p->self, WM_PAINT))
        h = p->self;
    // A paint message stays until the window validates its update region.
    *out = QMSG{h, WM_PAINT, nullptr, nullptr, DesktopMilliseconds(), Root().pointer, 0};
    return true;
  }
  return false;
}

bool TakeTimer(QueueRecord& q, const Filter& f, bool remove, QMSG* out) {
  uint32_t now = DesktopMilliseconds();
  TimerRecord* best = nullptr;
  for (auto& t : q.timers) {
    if (!t.inUse || int32_t(now - t.due) < 0 || !f.Matches(t.hwnd, WM_TIMER)) continue;
    if (!best || int32_t(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  *out = QMSG{best->hwnd, WM_TIMER, MPFROMSHORT(best->id), nullptr, now, Root().pointer, 0};
  // Timer messages do not pile up: a late timer fires once and starts its next interval now.
  if (remove) best->due = now + best->interval;
  return true;
}

// Earliest timer due of the queue that the filter lets through, as a deadline for the wait; a
// timer the filter holds back must not wake the waiter again and again.
Deadline NextTimerDeadline(const QueueRecord& q, const Filter& f) {
  uint32_t now = DesktopMilliseconds();
  int64_t soonest = -1;
  for (const auto& t : q.timers) {
    if (!t.inUse || !f.Matches(t.hwnd, WM_TIMER)) continue;
    int64_t left = int32_t(t.due - now);
    if (left < 0) left = 0;
    if (soonest < 0 || left < soonest) soonest = left;
  }
  return soonest < 0 ? Deadline::Never() : Deadline::In(std::chrono::milliseconds(soonest));
}

enum class Next { kMessage, kSend, kNothing, kNoQueue };

Next FindNext(QueueRecord* q, HMQ hmq, const Filter& f, bool remove, QMSG* out, SendRecord** send,
              bool* inputTaken, bool* foreign) {
  if (!q) return Next::kNoQueue;
  if ((*send = TakePendingSend(*q))) return Next::kSend;
  if (TakeSem(*q, WM_SEM1, f, remove, out) || TakePosted(*q, f, remove, out, foreign) ||
      TakeInput(*q, f, remove, out, inputTaken) || TakeSem(*q, WM_SEM2, f, remove, out) ||
      TakePaint(*q, hmq, f, out) || TakeSem(*q, WM_SEM3, f, remove, out) ||
      TakeTimer(*q, f, remove, out) || TakeSem(*q, WM_SEM4, f, remove, out))
    return Next::kMessage;
  return Next::kNothing;
}

bool IsHookedKind(ULONG msg) {
  return msg != WM_PAINT && msg != WM_TIMER;
}

// The checks every retrieval call makes first: the anchor block is the caller's and the window
// filter, when there is one, is a window. False (with the error set) otherwise. Lock held.
bool ValidRetrieval(HAB hab, HWND hwndFilter) {
  PM_ASSERT_LOCKED();
  if (!CallerAnchor(hab)) return Fail(PMERR_INVALID_HAB, false);
  if (hwndFilter && !FindWindow(hwndFilter)) return Fail(PMERR_INVALID_HWND, false);
  return true;
}

// The one loop behind WinGetMsg, WinPeekMsg and WinWaitMsg. Returns false when the arguments
// are bad, there is no queue or, for a peek, no message.
bool Retrieve(HAB hab, PQMSG pqmsg, Filter f, ULONG fl, bool wait, bool* quit) {
  HMQ hmq = Self().hmq;
  Self().tookForeignPost = false;
  bool remove = fl & PM_REMOVE;
  bool checked = false;
  for (;;) {
    QMSG m{};
    SendRecord* send = nullptr;
    bool inputTaken = false;
    bool foreign = false;
    Next next;
    const std::atomic<uint32_t>* word = nullptr;
    uint32_t seen = 0;
    Deadline deadline = Deadline::Never();
    if (DesktopEnded()) {
      *pqmsg = QMSG{0, WM_QUIT, nullptr, nullptr, 0, {0, 0}, 0};
      *quit = true;
      return true;
    }
    {
      ArenaLock lock;
      if (!checked) {
        if (!ValidRetrieval(hab, f.hwnd)) return false;
        f.hwnd = Resolve(f.hwnd);
        checked = true;
        if (auto notify = gRetrieving.load()) notify(hmq);
      }
      QueueRecord* q = CurrentQueue();
      // Nobody waits on the queue while its thread is in here; posters need not wake it.
      if (q) q->waitMask = 0;
      next = FindNext(q, hmq, f, remove, &m, &send, &inputTaken, &foreign);
      if (next == Next::kMessage) {
        q->lastMsgTime = m.time;
        q->lastMsgPos = m.ptl;
        if (inputTaken)
          if (auto notify = gInputTaken.load()) notify(hmq);
      } else if (next == Next::kNothing && wait) {
        q->waitMask = 0xFFFF | kWakeQuit;
        word = &q->wake;
        seen = word->load();
        deadline = NextTimerDeadline(*q, f);
      }
    }
    switch (next) {
      case Next::kNoQueue:
        return Fail(PMERR_NO_MSG_QUEUE, false);
      case Next::kSend:
        ProcessSend(send);
        continue;
      case Next::kNothing:
        if (!wait) return false;
        WaitWord(*word, seen, deadline);
        continue;
      case Next::kMessage:
        break;
    }
    if (remove && IsHookedKind(m.msg))
      if (auto runner = gHookRunner.load())
        if (runner(hab, &m, fl)) continue;  // a hook consumed it
    *pqmsg = m;
    *quit = m.msg == WM_QUIT;
    ThreadState& self = Self();
    self.tookForeignPost = foreign;
    if (foreign) self.foreignPost = m;
    return true;
  }
}

bool SameMessage(const QMSG& a, const QMSG& b) {
  return a.hwnd == b.hwnd && a.msg == b.msg && a.mp1 == b.mp1 && a.mp2 == b.mp2;
}

}  // namespace

void SetInputHookRunner(InputHookRunner runner) {
  gHookRunner.store(runner);
}
void SetInputTakenNotifier(InputTakenNotifier notifier) {
  gInputTaken.store(notifier);
}
void SetRetrievalNotifier(InputTakenNotifier notifier) {
  gRetrieving.store(notifier);
}

}  // namespace pm::win

extern "C" {

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  if (!Ready()) return FALSE;
  if (!pqmsg) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  bool quit = false;
  if (!Retrieve(hab, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, PM_REMOVE, true,
                &quit))
    return FALSE;
  return !quit;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl) {
  if (!Ready()) return FALSE;
  if (!pqmsg) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (fl & ~ULONG(PM_REMOVE)) return Fail(PMERR_INVALID_FLAG, FALSE);
  bool quit = false;
  return Retrieve(hab, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, fl, false, &quit);
}

BOOL WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast) {
  if (!Ready()) return FALSE;
  QMSG m;
  bool quit = false;
  return Retrieve(hab, &m, Filter{0, msgFirst, msgLast}, PM_NOREMOVE, true, &quit);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!Ready()) return nullptr;
  if (!pqmsg) return Fail(PMERR_INVALID_PARAMETERS, MRESULT(nullptr));
  if (!pqmsg->hwnd) return nullptr;
  ThreadState& self = Self();
  if (self.tookForeignPost && SameMessage(self.foreignPost, *pqmsg)) {
    self.tookForeignPost = false;
    self.nextCallForeign = true;
  }
  return CallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

ULONG WinQueryQueueStatus(HWND hwndDesktop) {
  if (!Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopHandle(hwndDesktop)) return Fail(PMERR_INVALID_HWND, ULONG(0));
  QueueRecord* q = CurrentQueue();
  if (!q) return Fail(PMERR_NO_MSG_QUEUE, ULONG(0));
  ULONG changed = q->statusChanged;
  q->statusChanged = 0;
  return (changed << 16) | QueueContents(*q);
}

ULONG WinQueryMsgTime(HAB) {
  if (!Ready()) return 0;
  ArenaLock lock;
  QueueRecord* q = CurrentQueue();
  return q ? q->lastMsgTime : 0;
}

ULONG WinQueryMsgPos(HAB, PPOINTL pptl) {
  if (!Ready() || !pptl) return FALSE;
  ArenaLock lock;
  QueueRecord* q = CurrentQueue();
  if (!q) return Fail(PMERR_NO_MSG_QUEUE, ULONG(FALSE));
  *pptl = q->lastMsgPos;
  return TRUE;
}

}  // extern "C"
