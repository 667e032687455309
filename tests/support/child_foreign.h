// What the tests of pointers that cross processes and their child commands (child_foreign.cpp)
// agree on: the victim's windows and messages, and the shared block in which the victim and the
// hostile client report.
#pragma once

#include <pm/pm.h>

#include <atomic>
#include <cstring>
#include <string>

namespace pm::test::foreign {

inline constexpr PCSZ kVictimClass = "ForeignVictim";
inline constexpr PCSZ kSlowClass = "ForeignSlow";
inline constexpr PCSZ kVictimText = "victim";
inline constexpr PCSZ kFirstItem = "first item";

// Messages of the victim's client window.
inline constexpr ULONG kEcho = WM_USER + 1;       // sent: answers mp1 + 1
inline constexpr ULONG kReport = WM_USER + 2;     // posted: counts in VictimInfo::reports
inline constexpr ULONG kDropBlock = WM_USER + 3;  // posted: gives up the shared block at mp1

inline constexpr ULONG kMaxVictimWindows = 96;

struct VictimInfo {
  std::atomic<ULONG> ready;
  PID pid;
  HWND frame, client, listbox, slow;
  ULONG windowCount;
  HWND windows[kMaxVictimWindows];  // every window of the victim, frame controls too
  std::atomic<ULONG> reports;
  // The slow window waits in WM_WINDOWPOSCHANGED until released, then keeps what it read.
  std::atomic<ULONG> slowWaiting;
  std::atomic<ULONG> release;
  std::atomic<ULONG> seen;
  SWP seenNow, seenOld;
  // What the hostile client did.
  std::atomic<ULONG> attacked;
  ULONG sends, posts, refusedSends, refusedPosts;
};

inline std::string VictimInfoName() {
  return "\\SHAREMEM\\FOREIGNTEST\\VICTIM";
}

// Created zeroed by the test; the children open it by name.
inline VictimInfo* CreateVictimInfo() {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, VictimInfoName().c_str(), sizeof(VictimInfo),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(VictimInfo));
  return static_cast<VictimInfo*>(block);
}

inline VictimInfo* OpenVictimInfo() {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, VictimInfoName().c_str(), PAG_READ | PAG_WRITE) != NO_ERROR)
    return nullptr;
  return static_cast<VictimInfo*>(block);
}

}  // namespace pm::test::foreign
