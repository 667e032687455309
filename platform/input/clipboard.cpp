// The clipboard: one opener at a time in the desktop, and the data of each format, which the
// clipboard owns once it is set (a shared memory block moves to the system and is freed when
// the clipboard is emptied or the format is set again).
#include <pm/pminput.h>

#include <atomic>

#include "input/sent_messages.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "kernel/shared_mem.h"
#include "kernel/threads.h"
#include "win/core.h"

namespace pm::input {
namespace {

constexpr int kRootOrder = 32;
constexpr int kCleanupOrder = 30;
constexpr size_t kMaxFormats = 64;
constexpr ULONG kKnownInfo = CFI_OWNERFREE | CFI_OWNERDISPLAY | CFI_HANDLE | CFI_POINTER;

struct ClipFormat {
  ULONG fmt;
  ULONG info;
  ULONG_PTR data;
};

// The root record (ArenaRoot::kClipboard).
struct ClipboardRoot {
  uint32_t open;
  win::ThreadId opener;
  ClipFormat formats[kMaxFormats];
  uint32_t count;
  std::atomic<uint32_t> closed;  // futex word bumped whenever the clipboard is closed
};

ClipboardRoot& Clip() {
  return Root<ClipboardRoot>(ArenaRoot::kClipboard);
}

void InitRoot(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kClipboard)] = ArenaNew<ClipboardRoot>();
}

void Close(ClipboardRoot& c) {
  PM_ASSERT_LOCKED();
  c.open = 0;
  c.opener = win::ThreadId{};
  c.closed.fetch_add(1);
  WakeWord(c.closed);
}

// A thread of this process that ended with the clipboard open has left it for good.
bool OpenerEnded(const ClipboardRoot& c) {
  PM_ASSERT_LOCKED();
  return c.opener.processSlot == SelfSlot() && !ThreadAlive(c.opener.ordinal);
}

void CleanUpProcess(uint32_t slot, const ProcessEntry& entry) {
  PM_ASSERT_LOCKED();
  ClipboardRoot& c = Clip();
  // The data stays: it belongs to the clipboard, not to the process that put it there.
  if (c.open && c.opener.processSlot == slot && c.opener.pid == entry.pid) Close(c);
}

struct Registration {
  Registration() {
    RegisterRootInit(kRootOrder, InitRoot);
    RegisterProcessCleanup(kCleanupOrder, "clipboard", CleanUpProcess);
  }
} gRegistration;

// Gives the data of a format back: a block the clipboard owns is freed with its last holder.
void Release(const ClipFormat& f) {
  PM_ASSERT_LOCKED();
  if ((f.info & CFI_POINTER) && !(f.info & CFI_OWNERFREE))
    SharedMemReleaseBySystem(reinterpret_cast<void*>(f.data));
}

ClipFormat* Find(ClipboardRoot& c, ULONG fmt) {
  for (uint32_t i = 0; i < c.count; ++i)
    if (c.formats[i].fmt == fmt) return &c.formats[i];
  return nullptr;
}

// Lock held: the clipboard is open and the calling thread opened it.
bool OpenedByCaller(const ClipboardRoot& c) {
  PM_ASSERT_LOCKED();
  return c.open && c.opener == win::CurrentThread();
}

// The checks every call makes: the caller's own anchor block and, for most, that it opened the
// clipboard.
ERRORID Check(HAB hab, bool mustBeOpener) {
  PM_ASSERT_LOCKED();
  win::AnchorRecord* a = win::FindAnchor(hab);
  if (!a || !(a->thread == win::CurrentThread())) return PMERR_INVALID_HAB;
  if (mustBeOpener && !OpenedByCaller(Clip())) return PMERR_CALL_FROM_WRONG_THREAD;
  return 0;
}

// Takes ownership of the data of a format set with CFI_POINTER: the block must be a giveable
// shared block of the caller's, which moves to the system.
ERRORID AdoptPointer(ULONG_PTR data, ULONG info) {
  auto* p = reinterpret_cast<void*>(data);
  if (info & CFI_OWNERFREE) return SharedMemRangeValid(p, 1) ? 0 : PMERR_INVALID_PARAMETERS;
  SharedMemInfo block{};
  if (!SharedMemQuery(p, &block) || !(block.flags & OBJ_GIVEABLE) || block.holdsOfCaller == 0)
    return PMERR_INVALID_PARAMETERS;
  return SharedMemTakeBySystem(p) == NO_ERROR ? 0 : PMERR_INVALID_PARAMETERS;
}

}  // namespace
}  // namespace pm::input

using namespace pm;
using namespace pm::input;

extern "C" {

BOOL WinOpenClipbrd(HAB hab) {
  if (!win::Ready()) return FALSE;
  ClipboardRoot& c = Clip();
  for (;;) {
    uint32_t seen;
    {
      ArenaLock lock;
      if (ERRORID error = Check(hab, false)) return win::Fail(error, FALSE);
      if (OpenedByCaller(c)) return TRUE;
      if (!c.open || OpenerEnded(c)) {
        c.open = 1;
        c.opener = win::CurrentThread();
        return TRUE;
      }
      seen = c.closed.load();
    }
    // PM's call waits for as long as another thread keeps the clipboard open; a process that
    // dies with it open closes it by dying.
    if (DesktopEnded()) return win::Fail(PMERR_NOT_IN_A_PM_SESSION, FALSE);
    AnswerSentMessages();
    WaitWord(c.closed, seen, Deadline::In(std::chrono::milliseconds(10)));
  }
}

BOOL WinCloseClipbrd(HAB hab) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (ERRORID error = Check(hab, true)) return win::Fail(error, FALSE);
  Close(Clip());
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (ERRORID error = Check(hab, true)) return win::Fail(error, FALSE);
  ClipboardRoot& c = Clip();
  for (uint32_t i = 0; i < c.count; ++i) Release(c.formats[i]);
  c.count = 0;
  return TRUE;
}

BOOL WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo) {
  if (!win::Ready()) return FALSE;
  if (rgfFmtInfo & ~kKnownInfo) return win::Fail(PMERR_INVALID_FLAG, FALSE);
  bool pointer = rgfFmtInfo & CFI_POINTER;
  // The data comes either as a pointer or as a handle. Data rendered on request (no data) is
  // not offered: there are no clipboard owners to render it.
  if (pointer == bool(rgfFmtInfo & CFI_HANDLE) || fmt == 0 || ulData == 0)
    return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  if (ERRORID error = Check(hab, true)) return win::Fail(error, FALSE);
  ClipboardRoot& c = Clip();
  ClipFormat* slot = Find(c, fmt);
  if (!slot && c.count == kMaxFormats) return win::Fail(PMERR_NO_SPACE, FALSE);
  if (slot && slot->data == ulData && slot->info == rgfFmtInfo) return TRUE;
  if (pointer) {
    if (ERRORID error = AdoptPointer(ulData, rgfFmtInfo)) return win::Fail(error, FALSE);
  }
  if (slot) {
    Release(*slot);
  } else {
    slot = &c.formats[c.count++];
  }
  *slot = ClipFormat{fmt, rgfFmtInfo, ulData};
  return TRUE;
}

ULONG_PTR WinQueryClipbrdData(HAB hab, ULONG fmt) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (ERRORID error = Check(hab, true)) return win::Fail(error, ULONG_PTR(0));
  const ClipFormat* f = Find(Clip(), fmt);
  if (!f) return 0;
  // Data the owner frees itself may be gone by now.
  if ((f->info & CFI_POINTER) && !SharedMemRangeValid(reinterpret_cast<void*>(f->data), 1))
    return win::Fail(PMERR_INVALID_PARAMETERS, ULONG_PTR(0));
  return f->data;
}

BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo) {
  if (!win::Ready()) return FALSE;
  if (!prgfFmtInfo) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  if (ERRORID error = Check(hab, false)) return win::Fail(error, FALSE);
  const ClipFormat* f = Find(Clip(), fmt);
  if (!f) return FALSE;
  *prgfFmtInfo = f->info;
  return TRUE;
}

ULONG WinEnumClipbrdFmts(HAB hab, ULONG fmt) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (ERRORID error = Check(hab, true)) return win::Fail(error, ULONG(0));
  ClipboardRoot& c = Clip();
  if (fmt == 0) return c.count ? c.formats[0].fmt : 0;
  for (uint32_t i = 0; i + 1 < c.count; ++i)
    if (c.formats[i].fmt == fmt) return c.formats[i + 1].fmt;
  return 0;
}

}  // extern "C"
