// The shared data of the test hook library PMINPUTHOOK: one named shared memory block, the same
// in every process of the desktop, through which the tests set the hooks up and the hook
// procedures report what they saw in whichever process they ran.
#pragma once

#include <pm/pm.h>

#include <atomic>
#include <cstring>

namespace pm::test {

inline constexpr char kHookSharedName[] = "\\SHAREMEM\\PMINPUTHOOK";
inline constexpr ULONG kRecordCapacity = 64;
inline constexpr ULONG kScriptCapacity = 16;

struct PlayStep {
  QMSG qmsg;
  ULONG delayMs;
};

struct HookShared {
  // Set up by the test before the hooks are installed.
  ULONG watchMsg;   // the message the input hook looks at; others pass untouched
  BOOL swallow;     // its answer for that message
  HWND hwndNotify;  // receives WM_SEM1 (mp1 1) from the input hook when set

  // Written by the input hook, in the process it runs in; inputCalls last.
  PID pid;
  TID tid;
  HWND hwndUnder;
  PVOID procUnder;  // the window procedure of hwndUnder, as the hook's process sees it
  CHAR textUnder[64];
  QMSG seen;
  std::atomic<ULONG> inputCalls;

  // Written by the record hook. While `recordHang` is set it does not return (for at most ten
  // seconds, so that a failing test cannot leave it stuck).
  std::atomic<ULONG> recordHang;
  PID recordPid;
  QMSG records[kRecordCapacity];
  std::atomic<ULONG> recorded;

  // The playback hook plays `script` and releases itself after the last step. While `hold` is
  // set it keeps answering a short delay for its first message, so that a test can inject
  // input that must wait behind it.
  std::atomic<ULONG> hold;
  ULONG steps;
  PlayStep script[kScriptCapacity];
  ULONG next;
  std::atomic<ULONG> released;
};

// The block, created zeroed by the first process that asks. The tests ask before they start any
// child, so that nobody can see the block before it is cleared.
inline HookShared* HookSharedGet() {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, kHookSharedName, PAG_READ | PAG_WRITE) == NO_ERROR)
    return static_cast<HookShared*>(block);
  if (DosAllocSharedMem(&block, kHookSharedName, sizeof(HookShared),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(HookShared));
  return static_cast<HookShared*>(block);
}

}  // namespace pm::test
