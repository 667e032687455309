// Message queues: creation, destruction and the storage of posted messages.
#include "win/queue.h"

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {

namespace {
// Callers pass only WM_SEM1 to WM_SEM4, so the default case stands for WM_SEM4.
uint32_t SemBit(ULONG msg) {
  switch (msg) {
    case WM_SEM1:
      return QS_SEM1;
    case WM_SEM2:
      return QS_SEM2;
    case WM_SEM3:
      return QS_SEM3;
    default:
      return QS_SEM4;
  }
}
}  // namespace

bool PostToQueue(QueueRecord& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PM_ASSERT_LOCKED();
  if (msg >= WM_SEM1 && msg <= WM_SEM4) {
    for (uint32_t i = 0; i < q.semCount; ++i) {
      PendingSem& s = q.sems[i];
      if (s.hwnd == hwnd && s.msg == msg) {
        // First parameters accumulate while the second is replaced: posts with mp1 of 1 and then 4
        // leave 5 and the later mp2. A merge takes no ring slot, so it succeeds even when the
        // queue is full.
        s.mp1 = MPARAM(uintptr_t(s.mp1) | uintptr_t(mp1));
        s.mp2 = mp2;
        WakeQueue(q, SemBit(msg));
        return true;
      }
    }
    if (q.semCount < kMaxPendingSems) {
      q.sems[q.semCount++] = PendingSem{hwnd, msg, mp1, mp2, q.semSeq++};
      WakeQueue(q, SemBit(msg));
      return true;
    }
    // More windows with pending semaphore messages than slots: queue it as an ordinary post.
  }
  if (q.postedCount >= q.maxPosted) return false;
  // The next free slot lies postedCount places after the head, wrapping at the end: with 10 slots,
  // head 8 and 3 messages waiting, it is slot 1. The full test above keeps this from overwriting
  // the oldest message.
  PostedMessage& m = q.posted[(q.postedHead + q.postedCount) % q.maxPosted];
  // Time and pointer position are those of the posting, not of the later retrieval.
  m.qmsg = QMSG{hwnd, msg, mp1, mp2, DesktopMilliseconds(), Root().pointer, 0};
  m.fromProcessSlot = SelfSlot();
  ++q.postedCount;
  WakeQueue(q, QS_POSTMSG);
  return true;
}

// Compacts the ring in place from the unchanged head. `kept` cannot pass `i`, so no unread message
// is overwritten and the survivors keep their order.
void PurgeWindowMessages(QueueRecord& q, HWND hwnd) {
  PM_ASSERT_LOCKED();
  uint32_t kept = 0;
  for (uint32_t i = 0; i < q.postedCount; ++i) {
    PostedMessage m = q.posted[(q.postedHead + i) % q.maxPosted];
    if (m.qmsg.hwnd == hwnd) continue;
    q.posted[(q.postedHead + kept) % q.maxPosted] = m;
    ++kept;
  }
  q.postedCount = kept;
  uint32_t sems = 0;
  for (uint32_t i = 0; i < q.semCount; ++i)
    if (q.sems[i].hwnd != hwnd) q.sems[sems++] = q.sems[i];
  q.semCount = sems;
  // Timers are released in their slots and not moved together, unlike the semaphore entries above.
  for (auto& t : q.timers)
    if (t.inUse && t.hwnd == hwnd) t.inUse = 0;
  if (q.hasInput && q.input.hwnd == hwnd) q.hasInput = 0;
}

void FreeSendRecord(SendRecord* rec) {
  PM_ASSERT_LOCKED();
  if (rec->marshal) ArenaFree(rec->marshal);
  ArenaFree(rec);
}

void ReplySend(SendRecord* rec, MRESULT result) {
  PM_ASSERT_LOCKED();
  // An abandoned record has no sender left to collect it, so the replying side frees it.
  if (rec->state.load() == uint32_t(SendState::kAbandoned)) {
    FreeSendRecord(rec);
    return;
  }
  // The result is stored before the state, so whoever sees kReplied finds it in place. Two
  // wake-ups follow: one on the record's own word, and one through the sender's queue if it still
  // exists.
  rec->result = result;
  rec->state.store(uint32_t(SendState::kReplied));
  rec->done.fetch_add(1);
  WakeWord(rec->done);
  if (QueueRecord* from = FindQueue(rec->fromQueue)) WakeQueue(*from, kWakeReply);
}

void FailPendingSends(QueueRecord& q) {
  PM_ASSERT_LOCKED();
  SendRecord* rec = q.sendHead;
  // The list is detached first, so the queue no longer refers to records that are freed or handed
  // back below.
  q.sendHead = q.sendTail = nullptr;
  while (rec) {
    // Read before the record may be freed. Records that are not abandoned are marked failed and
    // left allocated, since their senders still have to see the state.
    SendRecord* next = rec->next;
    rec->next = nullptr;
    if (rec->state.load() == uint32_t(SendState::kAbandoned)) {
      FreeSendRecord(rec);
    } else {
      rec->result = nullptr;
      rec->state.store(uint32_t(SendState::kFailed));
      rec->done.fetch_add(1);
      WakeWord(rec->done);
      if (QueueRecord* from = FindQueue(rec->fromQueue)) WakeQueue(*from, kWakeReply);
    }
    rec = next;
  }
}

void FreeQueue(HMQ hmq) {
  PM_ASSERT_LOCKED();
  QueueRecord* q = FindQueue(hmq);
  if (!q) return;
  FailPendingSends(*q);
  if (q->posted) ArenaFree(q->posted);
  q->posted = nullptr;
  // The anchor is cleared only if it still names this queue.
  if (AnchorRecord* a = FindAnchor(q->hab))
    if (a->queue == hmq) a->queue = 0;
  // Anyone still waiting on the queue word must look again and find the queue gone.
  q->wake.fetch_add(1);
  WakeWord(q->wake);
  // Comes last because `q` points into the slot that this gives back.
  Root().queues.Free(hmq);
}

// Computed afresh from the contents, so the bits cannot lag behind them.
uint32_t QueueContents(const QueueRecord& q) {
  PM_ASSERT_LOCKED();
  uint32_t bits = 0;
  if (q.postedCount) bits |= QS_POSTMSG;
  for (uint32_t i = 0; i < q.semCount; ++i) bits |= SemBit(q.sems[i].msg);
  if (q.sendHead) bits |= QS_SENDMSG;
  if (q.paintPending) bits |= QS_PAINT;
  if (q.hasInput) {
    ULONG m = q.input.msg;
    bits |= m == WM_CHAR ? QS_KEY : m == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  }
  uint32_t now = DesktopMilliseconds();
  // The signed difference copes with the millisecond counter wrapping: due at 0xFFFFFFF0 and now
  // at 0x10 give 32, so the timer has expired although `now` is the smaller number.
  for (const auto& t : q.timers)
    if (t.inUse && int32_t(now - t.due) >= 0) bits |= QS_TIMER;
  return bits;
}

}  // namespace pm::win

extern "C" {

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
  if (!Ready()) return 0;
  if (cmsg < 0 || uint32_t(cmsg) > kMaxQueueSize) return Fail(PMERR_QUEUE_TOO_LARGE, HMQ(0));
  ThreadState& self = Self();
  ArenaLock lock;
  AnchorRecord* a = CallerAnchor(hab);
  if (!a) return Fail(PMERR_INVALID_HAB, HMQ(0));
  // A thread has at most one queue; a second request fails before anything is allocated.
  if (CurrentQueue()) return Fail(PMERR_MSG_QUEUE_ALREADY_EXISTS, HMQ(0));
  uint32_t size = cmsg == 0 ? kDefaultQueueSize : uint32_t(cmsg);
  // The ring is allocated before the handle, so a failure here leaves nothing to undo, and a
  // failure of the handle only has to free the ring.
  auto* ring = static_cast<PostedMessage*>(ArenaAlloc(sizeof(PostedMessage) * size));
  if (!ring) return Fail(PMERR_NO_SPACE, HMQ(0));
  HMQ hmq = Root().queues.Allocate();
  if (!hmq) {
    ArenaFree(ring);
    return Fail(PMERR_NO_SPACE, HMQ(0));
  }
  QueueRecord* q = FindQueue(hmq);
  q->thread = CurrentThread();
  q->hab = hab;
  q->maxPosted = size;
  q->posted = ring;
  a->queue = hmq;
  self.hmq = hmq;
  return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (!Ready()) return FALSE;
  std::vector<HWND> tops;
  {
    ArenaLock lock;
    QueueRecord* q = FindQueue(hmq);
    if (!q || !(q->thread == CurrentThread())) return Fail(PMERR_INVALID_HMQ, FALSE);
    // From here on WinPostMsg and WinPostQueueMsg refuse this queue, so no new posts arrive
    // through them while the windows are destroyed.
    q->destroying = 1;
    // The thread's windows go first, each subtree from its highest window of this queue.
    auto& windows = Root().windows;
    for (size_t i = 0; i < windows.Capacity(); ++i) {
      HWND h = windows.HandleAt(i);
      WindowRecord* w = h ? windows.Find(h) : nullptr;
      if (!w || w->queue != hmq || (w->flags & (kWindowDesktop | kWindowObject))) continue;
      WindowRecord* parent = windows.Find(w->parent);
      // A window whose parent belongs to the same queue is left to the destruction of that parent.
      // The desktop and object windows do not count as such parents.
      if (parent && parent->queue == hmq && !(parent->flags & (kWindowDesktop | kWindowObject)))
        continue;
      tops.push_back(h);
    }
  }
  // Runs without the lock on handles gathered beforehand, since destroying windows changes the
  // table that was being walked.
  for (HWND h : tops) WinDestroyWindow(h);
  ArenaLock lock;
  FreeQueue(hmq);
  if (Self().hmq == hmq) Self().hmq = 0;
  return TRUE;
}

BOOL WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy) {
  if (!Ready()) return FALSE;
  if (!pmqi) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  QueueRecord* q = FindQueue(hmq);
  if (!q) return Fail(PMERR_INVALID_HMQ, FALSE);
  MQINFO info{sizeof(MQINFO), PID(q->thread.pid), TID(q->thread.ordinal), q->maxPosted, nullptr};
  // A smaller cbCopy gets just the leading part of the structure and 0 copies nothing, still with
  // success. The first field holds the full size of MQINFO, not the number of bytes copied.
  std::memcpy(pmqi, &info, cbCopy < sizeof info ? cbCopy : sizeof info);
  return TRUE;
}

}  // extern "C"
