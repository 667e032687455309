// What the pmctl tests and their child commands (support/child_pmctl.cpp) agree on: the windows
// the probe child makes, the message they answer, the stand-in debugger's names, and the log in
// shared memory in which the probe records what its windows receive.
#pragma once

#include <pm/pm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace pm::test::pmctl {

// The probe's windows. The top window's text holds what the listing must escape.
inline constexpr PCSZ kProbeClass = "PmctlProbe";
inline constexpr PCSZ kTopText = "Probe \"one\"\ttab\\end";
inline constexpr USHORT kTopId = 0x1234;
inline constexpr RECTL kTopRect{30, 40, 330, 240};  // on the desktop
// Children of the top window, in the top window's coordinates; B is made after A, so it is in
// front of A.
inline constexpr USHORT kChildAId = 7;
inline constexpr RECTL kChildARect{10, 20, 110, 70};
inline constexpr USHORT kGrandchildId = 8;  // a child of A
inline constexpr RECTL kGrandchildRect{5, 5, 25, 15};
inline constexpr USHORT kChildBId = 9;
inline constexpr RECTL kChildBRect{150, 20, 250, 70};
// A top-level window owned by the top window, and a child of the object window.
inline constexpr PCSZ kOwnedText = "owned by the probe";
inline constexpr USHORT kOwnedId = 2;
inline constexpr RECTL kOwnedRect{400, 300, 500, 400};
inline constexpr PCSZ kObjectText = "object probe";
inline constexpr USHORT kObjectId = 3;

// Every probe window answers kAdd with SHORT1(mp1) + SHORT2(mp1) + mp2, and never answers
// kHang: its thread stops for good. kHold stops it while the log's `hold` is set.
inline constexpr ULONG kAdd = WM_USER + 1;
inline constexpr ULONG kHang = WM_USER + 2;
inline constexpr ULONG kHold = WM_USER + 3;

// The stand-in debugger: what its windows are called, and the variable that names the file
// in which it logs each breakpoint it receives, one per line.
inline constexpr PCSZ kStandInFrameClass = "StandInFrame";
inline constexpr PCSZ kStandInEntryClass = "StandInEntry";
inline constexpr PCSZ kBreakpointLogVariable = "IPMD_LOG";

struct Logged {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

inline constexpr ULONG kProbeLogCapacity = 2048;

struct ProbeLog {
  std::atomic<ULONG> ready;  // the windows exist and the fields below are filled in
  PID pid;
  HWND top, childA, childB, grandchild, owned, object;
  std::atomic<ULONG> count;
  Logged msgs[kProbeLogCapacity];
  std::atomic<ULONG> hold;
  std::atomic<ULONG> holding;

  void Add(const Logged& m) {
    ULONG n = count.load();
    if (n >= kProbeLogCapacity) return;
    msgs[n] = m;
    count.store(n + 1);
  }

  // The messages `wanted` that `hwnd` received after the first `since` of the log, in order.
  std::vector<Logged> Since(ULONG since, HWND hwnd, const std::vector<ULONG>& wanted) const {
    std::vector<Logged> out;
    for (ULONG i = since; i < count.load(); ++i)
      if (msgs[i].hwnd == hwnd &&
          std::find(wanted.begin(), wanted.end(), msgs[i].msg) != wanted.end())
        out.push_back(msgs[i]);
    return out;
  }
};

inline std::string ProbeLogName(const std::string& name) {
  return "\\SHAREMEM\\PMCTLTEST\\" + name;
}

// Created zeroed by the test; the child opens it by name.
inline ProbeLog* CreateProbeLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, ProbeLogName(name).c_str(), sizeof(ProbeLog),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(ProbeLog));
  return static_cast<ProbeLog*>(block);
}

inline ProbeLog* OpenProbeLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, ProbeLogName(name).c_str(), PAG_READ | PAG_WRITE) != NO_ERROR)
    return nullptr;
  return static_cast<ProbeLog*>(block);
}

}  // namespace pm::test::pmctl
