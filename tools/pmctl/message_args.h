// The message arguments of pmctl send and post: message numbers by number or by name, and
// message parameters as numbers or as two shorts.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <string_view>

namespace pmctl {

// The number of a message name such as WM_COMMAND or BM_CLICK, in any case.
std::optional<ULONG> MessageByName(std::string_view name);

// A number (decimal, or hexadecimal after 0x), a name, or a name plus a number (WM_USER+5).
ULONG ParseMessage(const std::string& text);

// A number (decimal with a sign, or hexadecimal after 0x), or "s:LOW,HIGH" for two shorts
// (MPFROM2SHORT). Throws UsageError naming `what`.
MPARAM ParseParam(const std::string& text, const std::string& what);

}  // namespace pmctl
