// The state of a journal mode as the library keeps it in its shared data, and the steps that
// the mode's API, its hook procedures and its worker thread share. Library-internal: clients
// hold the block only as the opaque pointer of vimbhook.h.
#pragma once

#include <vimb/vimbhook.h>

#include <atomic>

#include "inspect/trigger_table.h"
#include "trace/journal_ring.h"

struct HookModeBlock {
  ULONG terminate;       // 1 once the mode is to end
  ULONG firstCall;       // 1 until the client's callback has been called once
  ULONG changed;         // the mode or the suspension changed and the owner has not been told
  ULONG releasePending;  // the playback hook found nothing to play: it releases itself
  ULONG suspended;
  SHORT triggerIndex;
  ULONG hookType;  // HK_... of the mode; 0 once the worker thread has ended
  HWND owner;      // receives the notifications; its thread's anchor block sets the hooks
  HMODULE module;  // the library's own
  HMQ hookQueue;   // NULLHANDLE: the whole system
  HPOINTER activePointer;
  HPOINTER startPointer;
  HPOINTER suspendedPointer;
  UCHAR mode;
  UCHAR previousMode;
  vimb::TriggerTable triggers;  // the one key-state trigger of the mode
  vimb::JournalRing ring;
  // 1 while the mode's PM hook is set. Whoever takes it back to 0 (the hook procedure or the
  // worker thread) releases the hook, so that it is released once and a playback batch is
  // offered only once the hook of the one before has gone.
  ULONG hookSet;
  // The virtual key (plus 1) of a trigger press whose key release is not recorded either.
  ULONG triggerRelease;
};

namespace vimb {

// The flags of a block are single words that threads of several processes write whole.
inline std::atomic_ref<ULONG> Word(ULONG& word) {
  return std::atomic_ref<ULONG>(word);
}

// Procedures travel as PFN, as PM passes them; the casts go through a plain function type.
template <typename Proc>
PFN AsPfn(Proc proc) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(proc));
}
template <typename Proc>
Proc FromPfn(PFN pfn) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(pfn));
}

// The key and the shift flags of the mode's trigger. The index comes from memory that every
// process of the desktop can write, so it is checked before it is used.
inline SHORT TriggerKeyOf(const HookModeBlock& block) {
  SHORT i = block.triggerIndex;
  return i >= 0 && i < kTriggerCapacity ? block.triggers.key[i] : SHORT(-1);
}
inline SHORT TriggerFlagsOf(const HookModeBlock& block) {
  SHORT i = block.triggerIndex;
  return i >= 0 && i < kTriggerCapacity ? block.triggers.flags[i] : SHORT(0);
}

// The mode's hook procedure for its hook type, or nullptr for another type.
PFN HookProcedureOf(ULONG hookType);

// Which of the two blocks the hook procedures serve (HookModes::current).
inline constexpr ULONG kNoBlock = 0;
inline constexpr ULONG kInputBlock = 1;
inline constexpr ULONG kJournalBlock = 2;

// The two blocks in the shared data, and the one that was started last.
struct HookModes {
  HookModeBlock input;
  HookModeBlock journal;
  ULONG current;
};

// What an entry of a record ring is. Recorded entries carry no delay, so the slot's delay word
// tells markers apart from captured messages, out of band: no message an application posts can
// pass for a marker.
inline constexpr ULONG kRecordedEntry = 0;
inline constexpr ULONG kSuspendMarker = 1;
inline constexpr ULONG kDoneMarker = 2;

// The block the hook procedures work on, or nullptr when the shared data cannot be had.
HookModeBlock* CurrentHookBlock();

// The block itself when it is one of the two blocks, else nullptr: a client's pointer is
// checked before it is used.
HookModeBlock* KnownHookBlock(HookModeBlock* block);

// Inverts the suspension, as the trigger key does.
void HookToggleSuspension(HookModeBlock* block);

// The results of HookTriggerCheck.
inline constexpr int kNoToggle = 1;
inline constexpr int kResumed = 2;
inline constexpr int kSuspended = 3;

// Tests the mode's trigger and toggles the suspension when it fired.
int HookTriggerCheck(HookModeBlock* block);

// The common work of the input and record hooks for one message.
void HookRecordMsg(HookModeBlock* block, const QMSG& msg);

// Releases the mode's hook if it is still set; false only when the release failed. hab is any
// anchor block of the caller.
bool HookRelease(HookModeBlock* block, HAB hab);

// Wakes the mode's worker thread, from any process.
void HookWake();

}  // namespace vimb
