// The switch list in the desktop arena: one entry per running program that asked for one, with
// its main window, process and title, in the order the entries were added.
#pragma once

#include <pm/pmshl.h>

#include "kernel/handles.h"

namespace pm::shell {

inline constexpr size_t kMaxSwitchEntries = 512;

struct SwitchRecord {
  SWCNTRL control;
  uint32_t order;  // when the entry was added: the list's order
  uint32_t adderSlot;
  pid_t adderPid;
};

// The root record (ArenaRoot::kSwitchList).
struct SwitchList {
  SlotTable<SwitchRecord, kMaxSwitchEntries, HandleKind::kSwitch> entries;
  uint32_t nextOrder;
};

SwitchList& Switches();

}  // namespace pm::shell
