#include "dialogs/filedlg_state.h"

#include <map>
#include <mutex>

namespace pm::dialogs {
namespace {

std::mutex gMutex;
std::map<HWND, FileDialogRef>& Dialogs() {
  static auto* dialogs = new std::map<HWND, FileDialogRef>;
  return *dialogs;
}

thread_local FileDialogRef tPending;

}  // namespace

FileDialogRef FindFileDialog(HWND hwnd) {
  std::lock_guard guard(gMutex);
  auto it = Dialogs().find(hwnd);
  return it == Dialogs().end() ? nullptr : it->second;
}

void ForgetFileDialog(HWND hwnd) {
  std::lock_guard guard(gMutex);
  Dialogs().erase(hwnd);
}

PendingFileDialog::PendingFileDialog(FileDialogRef dialog) : previous_(std::move(tPending)) {
  tPending = std::move(dialog);
}

PendingFileDialog::~PendingFileDialog() {
  tPending = std::move(previous_);
}

FileDialogRef BindFileDialog(HWND hwnd) {
  std::lock_guard guard(gMutex);
  auto it = Dialogs().find(hwnd);
  if (it != Dialogs().end()) return it->second;
  if (!tPending) return nullptr;
  FileDialogRef bound = std::move(tPending);
  bound->hwnd = hwnd;
  Dialogs()[hwnd] = bound;
  return bound;
}

}  // namespace pm::dialogs
