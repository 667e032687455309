// The worker thread of a journal mode, in the client's process: it claims the modes' one place,
// sets the block up, and then passes captured messages to the client (record and input modes)
// or asks the client for the batches to play (playback). Library-internal.
#pragma once

#include "trace/hook_mode_block.h"

namespace vimb {

// How HookModeInit's start of the worker thread went: written by the thread into HookModeInit's
// own record, which the thread no longer touches once it has posted `started`.
enum class WorkerStart : ULONG { kPending, kRunning, kRefused, kNoRingLock };
struct StartReply {
  HEV started;  // private to the client's process
  WorkerStart outcome;
  APIRET ringError;
};

// Allocated with MemManager by HookModeInit. The worker thread owns it once it has started the
// mode and releases it at its end; when the start fails, HookModeInit releases it.
struct HookThreadContext {
  PFN callback;
  PVOID clientData;
  HookModeBlock* block;
  // What the worker thread lays into the block once it holds the claim.
  ULONG blockKind;  // kInputBlock or kJournalBlock
  HWND owner;
  UCHAR mode;
  HMQ hookQueue;
  HMODULE module;
  ULONG hookType;
  SHORT triggerKey;
  SHORT triggerFlags;
  HPOINTER startPointer;
  HPOINTER activePointer;
  HPOINTER suspendedPointer;
  StartReply* reply;  // valid until the thread has answered
};

// The thread procedures, for DosCreateThread with the context as the argument.
void RecordThreadCallback(ULONG_PTR context);
void PlayThreadCallback(ULONG_PTR context);

// One pass of the record thread: every entry of the ring to the client, in order, up to an end
// marker. HKM_DONE when it met the end marker, else the number of the last message, or 0.
ULONG RecordThreadDrain(HookThreadContext* context);

// Asks the client for the next batch and queues it. The batch's size, and in *ended whether
// the client said that playback is over.
ULONG PlayThreadFill(HookThreadContext* context, bool* ended);

}  // namespace vimb
