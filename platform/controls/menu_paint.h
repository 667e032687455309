// Drawing menus as PM draws them: action bars as a row of texts on the menu colour, pull-downs
// with a raised edge, the selected item in the highlight colours, check marks at the left,
// disabled texts in the disabled colour, separators as etched lines, submenu arrows, and
// title buttons as raised buttons that look pressed while highlighted. Colours come from the
// PP_MENU presentation parameters, else the system colours.
#pragma once

#include "controls/menu_model.h"

namespace pm::controls {

// WM_PAINT of a menu window.
void PaintMenu(const MenuPtr& menu);
// Draws an item again now, for a change of its selection or attributes.
void RedrawItem(const MenuPtr& menu, int index);
// Draws the whole menu again now.
void RedrawMenu(const MenuPtr& menu);

}  // namespace pm::controls
