// The argument block with which the debugger is started: its base name, then its arguments,
// the application and the application's arguments as one string. Pure functions, no window
// system.
#pragma once

#include <pm/pm.h>

#include <cstddef>

namespace zoravent {

// The block's room, and what a stored name or argument string holds (50 characters and the
// zero), as the profile gives them.
inline constexpr size_t kArgumentBlockSize = 256;
inline constexpr size_t kSettingSize = 51;

// The part of a debugger file name after its last folder separator ('\' or '/'), or after the
// drive's colon when no separator follows it; the whole name when it has neither.
PCSZ DebuggerBaseName(PCSZ fileName);

// "BASE\0DEBUGARGS APP APPARGS\0\0": the blanks are written even when a part is empty. Each part
// counts up to kSettingSize - 1 characters, so the block always fits. Returns the bytes used,
// both final zeros included.
size_t DebugArgumentBlock(PCSZ debugger, PCSZ debuggerArgs, PCSZ application, PCSZ applicationArgs,
                          CHAR (&block)[kArgumentBlockSize]);

}  // namespace zoravent
