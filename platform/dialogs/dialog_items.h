// The items of a dialog: its children other than the frame controls, front to back, and how
// the keyboard walks them (tab items, groups). Lock not held by callers.
#pragma once

#include <pm/pm.h>

#include <vector>

namespace pm::dialogs {

struct DialogItem {
  HWND hwnd = 0;
  ULONG style = 0;
  USHORT id = 0;

  bool Usable() const { return (style & WS_VISIBLE) && !(style & WS_DISABLED); }
  bool TabStop() const { return Usable() && (style & WS_TABSTOP); }
};

// The dialog's items as they are now, front to back.
std::vector<DialogItem> ItemsOf(HWND hwndDlg);

// The item of the dialog that is or contains `hwnd` (a control may have windows of its own),
// or 0 when `hwnd` is not inside the dialog.
HWND ItemContaining(HWND hwndDlg, HWND hwnd);

// WinEnumDlgItem without its argument checks: `hwnd` is an item of the dialog or 0. Answers 0
// when no item qualifies.
HWND EnumItems(const std::vector<DialogItem>& items, HWND hwnd, ULONG code);

// The items of the group of `item`, usable or not; empty when `item` is none of `items`.
std::vector<DialogItem> GroupOf(const std::vector<DialogItem>& items, HWND item);

// The item's WM_QUERYDLGCODE answer.
ULONG DialogCodeOf(HWND item);

}  // namespace pm::dialogs
