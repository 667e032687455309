// Records that travel with a message to a window of another process. A pointer parameter of
// another process reaches only memory the receiver shares, so the sender copies the record into
// the arena, sends it with the message, and copies the answer back. A send given up on (a
// timeout) leaves the caller's record unchanged and the copy with the receiver, which frees it.
#pragma once

#include <pm/pmwin.h>

#include <cstddef>
#include <cstdint>

namespace pm::win {

// True when the window belongs to a process other than the caller's. Lock not held.
bool WindowOfOtherProcess(HWND hwnd);

// A parameter of a message that carries a record: a plain value, or the address of a place in
// the record.
struct RecordParam {
  MPARAM value = nullptr;
  ptrdiff_t offset = -1;  // from the start of the record; -1 for the plain value
  static RecordParam At(ptrdiff_t offset) { return RecordParam{nullptr, offset}; }
};

// Sends `msg` with parameters that may point into `record` (cb bytes): the record itself to a
// window of this process, else an arena copy that is copied back once answered.
MRESULT SendWithRecord(HWND hwnd, ULONG msg, void* record, size_t cb, RecordParam mp1,
                       RecordParam mp2);

// Sends `msg` with mp1 pointing to `record` (cb bytes, copied back after the send).
MRESULT SendRecordMessage(HWND hwnd, ULONG msg, void* record, size_t cb, MPARAM mp2);

// Sends WM_SETWINDOWPARAMS or WM_QUERYWINDOWPARAMS with a WNDPARAMS whose text buffer travels
// with it (cchText bytes at pszText).
MRESULT SendWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp);

}  // namespace pm::win
