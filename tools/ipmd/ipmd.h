// The stand-in debugger's pieces and the names that the program and the tests rely on: the main
// frame's title begins with "IPMD", command 27112 opens a frame titled "Breakpoints" with entry
// field 27201 and OK button 1, and every breakpoint set is appended to the breakpoint log.
#pragma once

#include <pm/pm.h>

#include <string>

namespace ipmd {

inline constexpr USHORT kCmdBreakpoint = 27112;
inline constexpr USHORT kAddressField = 27201;
inline constexpr USHORT kBreakpointDialog = 200;
inline constexpr USHORT kMenu = 1;
inline constexpr USHORT kCmdExit = 2;
inline constexpr USHORT kBreakpointList = 300;
inline constexpr USHORT kHandlesView = 301;
inline constexpr const char* kClientClass = "IpmdClient";
// The log every breakpoint is appended to, one line "breakpoint ADDRESS" each: the file named by
// IPMD_LOG (an OS/2 or host path), else ipmd.log in the folder TMP names, else in the current one.
std::string LogPath();

// The breakpoint dialog, owned by the debugger's frame; modeless.
void OpenBreakpointDialog(HWND frame, HWND list);

// The view of the debugged application's windows (handles_view.cpp), a child of `parent` that
// its parent places; it looks at the application's windows every 300 ms.
HWND CreateHandlesView(HWND parent, USHORT id);
void ShowApplication(HWND view, PID application);

}  // namespace ipmd
