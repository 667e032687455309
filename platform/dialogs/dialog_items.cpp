/*
 * Lists a dialog's items, finds the next one in tab or group order, and offers the Win calls that
 * read or write an item by its id. ItemsOf copies the children into a vector under the arena lock;
 * EnumItems and GroupOf then work on that copy without the lock, so they see the styles as they
 * were when it was taken. The calls by id go through ItemById, which sets the error when the
 * dialog or the item is not found.
 */
#include "dialogs/dialog_items.h"

#include <cstdio>

#include "kernel/lock.h"
#include "win/core.h"

namespace pm::dialogs {
namespace {

using Items = std::vector<DialogItem>;

long IndexOf(const Items& items, HWND hwnd) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].hwnd == hwnd) return long(i);
  return -1;
}

// The first item after `from` (wrapping round to `from` itself last) within [first, last] that
// passes `wanted`, walking forward or backward.
template <class Wanted>
HWND Walk(const Items& items, long first, long last, long from, bool forward, Wanted wanted) {
  long n = last - first + 1;
  if (n <= 0) return 0;
  // Counting up to n includes `from` itself, so a lone qualifying item is its own successor. With
  // four items from 0, `from` 1 and backward, the offsets tried are 0, 3, 2, 1.
  for (long step = 1; step <= n; ++step) {
    long offset = ((from - first) + (forward ? step : -step)) % n;
    // The remainder of a negative number is negative or zero in C++, so a step back past the start
    // is brought into range here.
    if (offset < 0) offset += n;
    const DialogItem& item = items[size_t(first + offset)];
    if (wanted(item)) return item.hwnd;
  }
  return 0;
}

// The group of the item at `at`: from the nearest item with WS_GROUP at or before it to the
// item before the next one with WS_GROUP.
void GroupBounds(const Items& items, long at, long* first, long* last) {
  // Items before the first WS_GROUP form a group starting at index 0. With WS_GROUP on items 0 and
  // 3 of five, item 1 yields 0 to 2 and item 4 yields 3 to 4.
  long start = at;
  while (start > 0 && !(items[size_t(start)].style & WS_GROUP)) --start;
  // The search for the end starts after `at`, so that the item's own WS_GROUP does not end its
  // group.
  long end = at + 1;
  while (end < long(items.size()) && !(items[size_t(end)].style & WS_GROUP)) ++end;
  *first = start;
  *last = end - 1;
}

}  // namespace

bool IsFrameControlId(USHORT id) {
  // The upper bound is exclusive: 0x801F is a frame control, 0x8020 an ordinary item.
  return id >= 0x8000 && id < 0x8020;
}

Items ItemsOf(HWND hwndDlg) {
  Items items;
  ArenaLock lock;
  win::WindowRecord* dlg = win::FindWindow(hwndDlg);
  // An unknown dialog gives an empty list and sets no error here; callers treat it like a dialog
  // without items.
  if (!dlg) return items;
  for (HWND c = dlg->firstChild; c;) {
    win::WindowRecord* w = win::Root().windows.Find(c);
    if (!w) break;
    // Windows already being destroyed are left out, so the focus is not offered to them.
    if (!IsFrameControlId(w->id) && !(w->flags & win::kWindowDestroying))
      items.push_back({w->self, w->style, w->id});
    c = w->next;
  }
  return items;
}

HWND ItemContaining(HWND hwndDlg, HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* dlg = win::FindWindow(hwndDlg);
  win::WindowRecord* w = win::FindWindow(hwnd);
  if (!dlg || !w) return 0;
  // Climbs the parents until it reaches a direct child of the dialog. The dialog itself, or a
  // window outside it, ends in 0, as does anything inside a frame control. The depth limit ends
  // the climb even if the parent links form a loop.
  for (int depth = 0; w && depth < 1000; ++depth) {
    if (w->parent == dlg->self) return IsFrameControlId(w->id) ? 0 : w->self;
    w = win::Root().windows.Find(w->parent);
  }
  return 0;
}

HWND EnumItems(const Items& items, HWND hwnd, ULONG code) {
  long n = long(items.size());
  if (n == 0) return 0;
  long at = IndexOf(items, hwnd);
  auto tab = [](const DialogItem& i) { return i.TabStop(); };
  auto usable = [](const DialogItem& i) { return i.Usable(); };
  switch (code) {
    case EDI_FIRSTTABITEM:
      // Starting at the last index and stepping forward makes index 0 the first one tried; the
      // last tab item is found the same way in reverse, from index 0 backward.
      return Walk(items, 0, n - 1, n - 1, true, tab);
    case EDI_LASTTABITEM:
      return Walk(items, 0, n - 1, 0, false, tab);
    case EDI_NEXTTABITEM:
      // Without a starting item, next means the first tab item and previous the last.
      return at < 0 ? Walk(items, 0, n - 1, n - 1, true, tab)
                    : Walk(items, 0, n - 1, at, true, tab);
    case EDI_PREVTABITEM:
      return at < 0 ? Walk(items, 0, n - 1, 0, false, tab) : Walk(items, 0, n - 1, at, false, tab);
    default:
      break;
  }
  // A group is defined only around an item, so the codes below need one.
  if (at < 0) return 0;
  long first, last;
  GroupBounds(items, at, &first, &last);
  switch (code) {
    case EDI_FIRSTGROUPITEM:
      // Group moves wrap within the group's bounds and ask only for a usable item; WS_TABSTOP
      // plays no part.
      return Walk(items, first, last, last, true, usable);
    case EDI_LASTGROUPITEM:
      return Walk(items, first, last, first, false, usable);
    case EDI_NEXTGROUPITEM:
      return Walk(items, first, last, at, true, usable);
    case EDI_PREVGROUPITEM:
      return Walk(items, first, last, at, false, usable);
    default:
      return 0;
  }
}

Items GroupOf(const Items& items, HWND item) {
  long at = IndexOf(items, item);
  if (at < 0) return {};
  long first, last;
  GroupBounds(items, at, &first, &last);
  // The end iterator is exclusive while `last` is the index of the group's final item, hence the
  // added one.
  return Items(items.begin() + first, items.begin() + last + 1);
}

ULONG DialogCodeOf(HWND item) {
  return LONGFROMMR(win::SendMessage(item, WM_QUERYDLGCODE, nullptr, nullptr));
}

}  // namespace pm::dialogs

using namespace pm;
using namespace pm::dialogs;

namespace {

// The item `idItem` of a dialog, with the PM error set when there is none.
HWND ItemById(HWND hwndDlg, ULONG idItem) {
  if (!win::Ready()) return 0;
  {
    // The inner block limits the lock to this check; it is released before the item is looked up.
    ArenaLock lock;
    if (!win::FindWindow(hwndDlg)) return win::Fail(PMERR_INVALID_HWND, HWND(0));
  }
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? item : win::Fail(PMERR_INVALID_HWND, HWND(0));
}

// A whole number of 16 bits in decimal, with blanks around it and a sign when signed.
bool ParseShort(const char* text, bool isSigned, SHORT* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    if (!isSigned && *p == '-') return false;
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    // Stopping here keeps a long run of digits from overflowing `v`. Exactly 65536 gets through
    // and is refused by the range check below.
    if (v > 65536) return false;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return false;
  if (negative) v = -v;
  // The sign is applied first, so "-32768" passes as signed while "32768" does not. Unsigned 65535
  // is stored as the same 16 bits, which read as -1 in a SHORT. `*value` is written only on
  // success.
  if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return false;
  *value = SHORT(USHORT(v));
  return true;
}

}  // namespace

extern "C" {

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  if (!win::Ready()) return 0;
  // This check and the one for group codes below rely on the order of the EDI codes: tab codes
  // first, then group codes, with EDI_PREVGROUPITEM the highest.
  if (code > EDI_PREVGROUPITEM) return win::Fail(PMERR_PARAMETER_OUT_OF_RANGE, HWND(0));
  {
    ArenaLock lock;
    win::WindowRecord* dlg = win::FindWindow(hwndDlg);
    if (!dlg) return win::Fail(PMERR_INVALID_HWND, HWND(0));
    hwndDlg = dlg->self;
  }
  HWND item = 0;
  if (hwnd) {
    // A window inside a control is replaced by the item containing it, because the item list holds
    // only direct children.
    item = ItemContaining(hwndDlg, hwnd);
    if (!item) return win::Fail(PMERR_INVALID_HWND, HWND(0));
  } else if (code >= EDI_FIRSTGROUPITEM) {
    return win::Fail(PMERR_INVALID_HWND, HWND(0));
  }
  return EnumItems(ItemsOf(hwndDlg), item, code);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = ItemById(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = ItemById(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

LONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) return win::Fail(PMERR_INVALID_PARAMETERS, LONG(0));
  // Emptied before the lookup, so the caller has a terminated string even when the item is not
  // found.
  pchBuffer[0] = 0;
  HWND item = ItemById(hwndDlg, idItem);
  return item ? WinQueryWindowText(item, cchBufferMax, pchBuffer) : 0;
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND item = ItemById(hwndDlg, idItem);
  return item ? WinQueryWindowTextLength(item) : 0;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  // The longest text, "-32768", takes seven bytes with its terminator.
  char text[8];
  if (fSigned)
    std::snprintf(text, sizeof text, "%d", int(SHORT(usValue)));
  else
    std::snprintf(text, sizeof text, "%u", unsigned(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  if (!pResult) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  HWND item = ItemById(hwndDlg, idItem);
  if (!item) return FALSE;
  // Longer than any number with blanks around it is no number.
  char text[64];
  LONG n = WinQueryWindowText(item, sizeof text, text);
  // At 63 characters the buffer is full and the text may have been cut, so its beginning must not
  // pass for the whole number.
  if (n >= LONG(sizeof text) - 1) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!ParseShort(text, fSigned, pResult)) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  return TRUE;
}

}  // extern "C"
