// What the file dialog shows: its lists and texts filled from its state, the items read back,
// and where the dialog goes on the screen. Runs on the dialog's thread; items a custom template
// leaves out are passed over.
#pragma once

#include <pm/pm.h>

#include <string>
#include <vector>

#include "dialogs/filedlg_state.h"

namespace pm::dialogs {

// The texts, limits and lists of a new dialog, and its place.
void ShowInitialState(HWND dlg, FileDialog& d);

// Makes `folder` the one shown: the folder text, the directory and file lists, the drive
// selected; for the folder shown already, a refill after the filter changed. Another folder
// that cannot be read is not shown, and its error is answered.
uint32_t ShowFolder(HWND dlg, FileDialog& d, const DialogFolder& folder);
// Selects the shown folder's drive in the drive list.
void SelectShownDrive(HWND dlg, FileDialog& d);

void SetNameText(HWND dlg, const std::string& text);
std::string NameText(HWND dlg);

// The text of an item of a list box (or of a combination box's list).
std::string ListItemText(HWND list, LONG index);
// The selected items of a list box, first to last.
std::vector<LONG> SelectedItems(HWND list);

}  // namespace pm::dialogs
