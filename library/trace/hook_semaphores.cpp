// Creating or opening the journal modes' named semaphores, once per process.
#include "trace/hook_semaphores.h"

#include <mutex>

namespace vimb {
namespace {

std::mutex openMutex;
HMTX claim = NULLHANDLE;
HEV wake = NULLHANDLE;

// Whoever comes first creates the semaphore; everybody else opens it. A named semaphore lives
// while some process holds it open, so the creator's end does not take it from the others.
template <typename Handle, typename Create, typename Open>
Handle CreateOrOpen(Handle& cached, const char* name, Create create, Open open) {
  std::lock_guard<std::mutex> guard(openMutex);
  if (cached) return cached;
  Handle handle = NULLHANDLE;
  APIRET rc = create(name, &handle);
  if (rc == ERROR_DUPLICATE_NAME) {
    handle = NULLHANDLE;
    rc = open(name, &handle);
  }
  if (rc == NO_ERROR) cached = handle;
  return cached;
}

}  // namespace

HMTX HookClaim() {
  return CreateOrOpen(
      claim, kHookClaimName,
      [](const char* name, HMTX* h) { return DosCreateMutexSem(name, h, 0, FALSE); },
      [](const char* name, HMTX* h) { return DosOpenMutexSem(name, h); });
}

HEV HookWakeEvent() {
  return CreateOrOpen(
      wake, kHookWakeName,
      [](const char* name, HEV* h) { return DosCreateEventSem(name, h, 0, FALSE); },
      [](const char* name, HEV* h) { return DosOpenEventSem(name, h); });
}

}  // namespace vimb
