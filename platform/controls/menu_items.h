// The item messages of menus: inserting, deleting, removing, querying and changing items, their
// texts, handles and attributes, positions and ids, MM_ISITEMVALID, MM_QUERYITEMRECT and the
// default item. Every pointer a message brings is checked before it is used: one that comes
// from another process must lie in the desktop arena.
#pragma once

#include "controls/menu_model.h"

namespace pm::controls {

// Answers an item message (those MM_ messages that are no menu-mode ones).
MRESULT ItemMessage(const MenuPtr& menu, ULONG msg, MPARAM mp1, MPARAM mp2);

// Inserts an item as MM_INSERTITEM does; the position, or MIT_ERROR.
SHORT InsertItem(const MenuPtr& menu, const MENUITEM& record, const char* text);

// After the items changed: they are laid out again and drawn again; an open pull-down takes its
// new size, and an action bar whose height changed asks its frame to fit it again.
void ItemsChanged(const MenuPtr& menu);

}  // namespace pm::controls
