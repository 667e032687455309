// Menus from templates (EMUMENUTEMPLATE): the items of a menu window created with a template
// as its control data, and the windows WinLoadMenu and WinCreateMenu make.
#pragma once

#include <pm/pmres.h>

#include "controls/menu_model.h"

namespace pm::controls {

// True when the template's items are well formed: every submenu's items are there.
bool TemplateValid(const EMUMENUTEMPLATE& menuTemplate);
// Adds the template's items to the menu, each submenu a menu window of its own under
// HWND_OBJECT owned by the menu; false when a window could not be made.
bool BuildFromTemplate(const MenuPtr& menu, const EMUMENUTEMPLATE& menuTemplate);

}  // namespace pm::controls
