// Posting messages: WinPostMsg, WinPostQueueMsg and WinBroadcastMsg.
#include <vector>

#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"
#include "win/queue.h"

using namespace pm;
using namespace pm::win;

namespace {

// A pointer posted to another process must reach memory that process shares with others; it is
// checked again when the message is taken, since what is shared may change meanwhile. Lock held.
bool PointersPostable(const QueueRecord& q, ULONG msg, MPARAM mp1, MPARAM mp2) {
  uint32_t to = q.thread.processSlot;
  return to == SelfSlot() || PointerParamsUsable(msg, mp1, mp2, PointerScope{to, {}});
}

}  // namespace

extern "C" {

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  QueueRecord* q = nullptr;
  if (hwnd == NULLHANDLE) {
    // A post to no window goes to the calling thread's own queue.
    q = CurrentQueue();
    if (!q) return Fail(PMERR_NO_MSG_QUEUE, FALSE);
  } else {
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    hwnd = w->self;
    q = FindQueue(w->queue);
    if (!q || q->destroying) return Fail(PMERR_INVALID_HMQ, FALSE);
  }
  if (!PointersPostable(*q, msg, mp1, mp2)) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!PostToQueue(*q, hwnd, msg, mp1, mp2)) return Fail(PMERR_QUEUE_FULL, FALSE);
  return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  QueueRecord* q = FindQueue(hmq);
  if (!q || q->destroying) return Fail(PMERR_INVALID_HMQ, FALSE);
  if (!PointersPostable(*q, msg, mp1, mp2)) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!PostToQueue(*q, NULLHANDLE, msg, mp1, mp2)) return Fail(PMERR_QUEUE_FULL, FALSE);
  return TRUE;
}

// Targets are collected under the lock and served after its release, since WinPostMsg and
// WinPostQueueMsg take the lock themselves and SendMessage runs window procedures. The result of a
// single delivery is ignored, so a full queue or a window destroyed meanwhile does not stop the
// rest, and TRUE does not prove that every message arrived.
BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf) {
  if (!Ready()) return FALSE;
  if (rgf & ~ULONG(BMSG_SEND | BMSG_POSTQUEUE | BMSG_DESCENDANTS | BMSG_FRAMEONLY))
    return Fail(PMERR_INVALID_FLAG, FALSE);
  std::vector<HWND> targets;
  std::vector<HMQ> queues;
  {
    ArenaLock lock;
    WindowRecord* parent = FindWindow(hwndParent);
    if (!parent) return Fail(PMERR_INVALID_HWND, FALSE);
    // targets stays empty on this path, so BMSG_SEND has no effect together with BMSG_POSTQUEUE.
    if (rgf & BMSG_POSTQUEUE) {
      // Every queue of the desktop gets one message without a window.
      auto& qs = Root().queues;
      for (size_t i = 0; i < qs.Capacity(); ++i)
        if (HMQ h = qs.HandleAt(i)) queues.push_back(h);
    } else {
      std::vector<HWND> stack{parent->self};
      // Without BMSG_DESCENDANTS just the parent is popped, so the walk covers its direct
      // children. BMSG_FRAMEONLY filters the targets but not the walk: with both flags, a frame
      // below a non-frame child is still found.
      while (!stack.empty()) {
        WindowRecord* p = FindWindow(stack.back());
        stack.pop_back();
        if (!p) continue;
        for (HWND c = p->firstChild; c;) {
          WindowRecord* w = Root().windows.Find(c);
          if (!w) break;
          bool isFrame = ClassOf(*w).style & CS_FRAME;
          if (!(rgf & BMSG_FRAMEONLY) || isFrame) targets.push_back(c);
          if (rgf & BMSG_DESCENDANTS) stack.push_back(c);
          c = w->next;
        }
      }
    }
  }
  for (HMQ q : queues) WinPostQueueMsg(q, msg, mp1, mp2);
  for (HWND h : targets) {
    if (rgf & BMSG_SEND)
      SendMessage(h, msg, mp1, mp2);
    else
      WinPostMsg(h, msg, mp1, mp2);
  }
  return TRUE;
}

}  // extern "C"
