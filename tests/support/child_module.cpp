// Child commands of the module tests, around the test module PMTESTMOD (libpmtestmod.so).
#include <dlfcn.h>

#include <cstdlib>

#include <pm/pmdos.h>

#include "kernel/desktop.h"
#include "kernel/modules.h"
#include "support/child_command.h"

namespace {

APIRET WaitForEvent(const char* name) {
  HEV hev = 0;
  APIRET rc = DosOpenEventSem(name, &hev);
  if (rc == NO_ERROR) rc = DosWaitEventSem(hev, SEM_INDEFINITE_WAIT);
  return rc;
}

void Post(const char* name) {
  HEV hev = 0;
  if (DosOpenEventSem(name, &hev) == NO_ERROR) {
    DosPostEventSem(hev);
    DosCloseEventSem(hev);
  }
}

}  // namespace

// module_load_and_stay LOADED RELEASE: loads PMTESTMOD, posts LOADED, waits for RELEASE to be
// posted and frees the module again.
PM_CHILD_COMMAND(module_load_and_stay) {
  if (argc < 3) return 2;
  char failed[64] = {};
  HMODULE hmod = 0;
  if (DosLoadModule(failed, sizeof failed, "pmtestmod", &hmod) != NO_ERROR) return 3;
  Post(argv[1]);
  if (WaitForEvent(argv[2]) != NO_ERROR) return 4;
  if (DosFreeModule(hmod) != NO_ERROR) return 5;
  return 0;
}

// module_attach_before_join PATH: loads the library with the host's loader before the process
// has a desktop, as a library linked with a program is; joining must then register it and run
// its initialisation here.
PM_CHILD_COMMAND(module_attach_before_join) {
  if (argc < 2) return 2;
  if (pm::ArenaMapped()) return 3;
  void* dl = dlopen(argv[1], RTLD_NOW);
  if (!dl) return 4;
  auto initCalls = reinterpret_cast<int (*)()>(dlsym(dl, "TestModInitCalls"));
  auto handle = reinterpret_cast<HMODULE (*)()>(dlsym(dl, "TestModHandle"));
  if (!initCalls || !handle) return 5;
  if (initCalls() != 0 || pm::ArenaMapped()) return 6;  // nothing before the desktop
  if (!pm::EnsureDesktop()) return 7;
  if (initCalls() != 1) return 8;
  HMODULE hmod = 0;
  if (DosQueryModuleHandle("PmTestMod", &hmod) != NO_ERROR || hmod != handle()) return 9;
  return 0;
}

// module_call HMOD OFFSET: runs TestModAdd(20, 22), known to this process only by its module
// handle and offset, and exits with its result.
PM_CHILD_COMMAND(module_call) {
  if (argc < 3) return 2;
  if (!pm::EnsureDesktop()) return 3;
  HMODULE hmod = HMODULE(std::strtoul(argv[1], nullptr, 0));
  uintptr_t offset = std::strtoull(argv[2], nullptr, 0);
  auto add = reinterpret_cast<int (*)(int, int)>(pm::AddressInModule(hmod, offset));
  if (!add) return 4;
  return add(20, 22);
}
