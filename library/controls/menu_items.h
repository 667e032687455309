// What the menu helpers share: turning the item selector and item into an item id, and the
// attribute changes of checking and enabling.
#pragma once

#include <pm/pm.h>

namespace vimb {

// The id of the item that `item` names by `selector` (an id, or a position in `menu`). Another
// selector is reported as call `number` of `function`, the exported helper that was called,
// and gives id 0.
USHORT MenuItemId(HWND menu, UCHAR selector, USHORT item, PCSZ function, USHORT number);

// Sets or clears the disabled attribute of item `id` (in submenus too); the menu's answer.
BOOL MenuSetEnabled(HWND menu, USHORT id, BOOL enable);

}  // namespace vimb
