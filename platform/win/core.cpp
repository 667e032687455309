#include "win/core.h"

#include <pm/pmdos.h>

#include <atomic>
#include <cstdint>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "kernel/threads.h"

namespace pm::win {
namespace {

// Counts the desktops this process has been in; the thread state of an earlier one is stale.
std::atomic<uint64_t> gDesktopGeneration{1};

void InitRoot(ArenaHeader& header) {
  PM_ASSERT_LOCKED();
  header.roots[size_t(ArenaRoot::kWindows)] = ArenaNew<WinRoot>();
  // The creator counts its new desktop here, before the host threads start and set up their
  // own state; counting it later would wipe that state.
  gDesktopGeneration.fetch_add(1);
}

void OnJoin() {
  if (!IsDesktopHost()) gDesktopGeneration.fetch_add(1);
  // The desktop host creates the desktop and object windows on a thread of its own; nobody may
  // use the window system before they exist.
  auto& root = Root();
  Deadline ready = Deadline::In(std::chrono::milliseconds(10000));
  while (__atomic_load_n(&root.desktopReady, __ATOMIC_ACQUIRE) == 0 && !ready.Expired() &&
         !DesktopEnded())
    WaitWord(root.treeGeneration, root.treeGeneration.load(), ready);
}

// The desktop ended: every thread waiting for a message looks again now rather than at the end of
// its wait slice, and finds WM_QUIT.
void OnEnd() {
  ArenaLock lock;
  auto& queues = Root().queues;
  for (size_t i = 0; i < queues.Capacity(); ++i) {
    HMQ h = queues.HandleAt(i);
    if (QueueRecord* q = h ? queues.Find(h) : nullptr) {
      q->wake.fetch_add(1);
      WakeWord(q->wake);
    }
  }
}

struct Registration {
  Registration() {
    RegisterRootInit(10, InitRoot);
    RegisterJoinHook(OnJoin);
    RegisterEndHook(OnEnd);
  }
} gRegistration;

}  // namespace

WinRoot& Root() {
  return pm::Root<WinRoot>(ArenaRoot::kWindows);
}

ThreadState& Self() {
  // Every call of the window system looks here; libpm is never loaded late, so the static TLS
  // model is safe and spares a lookup per access.
  static thread_local ThreadState state __attribute__((tls_model("initial-exec")));
  uint64_t gen = gDesktopGeneration.load(std::memory_order_relaxed);
  if (state.desktopGeneration != gen) {
    state = ThreadState{};
    state.desktopGeneration = gen;
  }
  return state;
}

ThreadId CurrentThread() {
  ThreadState& self = Self();
  if (self.threadKnown) return self.thread;
  ThreadId id;
  id.processSlot = SelfSlot();
  if (ProcessEntry* e = SelfEntry()) {
    id.processGeneration = e->generation;
    id.pid = e->pid;
  }
  id.ordinal = CurrentThreadOrdinal();
  // Known only once the process has joined; before that the slot is still to come.
  if (id.processSlot != kNoProcess) {
    self.thread = id;
    self.threadKnown = true;
  }
  return id;
}

void SetError(ERRORID error) {
  ERRORID id = error ? MAKEERRORID(SEVERITY_ERROR, error) : 0;
  ThreadState& self = Self();
  if (self.hab && ArenaMapped()) {
    ArenaLock lock;
    if (AnchorRecord* a = FindAnchor(self.hab)) {
      a->lastError = id;
      return;
    }
  }
  self.errorWithoutAnchor = id;
}

bool Ready() {
  if (!EnsureDesktop()) return false;
  return __atomic_load_n(&Root().desktop, __ATOMIC_ACQUIRE) != 0;
}

HWND Resolve(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return Root().desktop;
  if (hwnd == HWND_OBJECT) return Root().object;
  return hwnd;
}

WindowRecord* FindWindow(HWND hwnd) {
  PM_ASSERT_LOCKED();
  return Root().windows.Find(Resolve(hwnd));
}

QueueRecord* FindQueue(HMQ hmq) {
  PM_ASSERT_LOCKED();
  return Root().queues.Find(hmq);
}

AnchorRecord* FindAnchor(HAB hab) {
  PM_ASSERT_LOCKED();
  return Root().anchors.Find(hab);
}

QueueRecord* CurrentQueue() {
  PM_ASSERT_LOCKED();
  HMQ hmq = Self().hmq;
  if (!hmq) return nullptr;
  QueueRecord* q = FindQueue(hmq);
  // A queue handle left over from an earlier life of this thread is not ours.
  return q && q->thread == CurrentThread() ? q : nullptr;
}

ClassRecord& ClassOf(const WindowRecord& w) {
  return Root().classes[w.classSlot];
}

bool OwnedByCaller(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  return w.queue != 0 && w.queue == Self().hmq && w.thread == CurrentThread();
}

AnchorRecord* CallerAnchor(HAB hab) {
  PM_ASSERT_LOCKED();
  AnchorRecord* a = FindAnchor(hab);
  return a && a->thread == CurrentThread() ? a : nullptr;
}

bool IsDesktopHandle(HWND hwnd) {
  PM_ASSERT_LOCKED();
  return hwnd == HWND_DESKTOP || (hwnd != 0 && hwnd == Root().desktop);
}

MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PM_ASSERT_UNLOCKED();
  bool foreign = Self().nextCallForeign;
  ArenaRange marshal = Self().nextCallMarshal;
  Self().nextCallForeign = false;
  Self().nextCallMarshal = {};
  PFNWP proc = nullptr;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, MRESULT(nullptr));
    if (!OwnedByCaller(*w)) return Fail(PMERR_CALL_FROM_WRONG_THREAD, MRESULT(nullptr));
    proc = w->proc;
    hwnd = w->self;
  }
  ThreadState& self = Self();
  if (!proc) return nullptr;
  if (self.procDepth >= kMaxProcDepth) return Fail(PMERR_NESTING_TOO_DEEP, MRESULT(nullptr));
  bool wasForeign = self.fromOtherProcess;
  ArenaRange wasMarshal = self.marshal;
  self.fromOtherProcess = foreign;
  self.marshal = foreign ? marshal : ArenaRange{};
  ++self.procDepth;
  MRESULT result = proc(hwnd, msg, mp1, mp2);
  ThreadState& after = Self();
  --after.procDepth;
  after.fromOtherProcess = wasForeign;
  after.marshal = wasMarshal;
  return result;
}

void WakeQueue(QueueRecord& q, uint32_t bits) {
  PM_ASSERT_LOCKED();
  q.statusChanged |= bits & 0xFFFF;
  q.wake.fetch_add(1, std::memory_order_release);
  if (q.waitMask & bits) WakeWord(q.wake);
}

size_t ParamRoom(const void* p) {
  if (!p) return 0;
  ThreadState& self = Self();
  if (!self.fromOtherProcess) return SIZE_MAX;
  return PointerScope{SelfSlot(), self.marshal}.Room(p, PAG_READ);
}

bool ParamPointerUsable(const void* p, size_t bytes) {
  return p && ParamRoom(p) >= bytes;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  ArenaLock lock;
  WindowRecord* p = FindWindow(parent);
  if (!p) return children;
  for (HWND c = p->firstChild; c;) {
    WindowRecord* w = Root().windows.Find(c);
    if (!w) break;
    children.push_back(c);
    c = w->next;
  }
  return children;
}

}  // namespace pm::win
