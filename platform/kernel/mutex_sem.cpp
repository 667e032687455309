// The mutex semaphore calls (DosCreateMutexSem ... DosQueryMutexSem) over the semaphore table
// and the mutex core.
#include <pm/pmdos.h>

#include "kernel/desktop.h"
#include "kernel/semaphores.h"

using namespace pm;

namespace {

// Context for StillOpen: the handle a request was made with and the record it resolved to at that
// moment. It lives on the requester's stack, so it is valid only until that request returns.
struct Waiting {
  HMTX handle;
  const MutexSemRecord* record;
};

// Resolves the handle again and compares the result with the record found first, so a handle that
// no longer leads to that same record yields false.
bool StillOpen(const void* context) {
  auto* w = static_cast<const Waiting*>(context);
  return sem::Usable(Semaphores().mutexes, w->handle) == w->record;
}

// An empty name counts as no name, so "" and null reach sem::Create and sem::Open alike.
const char* NameOrNull(PCSZ name) {
  return name && *name ? name : nullptr;
}

}  // namespace

extern "C" {

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL fState) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  uint32_t owner = fState ? SelfOwnerId() : 0;
  // Owner 0 means unowned, so a caller that asked for initial ownership but has no owner id gets
  // an error instead of a mutex nobody holds.
  if (fState && owner == 0) return ERROR_INVALID_HANDLE;
  return sem::Create(sem::Kind::kMutex, NameOrNull(pszName), flAttr, owner, phmtx);
}

APIRET APIENTRY DosOpenMutexSem(PCSZ pszName, PHMTX phmtx) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  return sem::Open(sem::Kind::kMutex, NameOrNull(pszName), phmtx);
}

APIRET APIENTRY DosCloseMutexSem(HMTX hmtx) {
  // Without a desktop there is no semaphore table to look in, hence an invalid handle here, where
  // create and open report ERROR_NOT_READY.
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  return sem::Close(sem::Kind::kMutex, hmtx);
}

APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  MutexSemRecord* r = sem::Usable(Semaphores().mutexes, hmtx);
  if (!r) return ERROR_INVALID_HANDLE;
  Waiting waiting{hmtx, r};
  return MutexCoreRequest(r->core, ulTimeout, StillOpen, &waiting);
}

APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  MutexSemRecord* r = sem::Usable(Semaphores().mutexes, hmtx);
  if (!r) return ERROR_INVALID_HANDLE;
  return MutexCoreRelease(r->core);
}

APIRET APIENTRY DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount) {
  if (!ppid || !ptid || !pulCount) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  MutexSemRecord* r = sem::Usable(Semaphores().mutexes, hmtx);
  if (!r) return ERROR_INVALID_HANDLE;
  // Read once, so that the process and thread reported below come from the same owner value even
  // if the mutex changes hands meanwhile.
  uint32_t owner = r->core.owner.load();
  uint32_t slot = owner ? OwnerSlot(owner) : kNoProcess;
  if (slot >= kMaxProcesses) {
    *ppid = 0;
    *ptid = 0;
    *pulCount = 0;
    // The three outputs are zeroed even when the owner's death is reported.
    return r->core.ownerDied.load() ? ERROR_SEM_OWNER_DIED : NO_ERROR;
  }
  *ppid = PID(Root<ProcessTable>(ArenaRoot::kProcesses).entries[slot].pid);
  *ptid = OwnerOrdinal(owner);
  *pulCount = r->core.count.load();
  return NO_ERROR;
}

}  // extern "C"
