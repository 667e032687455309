// What a child of the input tests reports: a named shared memory block that the test creates
// and the child fills with its window, its process and every message its window receives.
#pragma once

#include <pm/pm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace pm::test {

inline constexpr ULONG kChildLogCapacity = 256;

struct LoggedMsg {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;  // WinQueryMsgTime: the time of the queue message being processed
};

struct ChildLog {
  std::atomic<ULONG> ready;  // the child has set up and filled in the fields below
  PID pid;
  HWND hwnd;
  PVOID proc;   // the window procedure of hwnd in the child
  ULONG value;  // a handle the child reports (HSWITCH)
  std::atomic<ULONG> count;
  LoggedMsg msgs[kChildLogCapacity];

  void Add(const LoggedMsg& m) {
    ULONG n = count.load();
    if (n >= kChildLogCapacity) return;
    msgs[n] = m;
    count.store(n + 1);
  }

  // The messages logged so far that are one of `wanted`, in order.
  std::vector<LoggedMsg> Of(const std::vector<ULONG>& wanted) const {
    std::vector<LoggedMsg> out;
    for (ULONG i = 0; i < count.load(); ++i) {
      if (std::find(wanted.begin(), wanted.end(), msgs[i].msg) != wanted.end())
        out.push_back(msgs[i]);
    }
    return out;
  }
};

inline std::string ChildLogName(const std::string& name) {
  return "\\SHAREMEM\\PMINPUTTEST\\" + name;
}

// Created zeroed by the test; the child opens it by name.
inline ChildLog* CreateChildLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, ChildLogName(name).c_str(), sizeof(ChildLog),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(ChildLog));
  return static_cast<ChildLog*>(block);
}

inline ChildLog* OpenChildLog(const std::string& name) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, ChildLogName(name).c_str(), PAG_READ | PAG_WRITE) != NO_ERROR)
    return nullptr;
  return static_cast<ChildLog*>(block);
}

}  // namespace pm::test
