// The message arguments of pmctl send and post: message numbers by number or by name, and
// message parameters as numbers or as two shorts.
#pragma once

#include <pm/pm.h>

#include <string>

namespace pmctl {

// A number (decimal, or hexadecimal after 0x), a name, or a name plus a number (WM_USER+5).
ULONG ParseMessage(const std::string& text);

// A number (decimal with a sign, or hexadecimal after 0x), or "s:LOW,HIGH" for two shorts
// (MPFROM2SHORT). Throws UsageError naming `what`.
MPARAM ParseParam(const std::string& text, const std::string& what);

}  // namespace pmctl
