// PM's keyboard interface of a dialog: Tab and Shift+Tab over the tab items, the arrow keys
// within a group, Enter for the default push button, Esc for Cancel, and mnemonics. The keys
// reach the dialog when the focus item leaves them to its owner.
#pragma once

#include <pm/pm.h>

namespace pm::dialogs {

// Handles a WM_CHAR that reached the dialog; false when the key means nothing to it.
bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2);

}  // namespace pm::dialogs
