// The allocator of the program and the library: allocating, resizing and releasing blocks of the
// caller's heap, every call of the system in turn under one named mutex.
#include <vimb/vimbcore.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr char kLockName[] = "\\SEM32\\VIMBMEM";
// Each lost race means that another call created the mutex and closed it again in between, so
// the system as a whole goes on; under heavy churn a call may lose many rounds in a row. The
// deadline only keeps a broken system from spinning for ever.
constexpr auto kOpenDeadline = std::chrono::seconds(2);
constexpr int kRoundsBeforeYielding = 4;

struct LockOpening {
  APIRET rc;
  USHORT reportNumber;  // which report a failure belongs to
};

// Opens the mutex, or creates it when no call holds it open. When two calls find it missing at
// once, the one whose creation loses opens the winner's, so that neither runs unlocked.
LockOpening OpenLock(HMTX* lock) {
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (int round = 0;; ++round) {
    *lock = NULLHANDLE;
    APIRET rc = DosOpenMutexSem(kLockName, lock);
    if (rc != ERROR_SEM_NOT_FOUND) return {rc, 2};
    rc = DosCreateMutexSem(kLockName, lock, 0, FALSE);
    if (rc != ERROR_DUPLICATE_NAME) return {rc, 1};
    if (round == kRoundsBeforeYielding) deadline = std::chrono::steady_clock::now() + kOpenDeadline;
    if (round >= kRoundsBeforeYielding) {
      if (std::chrono::steady_clock::now() > deadline) return {rc, 1};
      DosSleep(0);  // lets the call that holds the name open finish with it
    }
  }
}

ULONG CarryOut(PPVOID ppv, ULONG cb) {
  if (!ppv) return 1;
  if (!*ppv) {
    if (cb == 0) return 1;
    *ppv = std::malloc(cb);
    return *ppv ? 0 : 1;
  }
  if (cb == 0) {
    std::free(*ppv);
    *ppv = nullptr;
    return 0;
  }
  // A refused resize leaves the block as it was, and the caller keeps it.
  PVOID resized = std::realloc(*ppv, cb);
  if (!resized) return 1;
  *ppv = resized;
  return 0;
}

}  // namespace

extern "C" {

ULONG MemManager(PPVOID ppv, ULONG cb) {
  HMTX lock = NULLHANDLE;
  LockOpening opening = OpenLock(&lock);
  bool opened = opening.rc == NO_ERROR;
  if (!opened) ReportError("MemManager", opening.reportNumber, opening.rc);

  // Steps that need what failed are left out, so that one failure makes one report; the request
  // is carried out in any case.
  bool owned = false;
  if (opened) {
    APIRET rc = DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
    // A caller that died inside its call hands the mutex on; its block died with its process.
    owned = rc == NO_ERROR || rc == ERROR_SEM_OWNER_DIED;
    if (!owned) ReportError("MemManager", 3, rc);
  }

  ULONG result = CarryOut(ppv, cb);

  if (owned) {
    APIRET rc = DosReleaseMutexSem(lock);
    if (rc != NO_ERROR) ReportError("MemManager", 4, rc);
  }
  if (opened) {
    APIRET rc = DosCloseMutexSem(lock);
    if (rc != NO_ERROR) ReportError("MemManager", 5, rc);
  }
  return result;
}

SHORT MemCopy(PVOID pvDest, PVOID pvSource, SHORT count) {
  if (count <= 0 || !pvDest || !pvSource) return 0;
  auto* dest = static_cast<BYTE*>(pvDest);
  const auto* source = static_cast<const BYTE*>(pvSource);
  // Forward, one byte after the other: an overlapping copy to a later address repeats the
  // leading bytes, which callers may rely on.
  for (SHORT i = 0; i < count; ++i) dest[i] = source[i];
  return count;
}

}  // extern "C"
