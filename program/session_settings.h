// The profile values that name the programs of a debugger session: applications "APP" (the
// program to debug) and "DEBUG" (the debugger), each with its file name, its arguments and the
// flag that its dialog has been confirmed. Shared by the session and the dialogs that set them.
#pragma once

#include <pm/pm.h>

#include "debug_args.h"

namespace zoravent {

// Which of the two programs, and the profile keys and defaults of each.
struct SessionProgram {
  PCSZ app;          // the profile application, also the key of the file name
  PCSZ nameDefault;  // the file name when none is stored
  PCSZ argsDefault;  // the arguments the program's dialog shows when none are stored
};
inline constexpr SessionProgram kApplicationProgram = {"APP", "", ""};
inline constexpr SessionProgram kDebuggerProgram = {"DEBUG", "ipmd.exe", "/i"};
inline constexpr PCSZ kArgumentsKey = "ARG";
inline constexpr PCSZ kConfirmedKey = "FLG";

// Reads a value into 50 characters and the zero; the default without a profile or a value.
void ReadSetting(HINI hini, PCSZ app, PCSZ key, PCSZ fallback, CHAR (&value)[kSettingSize]);

// The program's dialog has been confirmed: the first letter of its flag (default "N") is not N.
bool SettingConfirmed(HINI hini, const SessionProgram& program);

}  // namespace zoravent
