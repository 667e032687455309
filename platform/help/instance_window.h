// The object window that WinCreateHelpInstance answers: HM_ messages sent to it reach the
// instance on the instance's thread, and so do the help requests of F1 and WM_HELP.
#pragma once

#include <pm/pmhelp.h>

namespace pm::help {

// Sent by the request handler with mp1 pointing to a HelpRequest; in the range PM keeps for
// the help manager's own messages.
inline constexpr ULONG kHelpRequestMsg = WM_HELPBASE;

// Registers the classes of the instance and its help window for the calling thread's process.
void RegisterHelpClasses(HAB hab);
// A new instance window of the calling thread; 0 with the PM error set when it cannot be made.
HWND CreateInstanceWindow();

}  // namespace pm::help
