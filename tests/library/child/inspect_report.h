// What the children of the inspection tests report: a named shared block per child, which the
// test creates and the child fills with its process's facts, its windows, every message they
// receive and, for a notify window, each notification with what the library's queries answered
// when it arrived.
#pragma once

#include <pm/pm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace vimb::test {

inline constexpr ULONG kInspectWindows = 16;
inline constexpr ULONG kInspectMessages = 1024;
inline constexpr ULONG kInspectNotes = 64;
inline constexpr ULONG kInspectText = 256;

// Messages a test posts to a child's first window to have it call the library.
inline constexpr ULONG kSetLevel = WM_USER + 1;   // ProcessInfoSetLevel(mp1)
inline constexpr ULONG kSetBrowse = WM_USER + 2;  // ProcessInfoSetBrowse(mp1)
inline constexpr ULONG kRelease = WM_USER + 3;    // ProcessInfoRelease()
inline constexpr ULONG kMarker = WM_USER + 4;     // notes mp1 as a marker (bits 0)
inline constexpr ULONG kMouseTerm = WM_USER + 5;  // WinMouseTerm(), its result into `result`

struct InspectMsg {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

struct InspectNote {
  ULONG bits;    // WM_SEM1's mp1, or 0 for a marker
  ULONG marker;  // mp1 of kMarker
  HWND window;
  PID pid;
  PID ppid;
  TID tid;
  PFNWP proc;
  CHAR text[kInspectText];
  CHAR path[kInspectText];
  CHAR environment[kInspectText];
};

struct InspectReport {
  std::atomic<ULONG> ready;
  PID pid;
  PID ppid;
  TID tid;
  CHAR path[kInspectText];         // the first string of the command-line area
  CHAR environment[kInspectText];  // the first environment string
  HWND hwnd[kInspectWindows];      // the windows the command made, in the order it made them
  PVOID proc[kInspectWindows];     // their procedures, as this process sees them
  std::atomic<ULONG_PTR> result;   // what the command's last library call answered
  std::atomic<ULONG> resultCount;  // bumped after each such answer
  std::atomic<ULONG> msgCount;
  InspectMsg msgs[kInspectMessages];
  std::atomic<ULONG> noteCount;
  InspectNote notes[kInspectNotes];

  void Add(const InspectMsg& m) {
    ULONG n = msgCount.load();
    if (n >= kInspectMessages) return;
    msgs[n] = m;
    msgCount.store(n + 1);
  }

  InspectNote* NewNote() {
    ULONG n = noteCount.load();
    return n < kInspectNotes ? &notes[n] : nullptr;
  }
  void CommitNote() { noteCount.fetch_add(1); }

  // The messages that `hwnd` received so far (any window for 0) that are one of `wanted`.
  std::vector<InspectMsg> Of(HWND hwnd, const std::vector<ULONG>& wanted) const {
    std::vector<InspectMsg> out;
    for (ULONG i = 0; i < msgCount.load(); ++i) {
      const InspectMsg& m = msgs[i];
      if ((hwnd == 0 || m.hwnd == hwnd) &&
          std::find(wanted.begin(), wanted.end(), m.msg) != wanted.end())
        out.push_back(m);
    }
    return out;
  }

  std::vector<InspectNote> Notes() const {
    return std::vector<InspectNote>(notes, notes + noteCount.load());
  }
};

inline std::string InspectReportName(const std::string& name) {
  return "\\SHAREMEM\\VIMBINSPECT\\" + name;
}

// Created zeroed by the test before it starts the child; the child opens it by name.
inline InspectReport* CreateInspectReport(const std::string& name) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, InspectReportName(name).c_str(), sizeof(InspectReport),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(InspectReport));
  return static_cast<InspectReport*>(block);
}

inline InspectReport* OpenInspectReport(const std::string& name) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, InspectReportName(name).c_str(), PAG_READ | PAG_WRITE) !=
      NO_ERROR)
    return nullptr;
  return static_cast<InspectReport*>(block);
}

}  // namespace vimb::test
