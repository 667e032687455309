// Reading a caller's FILEDLG into the state of a new file dialog: its flags, its texts (each
// bounded), the types and drives it offers, and the folder, filter and name it starts with.
// Nothing of the record is written here.
#pragma once

#include <pm/pm.h>

#include "dialogs/filedlg_state.h"

namespace pm::dialogs {

struct SetupFailure {
  LONG code = FDS_SUCCESSFUL;  // for lSRC
  ERRORID error = 0;           // the PM error of the failure
};

// FDS_SUCCESSFUL, or why the record cannot make a dialog. `record.cbSize` is checked already.
SetupFailure ReadFileDlgRecord(const FILEDLG& record, FileDialog* d);

}  // namespace pm::dialogs
