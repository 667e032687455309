// What the Application and the Debugger dialog share: each names one program of a debugger
// session, its file name and its arguments, keeps them in the profile once the file is found,
// and offers the standard file dialog to pick the file.
#pragma once

#include "app_record.h"
#include "session_settings.h"

namespace zoravent {

// What tells the two dialogs apart.
struct FileNameDialog {
  PCSZ function;  // the name in the dialog's failure reports
  SessionProgram program;
  USHORT nameField;
  USHORT argsField;
  PCSZ fileDialogTitle;
  PCSZ notFound;
  USHORT argsReport;  // the report number of writing the arguments
  // The Debugger dialog is confirmed only by a file name it stored (report 12), the
  // Application dialog by every OK (report 13).
  bool confirmedByName;
  USHORT confirmedReport;
};

// WM_INITDLG: attaches the record, limits the fields and fills them from the profile.
void FileNameDialogInit(HWND hwnd, AppRecord* record, const FileNameDialog& dialog);

// WM_COMMAND: OK stores what the fields hold, File List... fills the file name from the file
// dialog. true when the command is consumed and the dialog stays; false for the default
// processing, which ends the dialog with the command's id.
bool FileNameDialogCommand(HWND hwnd, USHORT id, const FileNameDialog& dialog);

// Shows the standard file dialog for "*.exe" and returns how it ended: DID_OK (1) when a file
// was chosen whose fully qualified name, in lower case, is now in `fileName` (which holds
// `size` characters); DID_CANCEL when the user cancelled it or the name chosen does not fit,
// which the user is told; 0 when the file dialog could not be shown.
ULONG HarvestFileDlg(HWND owner, PCSZ title, PSZ fileName, ULONG size);

}  // namespace zoravent
