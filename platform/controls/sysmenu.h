// The system menu (FID_SYSMENU): a title-button menu whose one item opens PM's menu of system
// commands (Restore, Move, Size, Minimize, Maximize, Hide, Close), each reaching the frame as a
// WM_SYSCOMMAND.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

// Makes FID_SYSMENU of the frame, owned by it.
HWND CreateSysMenu(HWND frame);
// Enables the commands that the frame's state allows and disables the others. Hide and Close
// stay as they are: programs enable and disable those themselves.
void UpdateSysMenu(HWND frame);
// Opens the system menu for the keyboard.
void OpenSysMenu(HWND frame);
// False when the frame's system menu has the command's item disabled.
bool SysCommandEnabled(HWND frame, USHORT command);
// WM_MEASUREITEM and WM_DRAWITEM of the system menu's button.
MRESULT MeasureSysMenuButton(OWNERITEM* item);
MRESULT DrawSysMenuButton(OWNERITEM* item);

}  // namespace pm::controls
