// What the file dialog keeps while it runs: the caller's record, the folder and filter shown,
// the drives and types offered. One state per dialog window, kept in this process and used on
// the dialog's thread only; never call a window procedure while holding the registry's lock
// (the functions here do not).
#pragma once

#include <pm/pm.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/filedlg_names.h"

namespace pm::dialogs {

struct FileDialog {
  HWND hwnd = 0;              // the dialog's window, once it is bound to it
  PFILEDLG record = nullptr;  // the caller's; it outlives the modal dialog
  ULONG fl = 0;
  PFNWP userProc = nullptr;  // the caller's dialog procedure, or null
  std::string title;
  std::string okText;
  std::string nameText;  // what the name field shows first
  DialogFolder folder;
  std::string pattern = "*";
  std::vector<std::string> types;  // the .TYPE names offered after "<All Files>"
  LONG typeIndex = -1;             // into `types`; -1 for all files
  std::vector<uint32_t> drives;    // the drives offered, in order
  bool filling = false;            // the dialog is filling its lists: their notices are its own
};

using FileDialogRef = std::shared_ptr<FileDialog>;

// The state of a file dialog window, or null. A dialog being created on this thread (see
// PendingFileDialog) is bound to its window by the first message it gets.
FileDialogRef FindFileDialog(HWND hwnd);
void ForgetFileDialog(HWND hwnd);

// While it lives, the file dialog that the calling thread is creating: its window is not known
// until the dialog manager sends it its first message.
class PendingFileDialog {
 public:
  explicit PendingFileDialog(FileDialogRef dialog);
  ~PendingFileDialog();
  PendingFileDialog(const PendingFileDialog&) = delete;
  PendingFileDialog& operator=(const PendingFileDialog&) = delete;

 private:
  FileDialogRef previous_;
};

// Binds the pending dialog of this thread to `hwnd` when `hwnd` has no state yet; answers the
// window's state either way (null when there is none).
FileDialogRef BindFileDialog(HWND hwnd);

}  // namespace pm::dialogs
