// What a menu says to the window that hears of it (the first owner that is no menu): the
// notifications of menu mode, the commands it posts, and the owner-drawing messages, whose
// OWNERITEM travels through the arena when that window belongs to another process.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

// Sends a notification about the menu to its notify target; 0 when it has none.
MRESULT NotifyMenuOwner(HWND menu, ULONG msg, MPARAM mp1, MPARAM mp2);
// Posts WM_COMMAND, WM_SYSCOMMAND or WM_HELP for a chosen item to the notify target.
bool PostCommand(HWND target, ULONG msg, USHORT id, bool pointer);
// WM_MEASUREITEM or WM_DRAWITEM for an owner-drawn item of the menu: mp1 is the menu window's
// id, mp2 the record, copied back after the send.
MRESULT SendOwnerItem(HWND menu, ULONG msg, OWNERITEM* item);

}  // namespace pm::controls
