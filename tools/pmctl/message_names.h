// The names of the window manager's messages and of the controls' messages that carry no
// pointer, both ways: for the tools that take a message by name (pmctl send) or show one by name
// (ipmd.exe's stops). Pure functions, without a desktop.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string_view>

namespace pmctl {

// The number of a message name such as WM_COMMAND or BM_CLICK, in any case.
std::optional<ULONG> MessageByName(std::string_view name);

// The name of a message number ("WM_PAINT"), or nullptr for one the table does not know.
const char* NameOfMessage(ULONG msg);

}  // namespace pmctl
