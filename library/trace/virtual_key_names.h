// Names of the virtual-key codes, for the trace of WM_CHAR messages.
#pragma once

#include <pm/pm.h>

namespace vimb {

// The highest code that has a name (VK_ENDDRAG).
inline constexpr ULONG kVirtualKeyLast = 0x38;

// "NULL" for code 0, the PM name ("VK_F12") for the codes 0x01 to 0x38, nullptr above.
const char* VirtualKeyName(ULONG vk);

}  // namespace vimb
