// WinAddSwitchEntry, WinRemoveSwitchEntry, WinChangeSwitchEntry, WinQuerySwitchEntry,
// WinQuerySwitchList, WinQuerySwitchHandle and WinSwitchToProgram, and removing the entries of
// a process that ends.
#include "shell/switch_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"
#include "win/window_state.h"

namespace pm::shell {
namespace {

constexpr int kRootOrder = 33;
constexpr int kCleanupOrder = 30;

void InitRoot(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kSwitchList)] = ArenaNew<SwitchList>();
}

// Frees the entries that the ending process added as well as those that name it as their program.
// If process 5 added an entry for process 8, the end of either one removes it. The adder must
// match in both slot and pid.
void CleanUpProcess(uint32_t slot, const ProcessEntry& entry) {
  PM_ASSERT_LOCKED();
  auto& table = Switches().entries;
  for (size_t i = 0; i < table.Capacity(); ++i) {
    HSWITCH h = table.HandleAt(i);
    SwitchRecord* r = h ? table.Find(h) : nullptr;
    if (!r) continue;
    bool added = r->adderSlot == slot && r->adderPid == entry.pid;
    if (added || r->control.idProcess == PID(entry.pid)) table.Free(h);
  }
}

struct Registration {
  Registration() {
    RegisterRootInit(kRootOrder, InitRoot);
    RegisterProcessCleanup(kCleanupOrder, "switch list", CleanUpProcess);
  }
} gRegistration;

PID CallerPid() {
  PM_ASSERT_LOCKED();
  ProcessEntry* self = SelfEntry();
  return self ? PID(self->pid) : 0;
}

// Copies a caller's control record: the title is cut to fit with its terminating zero, the
// window must be one of the desktop's (or none), and process 0 means the caller.
ERRORID Accept(const SWCNTRL& in, SWCNTRL* out) {
  // Needs the arena lock held by the caller. The window is checked before anything is copied, so a
  // refused record leaves `out` unwritten.
  PM_ASSERT_LOCKED();
  if (in.hwnd && !win::FindWindow(in.hwnd)) return PMERR_INVALID_HWND;
  *out = in;
  out->hwnd = in.hwnd ? win::Resolve(in.hwnd) : 0;
  out->szSwtitle[sizeof out->szSwtitle - 1] = 0;
  // After this the copy no longer shows whether the caller passed 0, which is why
  // WinChangeSwitchEntry looks at its own input again.
  if (!out->idProcess) out->idProcess = CallerPid();
  return 0;
}

// A call answering an error code: 0, or the PM error that it also records.
ULONG Result(ERRORID error) {
  if (error) win::SetError(error);
  return error;
}

}  // namespace

SwitchList& Switches() {
  return Root<SwitchList>(ArenaRoot::kSwitchList);
}

}  // namespace pm::shell

using namespace pm;
using namespace pm::shell;

extern "C" {

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
  if (!win::Ready()) return 0;
  if (!pswctl) return win::Fail(PMERR_INVALID_PARAMETERS, HSWITCH(0));
  ArenaLock lock;
  SWCNTRL control;
  if (ERRORID error = Accept(*pswctl, &control)) return win::Fail(error, HSWITCH(0));
  SwitchList& list = Switches();
  HSWITCH h = list.entries.Allocate();
  if (!h) return win::Fail(PMERR_NO_SPACE, HSWITCH(0));
  SwitchRecord& r = *list.entries.Find(h);
  ProcessEntry* self = SelfEntry();
  // The order number grows with each entry added, and both the list and the handle search rely on
  // it. The adder is kept apart from `control.idProcess`, which may name another process.
  r = SwitchRecord{control, ++list.nextOrder, SelfSlot(), self ? self->pid : 0};
  return h;
}

ULONG WinRemoveSwitchEntry(HSWITCH hswitch) {
  if (!win::Ready()) return PMERR_NOT_IN_A_PM_SESSION;
  ArenaLock lock;
  auto& table = Switches().entries;
  if (!table.Find(hswitch)) return Result(PMERR_INVALID_SWITCH_HANDLE);
  table.Free(hswitch);
  return 0;
}

ULONG WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
  if (!win::Ready()) return PMERR_NOT_IN_A_PM_SESSION;
  if (!pswctl) return Result(PMERR_INVALID_PARAMETERS);
  ArenaLock lock;
  SwitchRecord* r = Switches().entries.Find(hswitch);
  if (!r) return Result(PMERR_INVALID_SWITCH_HANDLE);
  // Filled in separately so that a refused change leaves the entry as it was.
  SWCNTRL control;
  if (ERRORID error = Accept(*pswctl, &control)) return Result(error);
  // The entry stays with its process unless the caller names another one.
  if (!pswctl->idProcess) control.idProcess = r->control.idProcess;
  // Only the control data is replaced: the entry keeps its place in the list and its recorded
  // adder.
  r->control = control;
  return 0;
}

ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
  if (!win::Ready()) return PMERR_NOT_IN_A_PM_SESSION;
  if (!pswctl) return Result(PMERR_INVALID_PARAMETERS);
  ArenaLock lock;
  SwitchRecord* r = Switches().entries.Find(hswitch);
  if (!r) return Result(PMERR_INVALID_SWITCH_HANDLE);
  *pswctl = r->control;
  return 0;
}

// Without a buffer the answer is the number of entries; with one it is the number copied, which
// may be smaller. The lock is held throughout, so the handles gathered first can still be looked
// up while copying.
ULONG WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG cbBuf) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!win::FindAnchor(hab)) return win::Fail(PMERR_INVALID_HAB, ULONG(0));
  auto& table = Switches().entries;
  std::vector<std::pair<uint32_t, HSWITCH>> order;
  for (size_t i = 0; i < table.Capacity(); ++i)
    if (HSWITCH h = table.HandleAt(i)) order.emplace_back(table.Find(h)->order, h);
  // Pairs compare by their first member, so this puts the entries in the order they were added.
  std::sort(order.begin(), order.end());
  if (!pswblk || cbBuf == 0) return ULONG(order.size());
  // A buffer smaller than the fixed part would make the unsigned subtraction below wrap to a huge
  // room.
  if (cbBuf < offsetof(SWBLOCK, aswentry)) return win::Fail(PMERR_INVALID_PARAMETERS, ULONG(0));
  // Only whole entries count: space for two and a half gives room for 2, so with five entries the
  // first two added are copied.
  size_t room = (cbBuf - offsetof(SWBLOCK, aswentry)) / sizeof(SWENTRY);
  size_t n = std::min(room, order.size());
  for (size_t i = 0; i < n; ++i)
    pswblk->aswentry[i] = SWENTRY{order[i].second, table.Find(order[i].second)->control};
  pswblk->cswentry = ULONG(n);
  return ULONG(n);
}

// A window takes precedence and `pid` is then ignored. With neither given, the search is for the
// caller's own process.
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  auto& table = Switches().entries;
  HWND wanted[2] = {0, 0};
  if (hwnd) {
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w) return win::Fail(PMERR_INVALID_HWND, HSWITCH(0));
    // A program's entry names its main window; a window inside it finds it too.
    wanted[0] = w->self;
    wanted[1] = win::TopLevelOf(w->self);
  } else if (!pid) {
    pid = CallerPid();
  }
  // The first entry added that matches, looking for the window itself before its top-level one.
  HSWITCH best = 0;
  uint32_t bestOrder = UINT32_MAX;
  // The second pass runs only if the first found nothing. An entry for the window itself with
  // order 9 therefore wins over one for its top-level window with order 2.
  for (int pass = 0; pass < (hwnd ? 2 : 1) && !best; ++pass) {
    for (size_t i = 0; i < table.Capacity(); ++i) {
      HSWITCH h = table.HandleAt(i);
      if (!h) continue;
      const SwitchRecord& r = *table.Find(h);
      // The test for a nonzero `wanted[pass]` keeps a missing top-level window from matching
      // entries that have no window.
      bool match =
          hwnd ? (wanted[pass] && r.control.hwnd == wanted[pass]) : r.control.idProcess == pid;
      if (match && r.order < bestOrder) {
        best = h;
        bestOrder = r.order;
      }
    }
  }
  if (!best) return win::Fail(PMERR_INVALID_SWITCH_HANDLE, HSWITCH(0));
  return best;
}

ULONG WinSwitchToProgram(HSWITCH hswitch) {
  if (!win::Ready()) return PMERR_NOT_IN_A_PM_SESSION;
  HWND hwnd;
  {
    ArenaLock lock;
    SwitchRecord* r = Switches().entries.Find(hswitch);
    if (!r) return Result(PMERR_INVALID_SWITCH_HANDLE);
    if (r->control.fbJump & SWL_NOTJUMPABLE) return Result(PMERR_INVALID_PARAMETERS);
    // Copied out because the record may be used only under the lock, which ends with this block,
    // before the window is activated.
    hwnd = r->control.hwnd;
  }
  // An entry without a window and a failed activation give the same error.
  if (!hwnd || !WinSetActiveWindow(HWND_DESKTOP, hwnd)) return Result(PMERR_INVALID_HWND);
  return 0;
}

}  // extern "C"
