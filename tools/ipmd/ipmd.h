// The stand-in debugger's windows and the names that the program and the tests rely on: the main
// frame's title begins with "IPMD", command 27112 opens a frame titled "Breakpoints" with entry
// field 27201 and OK button 1, every breakpoint given is appended to the breakpoint log, and a
// stop of the application there too; Breakpoints > Clear all (command 27113) removes every
// breakpoint, Run > Go (command 27120) continues a stopped application.
#pragma once

#include <pm/pm.h>

#include <string>

namespace ipmd {

inline constexpr USHORT kCmdBreakpoint = 27112;
inline constexpr USHORT kCmdClearBreakpoints = 27113;
inline constexpr USHORT kCmdGo = 27120;
inline constexpr USHORT kAddressField = 27201;
inline constexpr USHORT kBreakpointDialog = 200;
inline constexpr USHORT kMenu = 1;
inline constexpr USHORT kCmdExit = 2;
inline constexpr USHORT kBreakpointList = 300;
inline constexpr USHORT kHandlesView = 301;
inline constexpr const char* kClientClass = "IpmdClient";
// The log: one line "breakpoint ADDRESS" for every breakpoint given, "stop ADDRESS MESSAGE HWND"
// for every stop at one, "refused ADDRESS: WHY" for one that could not be set, "cleared" when
// every breakpoint was removed. The file named by
// IPMD_LOG (an OS/2 or host path), else ipmd.log in the folder TMP names, else in the current one.
std::string LogPath();
void AppendToLog(const std::string& line);

// The breakpoint dialog, owned by the debugger's frame; modeless. Its OK hands the address to
// the debugger of `client`.
void OpenBreakpointDialog(HWND frame, HWND client);
// A breakpoint given: a line in the list and in the log.
void AddBreakpointLine(HWND list, const std::string& address);

// The view of the debugged application's windows (handles_view.cpp), a child of `parent` that
// its parent places; it looks at the application's windows every 300 ms, unless frozen while the
// application is stopped.
HWND CreateHandlesView(HWND parent, USHORT id);
void ShowApplication(HWND view, PID application);
void FreezeApplication(HWND view, bool frozen);

}  // namespace ipmd
