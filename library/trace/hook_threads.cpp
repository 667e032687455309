// The worker threads of the journal modes. Each sleeps on the modes' wake event between its
// passes, so that a running mode costs nothing while nothing happens; the playback thread also
// wakes a few times a second to read the trigger key, which nothing else reports to it.
#include <atomic>

#include <vimb/vimbcore.h>

#include "core/shared_data.h"
#include "trace/hook_semaphores.h"
#include "trace/hook_threads.h"

namespace vimb {
namespace {

// How long the playback thread sleeps before it reads the trigger key again.
constexpr ULONG kTriggerPollMs = 50;
// Long enough for the platform to see that a holder of the place has died (it looks a few
// times a second), short enough for a refusal.
constexpr ULONG kClaimWaitMs = 300;
// A record thread wakes for every message; this only bounds a sleep whose wake was lost.
constexpr ULONG kRecordSleepMs = 1000;

// A failure that can repeat on every pass is reported once per mode.
class ReportOnce {
 public:
  ReportOnce(PCSZ function, USHORT number) : function_(function), number_(number) {}
  void Fail() {
    if (!reported_) ReportError(function_, number_, 0);
    reported_ = true;
  }

 private:
  PCSZ function_;
  USHORT number_;
  bool reported_ = false;
};

void ShowPointer(HPOINTER pointer, ReportOnce& report) {
  if (WinQueryPointer(HWND_DESKTOP) == pointer) return;
  if (!WinSetPointer(HWND_DESKTOP, pointer)) report.Fail();
}

void Notify(HWND owner, ULONG bits) {
  WinPostMsg(owner, WM_SEM1, MPFROMLONG(bits), nullptr);
}

void NotifyIfChanged(HookModeBlock* block) {
  if (Word(block->changed).exchange(0)) Notify(block->owner, HOOK_SEM_CHANGED);
}

// Clears the trigger key's own down state, so that a press from before the start (or a
// simulated one) does not suspend the mode at once. Every other key stays as it is.
void ReleaseTriggerKey(const HookModeBlock* block) {
  BYTE keys[256];
  if (!WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE)) return;
  int key = TriggerKeyOf(*block);
  if (key < 0 || key > 255 || !(keys[key] & 0x80)) return;
  keys[key] &= BYTE(~0x80);
  WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
}

// The playback thread's trigger test. The thread reads the keyboard state a few times a second,
// so it also takes a press of the trigger key that came and went between two looks for one: the
// key's toggle bit has changed. `toggle` keeps the bit from the look before.
void PlayTriggerCheck(HookModeBlock* b, BYTE* toggle) {
  BYTE keys[256];
  if (!WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE)) return;
  int key = TriggerKeyOf(*b);
  if (key < 0 || key > 255) return;
  BYTE now = keys[key] & 0x01;
  bool pressedMeanwhile = now != *toggle;
  *toggle = now;
  if (HookTriggerCheck(b) != kNoToggle || !pressedMeanwhile) return;
  // The shift keys of the trigger, if it has any, must have been pressed with it.
  SHORT fs = TriggerFlagsOf(*b);
  bool shifts = (!(fs & KC_SHIFT) || (keys[VK_SHIFT] & 0x80)) &&
                (!(fs & KC_CTRL) || (keys[VK_CTRL] & 0x80)) &&
                (!(fs & KC_ALT) || (keys[VK_ALT] & 0x80));
  if (shifts) HookToggleSuspension(b);
}

void LayOut(HookThreadContext* c) {
  HookModeBlock* b = c->block;
  *b = HookModeBlock{};
  b->owner = c->owner;
  b->mode = c->mode;
  b->hookQueue = c->hookQueue;
  TriggerClear(&b->triggers);
  b->triggerIndex = TriggerAdd(&b->triggers, 0, c->triggerKey, c->triggerFlags);
  ReleaseTriggerKey(b);
  b->startPointer = c->startPointer;
  b->activePointer = c->activePointer;
  b->suspendedPointer = c->suspendedPointer;
  b->hookType = c->hookType;
  b->previousMode = 0;
  b->module = c->module;
  b->firstCall = 1;
  b->changed = 1;
}

// Takes the modes' one place for this thread and sets the block up, then tells HookModeInit.
// False when the mode does not start (one mode at a time, also while one ends: the hook
// procedures serve one block); the context is then HookModeInit's again.
bool Start(HookThreadContext* c) {
  HMTX claim = HookClaim();
  APIRET rc = claim ? DosRequestMutexSem(claim, kClaimWaitMs) : ERROR_INVALID_HANDLE;
  StartReply* reply = c->reply;
  if (rc != NO_ERROR && rc != ERROR_SEM_OWNER_DIED) {
    reply->outcome = WorkerStart::kRefused;
    DosPostEventSem(reply->started);
    return false;
  }
  LayOut(c);
  rc = JournalOpen(&c->block->ring);
  if (rc != NO_ERROR) {
    c->block->hookType = 0;
    DosReleaseMutexSem(claim);
    reply->ringError = rc;
    reply->outcome = WorkerStart::kNoRingLock;
    DosPostEventSem(reply->started);
    return false;
  }
  JournalReset(&c->block->ring);
  SharedData* data = SharedDataGet();
  Word(data->hookModes.current).store(c->blockKind);
  HookWakeEvent();
  c->reply = nullptr;
  reply->outcome = WorkerStart::kRunning;
  DosPostEventSem(reply->started);
  return true;
}

void Sleep(ULONG ms) {
  HEV wake = HookWakeEvent();
  if (!wake) {
    DosSleep(ms);
    return;
  }
  DosWaitEventSem(wake, ms);
  ULONG posts = 0;
  DosResetEventSem(wake, &posts);
}

// The end both threads share: the block is left empty and unhooked, the context released, the
// place given up, and only then is the owner told, so that it may start the next mode at once.
void Finish(HookThreadContext* c, HAB hab, PCSZ function, USHORT first) {
  HookModeBlock* b = c->block;
  HookRelease(b, hab);
  if (!WinSetPointer(HWND_DESKTOP, b->startPointer)) ReportError(function, first, 0);
  HWND owner = b->owner;
  b->hookType = 0;
  JournalReset(&b->ring);
  NotifyIfChanged(b);
  APIRET rc = JournalClose(&b->ring);
  if (rc != NO_ERROR) ReportError(function, USHORT(first + 1), rc);
  PVOID block = c;
  if (MemManager(&block, 0) != 0) ReportError(function, USHORT(first + 2), 0);
  DosReleaseMutexSem(HookClaim());
  Notify(owner, HOOK_SEM_ENDED);
  if (hab) WinTerminate(hab);
}

}  // namespace

ULONG RecordThreadDrain(HookThreadContext* c) {
  HookModeBlock* b = c->block;
  auto callback = FromPfn<PFNHOOKRECORD>(c->callback);
  ULONG last = 0;
  QMSG msg;
  ULONG kind = 0;
  while (!JournalGet(&b->ring, &msg, &kind)) {
    last = msg.msg;
    if (kind == kDoneMarker) {
      JournalReset(&b->ring);
      return HKM_DONE;
    }
    // A suspend marker only marks the place; what follows it was recorded after the resume.
    if (kind != kRecordedEntry) continue;
    if (callback) callback(&msg, b->firstCall, c->clientData);
    b->firstCall = 0;
  }
  return last;
}

ULONG PlayThreadFill(HookThreadContext* c, bool* ended) {
  HookModeBlock* b = c->block;
  auto callback = FromPfn<PFNHOOKPLAY>(c->callback);
  QMSG msg{};
  ULONG delay = 0;
  ULONG queued = 0;
  *ended = false;
  // The ring holds 99 entries: a longer batch goes on where it stopped once they are played.
  while (queued < kJournalSlots - 1) {
    SHORT result = callback ? callback(&msg, &delay, b->firstCall, c->clientData) : SHORT(-1);
    if (result < 0) {
      *ended = true;
      break;
    }
    b->firstCall = 0;
    JournalPut(&b->ring, &msg, delay);
    ++queued;
    if (result == 0) break;
  }
  return queued;
}

void RecordThreadCallback(ULONG_PTR context) {
  auto* c = reinterpret_cast<HookThreadContext*>(context);
  if (!Start(c)) return;
  HAB hab = WinInitialize(0);
  HookModeBlock* b = c->block;
  Word(b->suspended).store(0);
  ReportOnce activeShown("RecordThreadCallback", 1);
  ShowPointer(b->activePointer, activeShown);
  HookInstall(b);
  for (;;) {
    ULONG last = RecordThreadDrain(c);
    NotifyIfChanged(b);
    if (last == HKM_DONE) break;
    if (Word(b->terminate).load()) {
      // The end need not wait for the next input: the hook goes now, and what it captured
      // before reaches the client ahead of the end marker, which the next pass meets.
      HookRelease(b, hab);
      QMSG end{};
      end.msg = HKM_DONE;
      JournalPut(&b->ring, &end, kDoneMarker);
      continue;
    }
    Sleep(kRecordSleepMs);
  }
  Finish(c, hab, "RecordThreadCallback", 2);
}

void PlayThreadCallback(ULONG_PTR context) {
  auto* c = reinterpret_cast<HookThreadContext*>(context);
  if (!Start(c)) return;
  HAB hab = WinInitialize(0);
  HookModeBlock* b = c->block;
  Word(b->suspended).store(0);
  ReportOnce suspendedShown("PlayThreadCallback", 1);
  ReportOnce activeShown("PlayThreadCallback", 2);
  bool lastBatch = false;
  BYTE keys[256] = {};
  WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE);
  BYTE toggle = keys[BYTE(TriggerKeyOf(*b))] & 0x01;
  while (!Word(b->terminate).load()) {
    PlayTriggerCheck(b, &toggle);
    // A paused mode stays suspended whatever the trigger does; only HookModeTogglePlay
    // continues it.
    if (b->mode == HOOKMODE_PAUSED) Word(b->suspended).store(1);
    if (Word(b->suspended).load()) {
      ShowPointer(b->suspendedPointer, suspendedShown);
    } else {
      ShowPointer(b->activePointer, activeShown);
      // The next batch only once the hook of the last one is gone and it is played out.
      if (!Word(b->hookSet).load() && JournalPeek(&b->ring, nullptr, nullptr)) {
        bool ended = lastBatch;
        ULONG queued = lastBatch ? 0 : PlayThreadFill(c, &ended);
        lastBatch = ended;
        if (queued) {
          WinPostMsg(b->owner, HKM_INSTALL, nullptr, nullptr);
        } else if (ended) {
          Word(b->terminate).store(1);
          b->previousMode = b->mode;
          b->mode = HOOKMODE_NONE;
          Word(b->changed).store(1);
        }
      }
    }
    NotifyIfChanged(b);
    if (Word(b->terminate).load()) break;
    Sleep(kTriggerPollMs);
  }
  Finish(c, hab, "PlayThreadCallback", 3);
}

}  // namespace vimb
