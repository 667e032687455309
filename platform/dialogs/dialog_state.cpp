/*
 * Keeps per-dialog state in two places under two locks: records in a process-local map guarded by
 * gMutex, and the frame words of the window record, reached under the arena lock. The flag, result
 * and window accessors go through WithWord, which picks the frame word if the window has room for
 * it and the map record otherwise. The two locks are taken one after the other, not nested, so no
 * lock order between them can arise.
 */
#include "dialogs/dialog_state.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/lock.h"
#include "win/core.h"

namespace pm::dialogs {
namespace {

std::mutex gMutex;
std::unordered_map<HWND, DialogRecord>& Records() {
  // Allocated once and not deleted, so the map stays usable while static objects are destroyed at
  // exit.
  static auto* records = new std::unordered_map<HWND, DialogRecord>;
  return *records;
}

// The stand-in of a frame word in the record.
template <class T>
T* StandIn(DialogRecord& r, LONG index) {
  if constexpr (sizeof(T) == sizeof(USHORT)) {
    return index == QWS_FLAGS ? &r.flags : &r.result;
  } else {
    return index == QWL_DEFBUTTON ? &r.defButton : &r.focusSave;
  }
}

// Reads, changes and writes back one frame word of the dialog, or its stand-in when the
// window's class has no such word.
template <class T, class Use>
void WithWord(HWND hwnd, LONG index, Use use) {
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    // The word must fit whole, offset plus size. If neither the word nor a record exists, `use` is
    // not called and the caller's preset value stands.
    if (w && w->cbWords >= size_t(index) + sizeof(T)) {
      T value;
      std::memcpy(&value, w->words + index, sizeof value);
      use(value);
      std::memcpy(w->words + index, &value, sizeof value);
      return;
    }
  }
  std::lock_guard guard(gMutex);
  auto it = Records().find(hwnd);
  if (it != Records().end()) use(*StandIn<T>(it->second, index));
}

}  // namespace

void RegisterDialog(HWND hwnd, PFNWP frameProc) {
  std::vector<HWND> known;
  {
    std::lock_guard guard(gMutex);
    for (auto& [h, r] : Records()) known.push_back(h);
  }
  // Dialogs destroyed without WinDefDlgProc seeing their WM_DESTROY leave records behind.
  std::vector<HWND> gone;
  {
    ArenaLock lock;
    for (HWND h : known)
      if (!win::FindWindow(h)) gone.push_back(h);
  }
  std::lock_guard guard(gMutex);
  for (HWND h : gone) Records().erase(h);
  DialogRecord record;
  record.frameProc = frameProc;
  // Replaces any record already under this handle, so a reused handle starts with clean state.
  Records()[hwnd] = record;
}

void ForgetDialog(HWND hwnd) {
  std::lock_guard guard(gMutex);
  Records().erase(hwnd);
}

bool WithDialog(HWND hwnd, const std::function<void(DialogRecord&)>& use) {
  // gMutex is not recursive: `use` must not call back into functions here that lock it.
  std::lock_guard guard(gMutex);
  auto it = Records().find(hwnd);
  if (it == Records().end()) return false;
  use(it->second);
  return true;
}

PFNWP FrameProcOf(HWND hwnd) {
  std::lock_guard guard(gMutex);
  auto it = Records().find(hwnd);
  return it == Records().end() ? nullptr : it->second.frameProc;
}

USHORT QueryDialogFlags(HWND hwnd) {
  USHORT flags = 0;
  WithWord<USHORT>(hwnd, QWS_FLAGS, [&](USHORT& v) { flags = v; });
  return flags;
}

void ChangeDialogFlags(HWND hwnd, USHORT set, USHORT clear) {
  // Clears before setting, so a bit in both masks ends up set: 5 with clear 1 and set 2 gives 6.
  WithWord<USHORT>(hwnd, QWS_FLAGS, [&](USHORT& v) { v = USHORT((v & ~clear) | set); });
}

USHORT QueryDialogResult(HWND hwnd) {
  // What the caller gets when the dialog has neither frame word nor record.
  USHORT result = DID_ERROR;
  WithWord<USHORT>(hwnd, QWS_RESULT, [&](USHORT& v) { result = v; });
  return result;
}

void SetDialogResult(HWND hwnd, USHORT result) {
  WithWord<USHORT>(hwnd, QWS_RESULT, [&](USHORT& v) { v = result; });
}

HWND QueryDialogWindow(HWND hwnd, LONG index) {
  HWND value = 0;
  WithWord<HWND>(hwnd, index, [&](HWND& v) { value = v; });
  return value;
}

void SetDialogWindow(HWND hwnd, LONG index, HWND value) {
  WithWord<HWND>(hwnd, index, [&](HWND& v) { v = value; });
}

}  // namespace pm::dialogs
