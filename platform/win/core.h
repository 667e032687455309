// Shared internals of the window system: the calling thread's state, errors, record lookups and
// the one place where window procedures are called. Functions marked "lock held" need the arena
// lock; the others must be called without it.
#pragma once

#include <pm/pmwin.h>

#include <vector>

#include "win/param_check.h"
#include "win/records.h"

namespace pm::win {

struct ThreadState {
  uint64_t desktopGeneration = 0;  // the state below belongs to this desktop
  HAB hab = 0;
  HMQ hmq = 0;
  ERRORID errorWithoutAnchor = 0;
  int procDepth = 0;              // window procedures running on this thread, nested
  int sendDepth = 0;              // sent messages from other threads being processed, nested
  bool fromOtherProcess = false;  // the message being processed came from another process
  ArenaRange marshal;             // the platform's copy of its records, which it may point into
  // Set by the receiver of a send, or by the dispatch of a message another process posted, just
  // before it calls the window.
  bool nextCallForeign = false;
  ArenaRange nextCallMarshal;
  // The last message taken from the queue that another process posted, until the next retrieval:
  // dispatching it is processing a message of that process.
  bool tookForeignPost = false;
  QMSG foreignPost{};
  bool threadKnown = false;  // `thread` holds CurrentThread() for this desktop
  ThreadId thread;
  uint32_t sendTimeoutMs = 0;  // 0: sends to other threads wait for their answer for ever
};

// Within its scope, a send from this thread to another thread gives up after `ms` and answers 0
// (PMERR_SEND_TIMEOUT): for system threads such as the input router, which must not stop
// because one program hangs. Nests; the innermost wins.
class SendTimeout {
 public:
  explicit SendTimeout(uint32_t ms);
  ~SendTimeout();

 private:
  uint32_t previous_;
};

// The calling thread's state, reset when the process moved to another desktop.
ThreadState& Self();
ThreadId CurrentThread();

// Records the PM error of the calling thread (severity "error"); always returns `result`, so a
// failing call can `return Fail(PMERR_INVALID_HWND, FALSE)`.
void SetError(ERRORID error);
template <class T>
T Fail(ERRORID error, T result) {
  SetError(error);
  return result;
}

// Joins the desktop and checks that the window system is up; sets an error otherwise.
bool Ready();

// Lock held. Resolves HWND_DESKTOP and HWND_OBJECT; nullptr for anything that is not a live
// window (a random, stale or destroyed handle).
WindowRecord* FindWindow(HWND hwnd);
HWND Resolve(HWND hwnd);
QueueRecord* FindQueue(HMQ hmq);
AnchorRecord* FindAnchor(HAB hab);
// The calling thread's queue record, or nullptr. Lock held.
QueueRecord* CurrentQueue();
ClassRecord& ClassOf(const WindowRecord& w);

// True when the window belongs to the calling thread. Lock held.
bool OwnedByCaller(const WindowRecord& w);

// The anchor block `hab` when it belongs to the calling thread, else nullptr. Lock held.
AnchorRecord* CallerAnchor(HAB hab);

// True for the handles that name the desktop window: HWND_DESKTOP and its real handle. Calls
// that take "hwndDesktop" accept nothing else. Lock held.
bool IsDesktopHandle(HWND hwnd);

// Calls the window's procedure on this thread (the window must belong to it); 0 when the
// window is gone or nesting ran too deep. Lock not held.
MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Wakes the thread waiting on the queue when it cares about `bits`. Lock held.
void WakeQueue(QueueRecord& q, uint32_t bits);

// Sends a message to any window: directly on the owner thread, else through its queue.
MRESULT SendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The same with an arena block (`marshal`, `cbMarshal` bytes) that holds the platform's copy of
// the records the message points to: it travels with the send, so that the receiver's pointers
// into it stay good however long it takes. *marshalBack tells whether the block is the caller's
// again (to read the answer from and free); when false it went with a send that was given up,
// and is freed with it.
MRESULT SendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, void* marshal, size_t cbMarshal,
                    bool* marshalBack);

// The children of a window, front to back, copied out under the lock.
std::vector<HWND> ChildrenOf(HWND parent);

// How many bytes a pointer parameter of the message being processed reaches: unbounded for a
// message of this process (0 for a null pointer), and for one of another process what
// PointerScope allows this process. For the receivers that check what the pointer table cannot
// size; the send, post and dispatch paths have checked the table's pointers already.
size_t ParamRoom(const void* p);
bool ParamPointerUsable(const void* p, size_t bytes);

// Nesting cap of window procedures and sends on one thread.
inline constexpr int kMaxProcDepth = 200;

}  // namespace pm::win
