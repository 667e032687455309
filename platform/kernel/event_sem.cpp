// The event semaphore calls (DosCreateEventSem ... DosQueryEventSem). A post wakes every thread
// that waits at that moment, even if the semaphore is reset before they run, as in OS/2: waiters
// watch the post sequence, not only the post count.
#include <pm/pmdos.h>

#include "kernel/desktop.h"
#include "kernel/semaphores.h"

using namespace pm;

namespace {

const char* NameOrNull(PCSZ name) {
  return name && *name ? name : nullptr;
}

// Counts the calling thread among the waiters of its process for the duration of a wait.
class WaiterScope {
 public:
  WaiterScope(EventSemRecord& r, HEV handle) : r_(r), handle_(handle), slot_(SelfSlot()) {
    r_.waiters[slot_].fetch_add(1);
  }
  ~WaiterScope() {
    // A record freed meanwhile belongs to nobody, or to a new semaphore, and is not touched.
    if (sem::Usable(Semaphores().events, handle_) == &r_ && r_.waiters[slot_].load() > 0)
      r_.waiters[slot_].fetch_sub(1);
  }
  WaiterScope(const WaiterScope&) = delete;
  WaiterScope& operator=(const WaiterScope&) = delete;

 private:
  EventSemRecord& r_;
  HEV handle_;
  uint32_t slot_;
};

}  // namespace

extern "C" {

APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  return sem::Create(sem::Kind::kEvent, NameOrNull(pszName), flAttr, fState ? 1 : 0, phev);
}

APIRET APIENTRY DosOpenEventSem(PCSZ pszName, PHEV phev) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  return sem::Open(sem::Kind::kEvent, NameOrNull(pszName), phev);
}

APIRET APIENTRY DosCloseEventSem(HEV hev) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  return sem::Close(sem::Kind::kEvent, hev);
}

APIRET APIENTRY DosPostEventSem(HEV hev) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  EventSemRecord* r = sem::Usable(Semaphores().events, hev);
  if (!r) return ERROR_INVALID_HANDLE;
  uint32_t count = r->postCount.load();
  do {
    if (count >= kMaxEventPosts) return ERROR_TOO_MANY_POSTS;
  } while (!r->postCount.compare_exchange_weak(count, count + 1));
  if (count > 0) return ERROR_ALREADY_POSTED;
  r->postSeq.fetch_add(1);
  WakeWord(r->postSeq);
  return NO_ERROR;
}

APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  EventSemRecord* r = sem::Usable(Semaphores().events, hev);
  if (!r) return ERROR_INVALID_HANDLE;
  uint32_t count = r->postCount.exchange(0);
  *pulPostCt = count;
  return count == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}

APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  EventSemRecord* r = sem::Usable(Semaphores().events, hev);
  if (!r) return ERROR_INVALID_HANDLE;
  // The sequence is read before the count, so a post between the two still ends the wait.
  uint32_t seq = r->postSeq.load();
  if (r->postCount.load() > 0) return NO_ERROR;
  if (ulTimeout == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
  PM_ASSERT_UNLOCKED();  // waiting under the lock would stall the desktop
  WaiterScope scope(*r, hev);
  Deadline deadline = Deadline::FromOs2Timeout(ulTimeout);
  for (;;) {
    if (r->postSeq.load() != seq || r->postCount.load() > 0) return NO_ERROR;
    if (DesktopEnded()) return ERROR_INTERRUPT;
    if (deadline.Expired()) return ERROR_TIMEOUT;
    WaitWord(r->postSeq, seq, deadline);
    if (sem::Usable(Semaphores().events, hev) != r) return ERROR_INVALID_HANDLE;
  }
}

APIRET APIENTRY DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  EventSemRecord* r = sem::Usable(Semaphores().events, hev);
  if (!r) return ERROR_INVALID_HANDLE;
  *pulPostCt = r->postCount.load();
  return NO_ERROR;
}

}  // extern "C"
