/*
 * Keeps each window's text in its arena record and moves it in and out. The exported calls check
 * the handle under the arena lock, then release it before sending WM_SETWINDOWPARAMS or
 * WM_QUERYWINDOWPARAMS, because DefaultWindowParams takes the lock itself. Queries skip the
 * message when the record can be read directly.
 */
#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/marshal.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {

// The copy is made before the old text is freed, so a full arena leaves the old text in place.
// Empty or null text is stored as a null pointer with length 0.
bool StoreText(WindowRecord& w, const char* text) {
  PM_ASSERT_LOCKED();
  size_t n = text ? std::strlen(text) : 0;
  char* copy = nullptr;
  if (n) {
    copy = static_cast<char*>(ArenaAlloc(n + 1));
    if (!copy) return false;
    std::memcpy(copy, text, n + 1);
  }
  if (w.text) ArenaFree(w.text);
  w.text = copy;
  w.cchText = uint32_t(n);
  w.flags |= kWindowHasText;
  return true;
}

MRESULT DefaultWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp) {
  if (!wp) return MRFROMLONG(FALSE);
  // A record of another process may change while it is read: its text pointer and size are
  // read once, and the text is used within what the pointer may reach.
  ULONG status = wp->fsStatus;
  char* p = wp->pszText;
  ULONG cch = wp->cchText;
  size_t room = ParamRoom(p);
  if (msg == WM_SETWINDOWPARAMS) {
    if (!(status & WPM_TEXT)) return MRFROMLONG(TRUE);
    // Copied out of the parameter block before the lock is taken; a null pointer sets an empty
    // text.
    std::string text;
    if (p) {
      if (room == 0) return MRFROMLONG(FALSE);
      text.assign(p, strnlen(p, std::min<size_t>(cch, room)));
    }
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w || !StoreText(*w, text.c_str())) return MRFROMLONG(FALSE);
    return MRFROMLONG(TRUE);
  }
  // WM_QUERYWINDOWPARAMS
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return MRFROMLONG(FALSE);
  if (status & WPM_TEXT && p && cch > room) return MRFROMLONG(FALSE);
  // With WPM_TEXT also set, the count of characters copied replaces this full length below.
  if (status & WPM_CCHTEXT) wp->cchText = w->cchText;
  if (status & WPM_TEXT) {
    ULONG n = 0;
    if (p && cch) {
      // One place is kept for the terminator: with cch 4, "Hello" gives n = 3 and "Hel". With cch
      // 0 nothing is written.
      n = w->cchText < cch - 1 ? w->cchText : cch - 1;
      if (n) std::memcpy(p, w->text, n);
      p[n] = 0;
    }
    wp->cchText = n;
  }
  if (status & WPM_CBCTLDATA) wp->cbCtlData = 0;
  if (status & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

}  // namespace pm::win

namespace {

// The text straight from the record, for a window of the platform's own classes whose
// procedure nobody replaced: no message has to cross to its process. Lock held.
bool TextReadableDirectly(const WindowRecord& w) {
  return ClassOf(w).systemId != 0 && !(w.flags & kWindowSubclassed);
}

}  // namespace

extern "C" {

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  if (!Ready()) return FALSE;
  {
    ArenaLock lock;
    if (!FindWindow(hwnd)) return Fail(PMERR_INVALID_HWND, FALSE);
  }
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
  wp.cchText = ULONG(std::strlen(wp.pszText));
  return LONGFROMMR(SendWindowParams(hwnd, WM_SETWINDOWPARAMS, &wp)) != 0;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!Ready()) return 0;
  if (cchBufferMax < 0 || (cchBufferMax && !pchBuffer))
    return Fail(PMERR_INVALID_PARAMETERS, LONG(0));
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, LONG(0));
    // Must come before the subtractions of 1 below, which need a size of at least 1.
    if (cchBufferMax == 0) return 0;
    if (TextReadableDirectly(*w)) {
      ULONG n = w->cchText < ULONG(cchBufferMax - 1) ? w->cchText : ULONG(cchBufferMax - 1);
      if (n) std::memcpy(pchBuffer, w->text, n);
      pchBuffer[n] = 0;
      return LONG(n);
    }
  }
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = ULONG(cchBufferMax);
  wp.pszText = pchBuffer;
  // A procedure that reports success without writing text then yields an empty string.
  pchBuffer[0] = 0;
  if (!SendWindowParams(hwnd, WM_QUERYWINDOWPARAMS, &wp)) return 0;
  // Counted in the buffer itself, so the result doesn't depend on the cchText a replaced procedure
  // leaves.
  return LONG(strnlen(pchBuffer, size_t(cchBufferMax)));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  if (!Ready()) return 0;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, LONG(0));
    if (TextReadableDirectly(*w)) return LONG(w->cchText);
  }
  WNDPARAMS wp{};
  // Asks for the length alone, so no buffer is passed.
  wp.fsStatus = WPM_CCHTEXT;
  if (!SendWindowParams(hwnd, WM_QUERYWINDOWPARAMS, &wp)) return 0;
  return LONG(wp.cchText);
}

}  // extern "C"
