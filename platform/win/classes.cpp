/*
 * Keeps the table of window classes in the desktop arena and answers lookups in it. Class
 * arguments are first turned into text names, and slots are then found by a linear scan under the
 * arena lock. An application class carries its procedure in the shared record, tagged with the
 * slot and generation of its process. A predefined class has one record for the whole desktop,
 * while its procedure sits in a map local to the process, guarded by a separate mutex.
 */
#include "win/classes.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {
namespace {

// Procedures of the predefined classes in this process, by class number.
std::mutex gSystemMutex;
std::map<uint32_t, PFNWP>& SystemProcs() {
  static std::map<uint32_t, PFNWP> procs;
  return procs;
}

bool SameName(const char* a, const std::string& b) { return strcasecmp(a, b.c_str()) == 0; }

}  // namespace

std::string ClassNameOf(PCSZ pszClass) {
  uintptr_t v = reinterpret_cast<uintptr_t>(pszClass);
  // 0xFFFF in the upper half of a 32-bit value marks a numbered class: 0xFFFF0003 becomes "#3".
  // Null becomes an empty name.
  if (v <= 0xFFFFFFFFu && (v >> 16) == 0xFFFF) return "#" + std::to_string(v & 0xFFFF);
  return pszClass ? std::string(pszClass) : std::string();
}

int FindClassFor(const std::string& name, uint32_t processSlot) {
  PM_ASSERT_LOCKED();
  int system = -1;
  ProcessEntry* self = processSlot == SelfSlot() ? SelfEntry() : nullptr;
  for (size_t i = 0; i < kMaxClasses; ++i) {
    const ClassRecord& c = Root().classes[i];
    if (!c.inUse || !SameName(c.name, name)) continue;
    // For the caller's own slot the generation must match too, so a class left by an earlier
    // holder of the slot is passed over. For another process self is null and the slot alone
    // decides.
    if (c.processSlot == processSlot && (!self || c.processGeneration == self->generation))
      return int(i);
    // Only remembered, not returned: an application class of the same name may come later in the
    // table and takes precedence.
    if (c.systemId && system < 0) system = int(i);
  }
  return system;
}

PFNWP ClassProcInThisProcess(const ClassRecord& c) {
  if (!c.systemId) return c.proc;
  std::lock_guard guard(gSystemMutex);
  auto it = SystemProcs().find(c.systemId);
  return it == SystemProcs().end() ? nullptr : it->second;
}

void RegisterSystemClass(uint32_t number, PFNWP proc, ULONG style, ULONG cbWindowData) {
  {
    std::lock_guard guard(gSystemMutex);
    // Stored before the table is searched, because this process needs its own procedure even when
    // the record already exists and the function returns early.
    SystemProcs()[number] = proc;
  }
  std::string name = "#" + std::to_string(number);
  ArenaLock lock;
  int free = -1;
  for (size_t i = 0; i < kMaxClasses; ++i) {
    ClassRecord& c = Root().classes[i];
    if (c.inUse && c.systemId == number) return;  // another process registered it first
    if (!c.inUse && free < 0) free = int(i);
  }
  if (free < 0) return;
  ClassRecord& c = Root().classes[free];
  c = ClassRecord{};
  std::snprintf(c.name, sizeof c.name, "%s", name.c_str());
  // No process owns the record, and CleanUpProcess skips classes with a systemId, so it outlives
  // the process that added it.
  c.processSlot = kNoProcess;
  c.systemId = number;
  c.style = style;
  c.cbWindowData = cbWindowData;
  c.inUse = 1;
}

}  // namespace pm::win

extern "C" {

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData) {
  if (!Ready()) return FALSE;
  std::string name = ClassNameOf(pszClassName);
  if (name.empty() || name.size() > kClassNameMax || name[0] == '#')
    return Fail(PMERR_INVALID_STRING_PARM, FALSE);
  if (cbWindowData > 0x10000) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  ArenaLock lock;
  AnchorRecord* a = CallerAnchor(hab);
  if (!a) return Fail(PMERR_INVALID_HAB, FALSE);
  ProcessEntry* self = SelfEntry();
  int slot = -1;
  for (size_t i = 0; i < kMaxClasses; ++i) {
    ClassRecord& c = Root().classes[i];
    // A match overrides a free slot noted earlier: with slot 4 free and the same name at 9, the
    // result is 9. Classes of other processes do not match.
    if (c.inUse && c.processSlot == SelfSlot() && c.processGeneration == self->generation &&
        SameName(c.name, name)) {
      slot = int(i);  // registering again replaces the class, as PM allows
      break;
    }
    if (!c.inUse && slot < 0) slot = int(i);
  }
  if (slot < 0) return Fail(PMERR_NO_SPACE, FALSE);
  ClassRecord& c = Root().classes[slot];
  c = ClassRecord{};
  std::snprintf(c.name, sizeof c.name, "%s", name.c_str());
  c.processSlot = SelfSlot();
  c.processGeneration = self->generation;
  c.style = flStyle;
  c.cbWindowData = cbWindowData;
  c.proc = pfnWndProc;
  c.hab = hab;
  c.inUse = 1;
  return TRUE;
}

BOOL WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
  if (!Ready()) return FALSE;
  if (!pClassInfo) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  std::string name = ClassNameOf(pszClassName);
  ArenaLock lock;
  int slot = FindClassFor(name, SelfSlot());
  if (slot < 0) {
    // A class of another process can be looked at too (its procedure is an address there).
    for (size_t i = 0; i < kMaxClasses && slot < 0; ++i) {
      const ClassRecord& c = Root().classes[i];
      if (c.inUse && SameName(c.name, name)) slot = int(i);
    }
  }
  if (slot < 0) return Fail(PMERR_INVALID_STRING_PARM, FALSE);
  const ClassRecord& c = Root().classes[slot];
  pClassInfo->flClassStyle = c.style;
  pClassInfo->pfnWindowProc = ClassProcInThisProcess(c);
  pClassInfo->cbWindowData = c.cbWindowData;
  return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  if (!Ready()) return 0;
  if (!pch || cchMax <= 0) return Fail(PMERR_INVALID_PARAMETERS, LONG(0));
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, LONG(0));
  const char* name = ClassOf(*w).name;
  size_t n = std::strlen(name);
  // cchMax includes the terminator: with 4, "Button" is cut to "But" and 3 is returned.
  if (n > size_t(cchMax - 1)) n = size_t(cchMax - 1);
  std::memcpy(pch, name, n);
  pch[n] = 0;
  return LONG(n);
}

}  // extern "C"
