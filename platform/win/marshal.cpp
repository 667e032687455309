/*
 * Carries a message's record to a window of another process in an arena block; within the caller's
 * own process the caller's pointer is passed straight through. Each send allocates the block under
 * the arena lock but copies and sends without it, then checks the back flag before it reads the
 * answer and frees the block. SendWindowParams builds a block of its own because its text pointer
 * has to be aimed at the copied text.
 */
#include "win/marshal.h"

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::win {

bool WindowOfOtherProcess(HWND hwnd) {
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  return w && w->thread.processSlot != SelfSlot();
}

MRESULT SendWithRecord(HWND hwnd, ULONG msg, void* record, size_t cb, RecordParam mp1,
                       RecordParam mp2) {
  // An offset of 0 or more is added to whichever base is passed, so one parameter serves both the
  // caller's record and the copy: offset 8 with a copy at 0x1000 gives 0x1008.
  auto param = [](RecordParam p, void* base) {
    return p.offset < 0 ? p.value : MPFROMP(static_cast<char*>(base) + p.offset);
  };
  if (!WindowOfOtherProcess(hwnd))
    return SendMessage(hwnd, msg, param(mp1, record), param(mp2, record));
  void* copy;
  {
    ArenaLock lock;
    copy = ArenaAlloc(cb);
    if (!copy) return Fail(PMERR_NO_SPACE, MRESULT(nullptr));
  }
  std::memcpy(copy, record, cb);
  bool back = false;
  MRESULT result = SendMessage(hwnd, msg, param(mp1, copy), param(mp2, copy), copy, cb, &back);
  if (!back) return result;
  std::memcpy(record, copy, cb);
  ArenaLock lock;
  ArenaFree(copy);
  return result;
}

MRESULT SendRecordMessage(HWND hwnd, ULONG msg, void* record, size_t cb, MPARAM mp2) {
  return SendWithRecord(hwnd, msg, record, cb, RecordParam::At(0), RecordParam{mp2});
}

MRESULT SendWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp) {
  if (!WindowOfOtherProcess(hwnd)) return SendMessage(hwnd, msg, MPFROMP(wp), nullptr);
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
  bool back = false;
  MRESULT result =
      SendMessage(hwnd, msg, MPFROMP(copy), nullptr, block, sizeof(WNDPARAMS) + cbText, &back);
  if (!back) return result;
  if (msg == WM_QUERYWINDOWPARAMS) {
    // The receiver may report more text than the caller has room for. With room for 10 and an
    // answer of 25, ten bytes are copied, the tenth is overwritten by the terminator, and cchText
    // comes back as 25.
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
