// Sending messages: a direct call on the window's own thread, otherwise a send record queued for
// the owner thread while the sender waits for the reply and handles what is sent to it.
#include "win/send.h"

#include <pm/pmemu.h>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/queue.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {

SendRecord* TakePendingSend(QueueRecord& q) {
  PM_ASSERT_LOCKED();
  for (SendRecord* rec = q.sendHead; rec; rec = rec->next) {
    if (rec->state.load() != uint32_t(SendState::kPending)) continue;
    rec->state.store(uint32_t(SendState::kProcessing));
    return rec;
  }
  return nullptr;
}

void ProcessSend(SendRecord* rec) {
  PM_ASSERT_UNLOCKED();
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
  bool foreign;
  bool windowAlive;
  bool refused = false;
  ArenaRange marshal;
  {
    ArenaLock lock;
    hwnd = rec->hwnd;
    msg = rec->msg;
    mp1 = rec->mp1;
    mp2 = rec->mp2;
    foreign = rec->fromProcessSlot != SelfSlot();
    if (rec->marshal) {
      marshal.begin = reinterpret_cast<uintptr_t>(rec->marshal);
      marshal.end = marshal.begin + rec->cbMarshal;
    }
    WindowRecord* w = FindWindow(hwnd);
    windowAlive = w && OwnedByCaller(*w);
    // Pointers of another process reach only what this process shares with others.
    refused = foreign && !PointerParamsUsable(msg, mp1, mp2, PointerScope{SelfSlot(), marshal});
  }
  MRESULT result = refused ? RefusalAnswer(msg) : nullptr;
  // A message for a window destroyed since it was sent is answered with 0; calling would only
  // leave an error behind on this thread, which did nothing wrong.
  if (windowAlive && !refused) {
    ThreadState& self = Self();
    ++self.sendDepth;
    self.nextCallForeign = foreign;
    self.nextCallMarshal = marshal;
    result = CallWindowProc(hwnd, msg, mp1, mp2);
    --Self().sendDepth;
  }
  ArenaLock lock;
  // Take the record off the queue it waited in, then answer. When it is no longer there, the
  // queue was destroyed meanwhile and its sender was answered (and may have freed the record).
  QueueRecord* q = CurrentQueue();
  if (!q) return;
  SendRecord** link = &q->sendHead;
  SendRecord* prev = nullptr;
  while (*link && *link != rec) {
    prev = *link;
    link = &(*link)->next;
  }
  if (*link != rec) return;
  *link = rec->next;
  if (q->sendTail == rec) q->sendTail = prev;
  rec->next = nullptr;
  rec->refused = refused;
  ReplySend(rec, result);
}

SendTimeout::SendTimeout(uint32_t ms) : previous_(Self().sendTimeoutMs) {
  Self().sendTimeoutMs = ms;
}
SendTimeout::~SendTimeout() {
  Self().sendTimeoutMs = previous_;
}

void AbandonSend(SendRecord* rec) {
  PM_ASSERT_LOCKED();
  if (rec->state.load() == uint32_t(SendState::kPending)) {
    // Nobody has it yet: take it off its queue and forget it.
    if (QueueRecord* q = FindQueue(rec->toQueue)) {
      SendRecord* prev = nullptr;
      for (SendRecord* at = q->sendHead; at; prev = at, at = at->next) {
        if (at != rec) continue;
        (prev ? prev->next : q->sendHead) = at->next;
        if (q->sendTail == at) q->sendTail = prev;
        FreeSendRecord(rec);
        return;
      }
    }
  }
  // The receiver holds it: it frees an abandoned record when it answers.
  rec->state.store(uint32_t(SendState::kAbandoned));
}

MRESULT SendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool back;
  return SendMessage(hwnd, msg, mp1, mp2, nullptr, 0, &back);
}

MRESULT SendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, void* marshal, size_t cbMarshal,
                    bool* marshalBack) {
  PM_ASSERT_UNLOCKED();
  *marshalBack = true;
  SendRecord* rec = nullptr;
  bool direct = false;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, MRESULT(nullptr));
    hwnd = w->self;
    if (OwnedByCaller(*w)) {
      direct = true;
    } else {
      // Once the desktop has ended nobody answers any more.
      if (DesktopEnded()) return nullptr;
      QueueRecord* target = FindQueue(w->queue);
      if (!target || target->destroying) return Fail(PMERR_INVALID_HMQ, MRESULT(nullptr));
      if (Self().sendDepth + Self().procDepth >= kMaxProcDepth)
        return Fail(PMERR_NESTING_TOO_DEEP, MRESULT(nullptr));
      rec = ArenaNew<SendRecord>();
      if (!rec) return Fail(PMERR_NO_SPACE, MRESULT(nullptr));
      rec->hwnd = hwnd;
      rec->msg = msg;
      rec->mp1 = mp1;
      rec->mp2 = mp2;
      QueueRecord* mine = CurrentQueue();
      rec->fromQueue = mine ? Self().hmq : 0;
      rec->toQueue = w->queue;
      rec->fromProcessSlot = SelfSlot();
      rec->marshal = marshal;
      rec->cbMarshal = cbMarshal;
      rec->state.store(uint32_t(SendState::kPending));
      if (target->sendTail)
        target->sendTail->next = rec;
      else
        target->sendHead = rec;
      target->sendTail = rec;
      WakeQueue(*target, QS_SENDMSG);
    }
  }
  if (direct) return CallWindowProc(hwnd, msg, mp1, mp2);

  uint32_t timeoutMs = Self().sendTimeoutMs;
  Deadline deadline =
      timeoutMs ? Deadline::In(std::chrono::milliseconds(timeoutMs)) : Deadline::Never();
  for (;;) {
    SendRecord* incoming = nullptr;
    const std::atomic<uint32_t>* word;
    uint32_t seen;
    {
      ArenaLock lock;
      auto state = SendState(rec->state.load());
      if (state == SendState::kReplied || state == SendState::kFailed) {
        MRESULT result = rec->result;
        bool refused = rec->refused;
        // The copy of the records is the caller's again, to read the answer from.
        rec->marshal = nullptr;
        FreeSendRecord(rec);
        if (refused) SetError(PMERR_INVALID_PARAMETERS);
        return result;
      }
      QueueRecord* mine = CurrentQueue();
      if (mine) incoming = TakePendingSend(*mine);
      if (!incoming) {
        if (mine) {
          word = &mine->wake;
          mine->waitMask = QS_SENDMSG | kWakeReply | kWakeQuit;
        } else {
          word = &rec->done;
        }
        seen = word->load();
      }
    }
    if (incoming) {
      // Another thread sends to us while we wait: answer it, or the two would wait for ever.
      ProcessSend(incoming);
      continue;
    }
    WaitWord(*word, seen, deadline);
    bool ended = DesktopEnded();
    if (ended || deadline.Expired()) {
      ArenaLock lock;
      auto state = SendState(rec->state.load());
      if (state == SendState::kReplied || state == SendState::kFailed) continue;
      // The copy of the records goes with the record: its receiver may be reading it still.
      *marshalBack = false;
      AbandonSend(rec);
      return ended ? nullptr : Fail(PMERR_SEND_TIMEOUT, MRESULT(nullptr));
    }
  }
}

}  // namespace pm::win

extern "C" {

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Ready()) return nullptr;
  return SendMessage(hwnd, msg, mp1, mp2);
}

ULONG EmuSetSendTimeout(ULONG ulMs) {
  ThreadState& self = Self();
  ULONG previous = self.sendTimeoutMs;
  self.sendTimeoutMs = ulMs;
  return previous;
}

BOOL WinInSendMsg(HAB hab) {
  if (!Ready()) return FALSE;
  {
    ArenaLock lock;
    if (!CallerAnchor(hab)) return Fail(PMERR_INVALID_HAB, FALSE);
  }
  return Self().sendDepth > 0;
}

}  // extern "C"
