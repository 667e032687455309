// Message names for the trace: the name of a message number without copying it. The exported
// ConvertMsgToText copies what MsgName finds into the caller's buffer.
#pragma once

#include <pm/pm.h>

#include <cstddef>

namespace vimb {

// The longest message name ("LM_QUERYITEMTEXTLENGTH") has this many characters.
inline constexpr size_t kMsgNameMax = 22;

// The name under which msg is declared, or nullptr when the number has no name (every number
// above 0xFFFF among them).
const char* MsgName(ULONG msg);

}  // namespace vimb
