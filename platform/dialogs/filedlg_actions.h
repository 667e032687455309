// What the file dialog does when the user acts: entering a folder, changing the drive or the
// type, taking the name typed or the files selected, and telling the user what it cannot take
// (FDM_ERROR first, then a message box). Runs on the dialog's thread.
#pragma once

#include <pm/pm.h>

#include "dialogs/filedlg_state.h"

namespace pm::dialogs {

// The directory list's Enter or double click.
void EnterSelectedFolder(HWND dlg, FileDialog& d);
// A drive or a type chosen in its list.
void ChangeToSelectedDrive(HWND dlg, FileDialog& d);
void ChangeToSelectedType(HWND dlg, FileDialog& d);
// A file selected in the file list: its name goes into the name field.
void NameFromSelectedFile(HWND dlg, FileDialog& d);
// The file list's Enter or double click: the files selected are chosen.
void TakeSelectedFiles(HWND dlg, FileDialog& d);
// OK, or Apply with `keepOpen`: the name field's pattern becomes the filter, its folder is
// entered, or its file is chosen (and must exist in an Open dialog).
void TakeName(HWND dlg, FileDialog& d, bool keepOpen);

}  // namespace pm::dialogs
