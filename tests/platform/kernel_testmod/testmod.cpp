// The module of the module tests. Its routine posts the event semaphore \SEM32\PMTESTMOD\INIT or
// ...\TERM when it exists, so that a test can count the calls across every process of its
// desktop; with PMTESTMOD_REFUSE set in the environment the initialisation refuses, and with
// PMTESTMOD_HANG it does not return until \SEM32\PMTESTMOD\GO is posted (or for a minute).
#include <pm/pmdos.h>
#include <pm/pmemu.h>

#include <cstdlib>

namespace {

HMODULE gHandle = 0;
int gInitCalls = 0;
int gTermCalls = 0;

void Post(PCSZ name) {
  HEV hev = 0;
  if (DosOpenEventSem(name, &hev) != NO_ERROR) return;
  DosPostEventSem(hev);
  DosCloseEventSem(hev);
}

ULONG InitTerm(HMODULE hmod, ULONG flag) {
  if (flag == 0) {
    if (std::getenv("PMTESTMOD_REFUSE")) return 0;
    gHandle = hmod;
    ++gInitCalls;
    Post("\\SEM32\\PMTESTMOD\\INIT");
    HEV go = 0;
    if (std::getenv("PMTESTMOD_HANG") &&
        DosOpenEventSem("\\SEM32\\PMTESTMOD\\GO", &go) == NO_ERROR) {
      DosWaitEventSem(go, 60000);
      DosCloseEventSem(go);
    }
  } else {
    ++gTermCalls;
    Post("\\SEM32\\PMTESTMOD\\TERM");
  }
  return 1;
}

}  // namespace

EMU_MODULE_INITTERM(InitTerm)

extern "C" {

__attribute__((visibility("default"))) int TestModAdd(int a, int b) {
  return a + b;
}
// The handle and the calls of the routine in this process.
__attribute__((visibility("default"))) HMODULE TestModHandle() {
  return gHandle;
}
__attribute__((visibility("default"))) int TestModInitCalls() {
  return gInitCalls;
}
__attribute__((visibility("default"))) int TestModTermCalls() {
  return gTermCalls;
}

}  // extern "C"
