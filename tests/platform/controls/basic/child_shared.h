// What the cross-process tests of the basic controls and their child command
// (basic_controls_child, in the test child program) share: a named shared block in which the
// child reports its windows and what its owner window heard.
#pragma once

#include <pm/pm.h>

#include <atomic>
#include <cstring>
#include <string>

namespace pm::test {

// The child's owner window stops taking messages when it gets this, while `hold` is set.
inline constexpr ULONG kChildHold = WM_USER + 1;
inline constexpr USHORT kChildFieldId = 27201;

struct BasicControlsChild {
  std::atomic<ULONG> ready;  // the windows below exist
  HWND owner;                // a top-level window of the child's own class
  HWND field;                // its entry field (kChildFieldId)
  HWND button;               // its push button DID_OK
  std::atomic<ULONG> hold;
  std::atomic<ULONG> holding;   // the owner's thread is held
  std::atomic<ULONG> changes;   // EN_CHANGE from the field
  std::atomic<ULONG> commands;  // WM_COMMAND from the button
  std::atomic<ULONG> lastCommand;
};

inline std::string BasicControlsChildName(const std::string& name) {
  return "\\SHAREMEM\\PMCTLTEST\\" + name;
}

// Created zeroed by the test; the child opens it by name.
inline BasicControlsChild* CreateBasicControlsChild(const std::string& name) {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, BasicControlsChildName(name).c_str(), sizeof(BasicControlsChild),
                        PAG_READ | PAG_WRITE | PAG_COMMIT) != NO_ERROR)
    return nullptr;
  std::memset(block, 0, sizeof(BasicControlsChild));
  return static_cast<BasicControlsChild*>(block);
}

inline BasicControlsChild* OpenBasicControlsChild(const std::string& name) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, BasicControlsChildName(name).c_str(), PAG_READ | PAG_WRITE) !=
      NO_ERROR)
    return nullptr;
  return static_cast<BasicControlsChild*>(block);
}

}  // namespace pm::test
