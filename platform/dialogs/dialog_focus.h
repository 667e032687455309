// Moving the focus among the items of a dialog as PM's dialog manager does: into a radio group
// at its checked button, with the default push button look following the focus among push
// buttons, and auto radio buttons checked when the arrow keys move onto them.
#pragma once

#include <pm/pm.h>

#include <vector>

#include "dialogs/dialog_items.h"

namespace pm::dialogs {

// The item that takes the focus when the dialog gives it to its first tab item: that item, or
// the checked button of its radio group. 0 when the dialog has no tab item.
HWND FirstFocusItem(HWND dlg);

// The checked radio button of the group of `item` when `item` is a radio button and its group
// has a checked one; `item` otherwise.
HWND CheckedInGroup(const std::vector<DialogItem>& items, HWND item);

enum class FocusMove {
  kTab,      // Tab, Shift+Tab, a mnemonic: the focus lands on the item
  kArrow,    // an arrow key within a group: a radio button landed on is also clicked
  kRestore,  // the dialog gets back the focus it had
};

// Gives the focus to an item of the dialog and moves the default button look after it.
void MoveFocus(HWND dlg, HWND item, FocusMove how);

// Gives the focus to the item remembered in QWL_HWNDFOCUSSAVE when it is still an item of the
// dialog, else to its first tab item, else to the dialog itself.
void GiveFocusToSaved(HWND dlg);

// Puts the default look on the focused push button, or back on the dialog's default button
// when the focus is on something else.
void SyncDefaultLook(HWND dlg, HWND focusItem);

// What Enter does: press the focused push button, else the dialog's default button, else the
// first item answering DLGC_DEFAULT; without any, the dialog gets DID_OK. A default button that
// is disabled takes Enter and does nothing.
struct EnterTarget {
  bool press = false;  // false: Enter does nothing
  USHORT id = DID_OK;
};
EnterTarget EnterButton(HWND dlg, HWND focusItem);

}  // namespace pm::dialogs
