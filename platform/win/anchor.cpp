// Anchor blocks and the PM error of each thread.
#include <cstdlib>
#include <cstring>

#include "kernel/arena.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

namespace {

const char* ErrorText(ERRORID error) {
  // SetError packs the code with a severity through MAKEERRORID, so the severity is stripped
  // before the comparison with the PMERR_ constants.
  switch (ERRORIDERROR(error)) {
    case 0: return "no error";
    case PMERR_INVALID_HWND: return "invalid window handle";
    case PMERR_INVALID_HMQ: return "invalid message queue handle";
    case PMERR_PARAMETER_OUT_OF_RANGE: return "parameter out of range";
    case PMERR_CALL_FROM_WRONG_THREAD: return "call from the wrong thread";
    case PMERR_INVALID_STRING_PARM: return "invalid string parameter";
    case PMERR_INVALID_FLAG: return "invalid flag";
    case PMERR_INVALID_HENUM: return "invalid enumeration handle";
    case PMERR_NO_MSG_QUEUE: return "the thread has no message queue";
    case PMERR_MSG_QUEUE_ALREADY_EXISTS: return "the thread already has a message queue";
    case PMERR_QUEUE_FULL: return "the message queue is full";
    case PMERR_INVALID_HAB: return "invalid anchor block handle";
    case PMERR_INVALID_PARAMETERS: return "invalid parameters";
    case PMERR_NESTING_TOO_DEEP: return "window procedures nested too deeply";
    case PMERR_NO_SPACE: return "the desktop has no room left";
    case PMERR_RESOURCE_NOT_FOUND: return "resource not found";
    default: return "window system error";
  }
}

// Takes and clears the error of an anchor block. An id that names no anchor block reads the
// calling thread's own error, so that a program passing a stale block still learns what failed.
ERRORID TakeError(HAB hab) {
  ThreadState& self = Self();
  if (ArenaMapped()) {
    ArenaLock lock;
    AnchorRecord* a = FindAnchor(hab);
    if (!a) a = FindAnchor(self.hab);
    if (a) {
      ERRORID e = a->lastError;
      a->lastError = 0;
      return e;
    }
  }
  // Reached when the arena is not mapped or neither handle names a block. SetError keeps the code
  // in the thread state when it finds no block to put it in, so a failure before WinInitialize can
  // be read here.
  ERRORID e = self.errorWithoutAnchor;
  self.errorWithoutAnchor = 0;
  return e;
}

}  // namespace

extern "C" {

HAB WinInitialize(ULONG flOptions) {
  if (flOptions != 0) return Fail(PMERR_INVALID_FLAG, HAB(0));
  if (!Ready()) return Fail(PMERR_NOT_IN_A_PM_SESSION, HAB(0));
  ThreadState& self = Self();
  ArenaLock lock;
  // While the thread's block lives, another call returns the same handle. CallerAnchor checks that
  // the remembered handle still names a record of this thread; otherwise a new one is allocated.
  if (self.hab && CallerAnchor(self.hab)) return self.hab;
  HAB hab = Root().anchors.Allocate();
  if (!hab) return Fail(PMERR_NO_SPACE, HAB(0));
  AnchorRecord* a = FindAnchor(hab);
  a->thread = CurrentThread();
  self.hab = hab;
  return hab;
}

BOOL WinTerminate(HAB hab) {
  if (!Ready()) return FALSE;
  ThreadState& self = Self();
  HMQ queue = 0;
  {
    ArenaLock lock;
    AnchorRecord* a = CallerAnchor(hab);
    if (!a) return Fail(PMERR_INVALID_HAB, FALSE);
    // Only the queue handle leaves this scope: the record pointer is good only under the lock,
    // which is released before WinDestroyMsgQueue is called.
    queue = a->queue;
  }
  if (queue) WinDestroyMsgQueue(queue);
  ArenaLock lock;
  Root().anchors.Free(hab);
  // With the handle cleared, later errors of the thread go to errorWithoutAnchor and the next
  // WinInitialize allocates a new block.
  if (self.hab == hab) self.hab = 0;
  return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, HAB(0));
  // The desktop and object windows belong to every thread: they answer the caller's own block.
  if (w->flags & (kWindowDesktop | kWindowObject)) return Self().hab;
  // Other windows lead to a block through their queue, so the answer need not be the caller's own
  // block.
  QueueRecord* q = FindQueue(w->queue);
  return q ? q->hab : 0;
}

ERRORID WinGetLastError(HAB hab) { return TakeError(hab); }

PERRINFO WinGetErrorInfo(HAB hab) {
  // Taking the error clears it, so a second call returns null until another failure is recorded.
  ERRORID error = TakeError(hab);
  if (!error) return nullptr;
  const char* text = ErrorText(error);
  size_t cbText = std::strlen(text) + 1;
  // One block: the record, one offset to the message text, then the text.
  size_t cb = sizeof(ERRINFO) + sizeof(ULONG) + cbText;
  auto* info = static_cast<ERRINFO*>(std::calloc(1, cb));
  if (!info) return nullptr;
  info->cbFixedErrInfo = sizeof(ERRINFO);
  info->idError = error;
  info->cDetailLevel = 1;
  info->offaoffszMsg = sizeof(ERRINFO);
  info->offBinaryData = 0;
  // Both offsets count from the start of the record: offaoffszMsg leads to the offset array, whose
  // one element leads to the text. For "invalid flag", cbText is 13 with the terminator, and the
  // text starts sizeof(ULONG) bytes after the fixed record.
  auto* offsets = reinterpret_cast<ULONG*>(reinterpret_cast<char*>(info) + sizeof(ERRINFO));
  offsets[0] = ULONG(sizeof(ERRINFO) + sizeof(ULONG));
  std::memcpy(reinterpret_cast<char*>(info) + offsets[0], text, cbText);
  return info;
}

BOOL WinFreeErrorInfo(PERRINFO perrinfo) {
  if (!perrinfo) return FALSE;
  std::free(perrinfo);
  return TRUE;
}

ULONG WinGetCurrentTime(HAB) {
  if (!EnsureDesktop()) return 0;
  return DesktopMilliseconds();
}

}  // extern "C"
