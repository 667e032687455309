// For the semaphore tests: whether a named mutex exists, asked the way any program would.
#pragma once

#include <pm/pmdos.h>

namespace pm::test {

// The result of opening the named mutex; a handle it opened is closed again.
inline APIRET OpenAndCloseMutex(const char* name) {
  HMTX hmtx = 0;
  APIRET rc = DosOpenMutexSem(name, &hmtx);
  if (rc == NO_ERROR) DosCloseMutexSem(hmtx);
  return rc;
}

}  // namespace pm::test
