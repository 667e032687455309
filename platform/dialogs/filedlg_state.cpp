/*
 * Maps windows to their file dialog states, with a per-thread slot that carries a new state until
 * BindFileDialog gives it a window.
 */
#include "dialogs/filedlg_state.h"

#include "win/window_state_map.h"

namespace pm::dialogs {
namespace {

win::WindowStateMap<FileDialog>& Dialogs() {
  return win::WindowStateMap<FileDialog>::Instance();
}

thread_local FileDialogRef tPending;

}  // namespace

FileDialogRef FindFileDialog(HWND hwnd) {
  return Dialogs().Find(hwnd);
}

void ForgetFileDialog(HWND hwnd) {
  Dialogs().Take(hwnd);
}

PendingFileDialog::PendingFileDialog(FileDialogRef dialog) : previous_(std::move(tPending)) {
  tPending = std::move(dialog);
}

PendingFileDialog::~PendingFileDialog() {
  tPending = std::move(previous_);
}

FileDialogRef BindFileDialog(HWND hwnd) {
  return Dialogs().FindOrPut(hwnd, [&] {
    // Moving empties the slot, so another window bound during the same creation cannot take this
    // state too.
    FileDialogRef bound = std::move(tPending);
    if (bound) bound->hwnd = hwnd;
    return bound;
  });
}

}  // namespace pm::dialogs
