// The hook procedures of the journal modes and the steps they share with the worker threads.
// They run in whichever process PM calls them in, so they report nothing: a failure sounds the
// error alarm, and PM's own message record is never changed.
#include <atomic>

#include "core/shared_data.h"
#include "trace/hook_mode_block.h"
#include "trace/hook_semaphores.h"

namespace vimb {
namespace {

// The block whose hook of this type is set, so that a procedure still running for a mode that
// has ended never acts on the next one.
HookModeBlock* ServedBlock(ULONG hookType) {
  HookModeBlock* block = CurrentHookBlock();
  if (!block || block->hookType != hookType || Word(block->hookSet).load() == 0) return nullptr;
  return block;
}

void Put(HookModeBlock* block, const QMSG& msg, ULONG kind) {
  QMSG entry = msg;
  if (kind == kSuspendMarker) entry.msg = HKM_SUSPEND;
  if (kind == kDoneMarker) entry.msg = HKM_DONE;
  JournalPut(&block->ring, &entry, kind);
  HookWake();
}

USHORT VirtualKeyOf(const QMSG& msg) {
  if (msg.msg != WM_CHAR || !(SHORT1FROMMP(msg.mp1) & KC_VIRTUALKEY)) return 0;
  return SHORT2FROMMP(msg.mp2);
}

bool IsKeyUp(const QMSG& msg) {
  return msg.msg == WM_CHAR && (SHORT1FROMMP(msg.mp1) & KC_KEYUP);
}

}  // namespace

PFN HookProcedureOf(ULONG hookType) {
  switch (hookType) {
    case HK_INPUT:
      return AsPfn(InputHookCallback);
    case HK_JOURNALRECORD:
      return AsPfn(RecordHookCallback);
    case HK_JOURNALPLAYBACK:
      return AsPfn(PlayHookCallback);
    default:
      return nullptr;
  }
}

HookModeBlock* CurrentHookBlock() {
  SharedData* data = SharedDataGet();
  if (!data) return nullptr;
  switch (Word(data->hookModes.current).load()) {
    case kInputBlock:
      return &data->hookModes.input;
    case kJournalBlock:
      return &data->hookModes.journal;
    default:
      return nullptr;
  }
}

void HookWake() {
  if (HEV wake = HookWakeEvent()) DosPostEventSem(wake);
}

bool HookRelease(HookModeBlock* block, HAB hab) {
  if (!block || Word(block->hookSet).exchange(0) == 0) return true;
  PFN proc = HookProcedureOf(block->hookType);
  bool released =
      proc && WinReleaseHook(hab, block->hookQueue, LONG(block->hookType), proc, block->module);
  HookWake();
  return released;
}

HookModeBlock* KnownHookBlock(HookModeBlock* block) {
  SharedData* data = block ? SharedDataGet() : nullptr;
  if (!data || (block != &data->hookModes.input && block != &data->hookModes.journal))
    return nullptr;
  return block;
}

void HookToggleSuspension(HookModeBlock* block) {
  block->previousMode = block->mode;
  Word(block->suspended).store(Word(block->suspended).load() ? 0 : 1);
  Word(block->changed).store(1);
  HookWake();
}

int HookTriggerCheck(HookModeBlock* block) {
  if (!block) return kNoToggle;
  if (TriggerFind(&block->triggers, 0, nullptr, nullptr) != block->triggerIndex) return kNoToggle;
  bool wasSuspended = Word(block->suspended).load() != 0;
  HookToggleSuspension(block);
  return wasSuspended ? kResumed : kSuspended;
}

void HookRecordMsg(HookModeBlock* block, const QMSG& msg) {
  // Only what the mouse and the keyboard produce is input: a message that a program posts is
  // neither recorded nor tested for the trigger.
  if (!block || !IsInputMessage(msg.msg)) return;
  int toggle = HookTriggerCheck(block);
  if (toggle != kNoToggle) {
    // The trigger's own keystroke is no part of the recording, its release neither.
    USHORT vk = VirtualKeyOf(msg);
    if (vk && vk == USHORT(TriggerKeyOf(*block)) && !IsKeyUp(msg))
      Word(block->triggerRelease).store(ULONG(vk) + 1);
    if (toggle == kSuspended) Put(block, msg, kSuspendMarker);
    return;
  }
  if (Word(block->terminate).load()) {
    Put(block, msg, kDoneMarker);
    return;
  }
  ULONG release = Word(block->triggerRelease).load();
  if (release && IsKeyUp(msg) && VirtualKeyOf(msg) + 1U == release) {
    Word(block->triggerRelease).store(0);
    return;
  }
  if (Word(block->suspended).load()) return;
  Put(block, msg, kRecordedEntry);
}

}  // namespace vimb

using namespace vimb;

namespace {

// The input and record hooks end their mode on the first message after the end was asked for.
void RecordAndMaybeRelease(HookModeBlock* block, HAB hab, const QMSG& msg) {
  HookRecordMsg(block, msg);
  if (Word(block->terminate).load() && !HookRelease(block, hab)) WinAlarm(HWND_DESKTOP, WA_ERROR);
}

}  // namespace

extern "C" {

BOOL EXPENTRY InputHookCallback(HAB hab, PQMSG pqmsg, ULONG) {
  if (!pqmsg) return FALSE;
  if (HookModeBlock* block = ServedBlock(HK_INPUT)) RecordAndMaybeRelease(block, hab, *pqmsg);
  return FALSE;
}

VOID EXPENTRY RecordHookCallback(HAB hab, PQMSG pqmsg) {
  if (!pqmsg) return;
  if (HookModeBlock* block = ServedBlock(HK_JOURNALRECORD))
    RecordAndMaybeRelease(block, hab, *pqmsg);
}

ULONG EXPENTRY PlayHookCallback(HAB hab, BOOL fSkip, PQMSG pqmsg) {
  HookModeBlock* block = ServedBlock(HK_JOURNALPLAYBACK);
  if (!block) {
    // A playback hook that serves no mode would hold the desktop's input back for ever.
    HookModeBlock* current = CurrentHookBlock();
    HMQ hmq = current ? current->hookQueue : NULLHANDLE;
    HMODULE module = current ? current->module : NULLHANDLE;
    WinReleaseHook(hab, hmq, HK_JOURNALPLAYBACK, AsPfn(PlayHookCallback), module);
    return 0;
  }
  JournalRing* ring = &block->ring;
  if (fSkip) {
    JournalGet(ring, nullptr, nullptr);
    // Released as soon as the batch is played out, so that the message played last is not
    // handed out again and the next batch finds no hook of this one left.
    if (JournalPeek(ring, nullptr, nullptr)) {
      Word(block->releasePending).store(1);
      if (!HookRelease(block, hab)) WinAlarm(HWND_DESKTOP, WA_ERROR);
    }
    return 0;
  }
  if (Word(block->releasePending).exchange(0) || JournalPeek(ring, nullptr, nullptr)) {
    // Nothing to play: PM does not play the answer of a hook that released itself.
    if (!HookRelease(block, hab)) WinAlarm(HWND_DESKTOP, WA_ERROR);
    return 0;
  }
  QMSG entry{};
  ULONG delay = 0;
  JournalPeek(ring, &entry, &delay);
  if (pqmsg) *pqmsg = entry;
  // PM asks again after it waited; the message is then played at once.
  if (delay) JournalReplaceHead(ring, nullptr, 0);
  return delay;
}

}  // extern "C"
