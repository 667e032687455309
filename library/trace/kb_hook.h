// The keyboard hook's state in the library's shared data, where its hook procedure reads it in
// every process. Library-internal.
#pragma once

#include <pm/pm.h>

#include "inspect/trigger_table.h"

namespace vimb {

struct KBHookState {
  SHORT triggerIndex;
  HWND owner;  // receives the notifications; its thread's anchor block sets the hook
  HMODULE module;
  TriggerTable triggers;  // the one trigger
  // 1 while the hook is set, so that a second install replaces it instead of adding another
  // that no release would take away.
  ULONG installed;
};

}  // namespace vimb
