/*
 * Sends messages whose first parameter points to a record, moving the record through arena memory
 * when the window is in another process. Both senders ask WindowOfOtherProcess first and otherwise
 * hand over the caller's own pointer. The arena lock is held for allocating and freeing the copy
 * but not across the send.
 */
#include "win/marshal.h"

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::win {

// An unknown handle also gives false, so the message then goes straight to SendMessage with the
// caller's pointer.
bool WindowOfOtherProcess(HWND hwnd) {
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  return w && w->thread.processSlot != SelfSlot();
}

MRESULT SendRecordMessage(HWND hwnd, ULONG msg, void* record, size_t cb, MPARAM mp2) {
  if (!WindowOfOtherProcess(hwnd)) return SendMessage(hwnd, msg, MPFROMP(record), mp2);
  void* copy;
  {
    ArenaLock lock;
    copy = ArenaAlloc(cb);
    if (!copy) return Fail(PMERR_NO_SPACE, MRESULT(nullptr));
  }
  std::memcpy(copy, record, cb);
  MRESULT result = SendMessage(hwnd, msg, MPFROMP(copy), mp2);
  std::memcpy(record, copy, cb);
  ArenaLock lock;
  ArenaFree(copy);
  return result;
}

MRESULT SendWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp) {
  if (!WindowOfOtherProcess(hwnd)) return SendMessage(hwnd, msg, MPFROMP(wp), nullptr);
  // One byte more than cchText leaves room for the terminator: a cchText of 10 gives 11 bytes.
  size_t cbText = (wp->fsStatus & WPM_TEXT) && wp->pszText ? wp->cchText + 1 : 0;
  char* block;
  {
    ArenaLock lock;
    block = static_cast<char*>(ArenaAlloc(sizeof(WNDPARAMS) + cbText));
    if (!block) return Fail(PMERR_NO_SPACE, MRESULT(nullptr));
  }
  auto* copy = reinterpret_cast<WNDPARAMS*>(block);
  // The receiver may change any field of the copy; what is read back comes from our own buffer.
  char* text = cbText ? block + sizeof(WNDPARAMS) : nullptr;
  *copy = *wp;
  copy->pszText = text;
  if (text) {
    if (msg == WM_SETWINDOWPARAMS) {
      std::memcpy(text, wp->pszText, cbText - 1);
      text[cbText - 1] = 0;
    } else {
      std::memset(text, 0, cbText);
    }
  }
  // Control data and presentation parameters do not travel; the receiver sees none.
  copy->pCtlData = nullptr;
  copy->cbCtlData = 0;
  copy->pPresParams = nullptr;
  copy->cbPresParams = 0;
  MRESULT result = SendMessage(hwnd, msg, MPFROMP(copy), nullptr);
  if (msg == WM_QUERYWINDOWPARAMS) {
    // With room for 10 and a reported 25, 10 bytes are copied, index 9 becomes the terminator and
    // the caller sees cchText 25.
    ULONG n = copy->cchText < wp->cchText ? copy->cchText : wp->cchText;
    if (text && wp->cchText) {
      std::memcpy(wp->pszText, text, n);
      wp->pszText[n < wp->cchText ? n : wp->cchText - 1] = 0;
    }
    wp->cchText = copy->cchText;
  }
  ArenaLock lock;
  ArenaFree(block);
  return result;
}

}  // namespace pm::win
