// What a hook client child (vimb_hook_child) and its test share: a named shared block that the
// test creates, with the script a playback client plays, the commands the test sends to the
// client's owner window, and everything the client saw: captured messages, notifications and
// the answers of the queries.
#pragma once

#include <pm/pm.h>

#include <atomic>
#include <cstring>
#include <string>

namespace vimb::test {

inline constexpr ULONG kHookLogCapacity = 256;

// Messages the test posts to the client's owner window.
enum HookCommand : ULONG {
  kHookSuspend = WM_USER + 0x100,
  kHookResume,
  kHookTogglePlay,
  kHookTerminate,
  kHookInitAgain,  // a second HookModeInit with the client's mode
  kHookQuery,      // fills the query fields and bumps `queries`
  kKbRelease,      // KBHookRelease
  kKbInstallF11,   // KBHookInstall again, for F11 alone
};

struct HookCaptured {
  QMSG qmsg;
  ULONG first;  // the first-call flag passed with it
};

struct HookClientLog {
  std::atomic<ULONG> ready;  // the client has started (`started` tells how)
  ULONG started;             // 1 when HookModeInit returned a block
  PID pid;
  HWND owner;
  // The playback script: call i of the callback supplies play[i] and delays[i] and returns
  // results[i]; calls past playCount return -1.
  ULONG playCount;
  QMSG play[kHookLogCapacity];
  ULONG delays[kHookLogCapacity];
  SHORT results[kHookLogCapacity];
  std::atomic<ULONG> playCalls;
  // With `gated`, call i waits (at most 20 s) until playGate is above i, so that the test says
  // when the client answers.
  ULONG gated;
  std::atomic<ULONG> playGate;
  // What the client saw.
  std::atomic<ULONG> semBits;    // every WM_SEM1 bit received, OR-ed
  std::atomic<ULONG> semCount;   // WM_SEM1 messages received
  std::atomic<ULONG> installs;   // HKM_INSTALL received
  std::atomic<ULONG> againDone;  // the second HookModeInit has returned
  ULONG againStarted;            // and whether it returned a block
  std::atomic<ULONG> queries;
  UCHAR mode, previousMode;
  ULONG suspended, hookType;
  std::atomic<ULONG> count;
  HookCaptured captured[kHookLogCapacity];

  void Capture(const QMSG& qmsg, ULONG first) {
    ULONG n = count.load();
    if (n >= kHookLogCapacity) return;
    captured[n] = HookCaptured{qmsg, first};
    count.store(n + 1);
  }
};

inline std::string HookLogName(const std::string& name) {
  return "\\SHAREMEM\\VIMBTEST\\HOOK\\" + name;
}

// Created zeroed by the test; the client opens it by name.
inline HookClientLog* CreateHookLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, HookLogName(name).c_str(), sizeof(HookClientLog),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(HookClientLog));
  return static_cast<HookClientLog*>(block);
}

inline HookClientLog* OpenHookLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, HookLogName(name).c_str(), PAG_READ | PAG_WRITE) != NO_ERROR)
    return nullptr;
  return static_cast<HookClientLog*>(block);
}

}  // namespace vimb::test
