#include "dialogs/dialog_keys.h"

#include <algorithm>
#include <vector>

#include "dialogs/dialog_focus.h"
#include "dialogs/dialog_items.h"

namespace pm::dialogs {
namespace {

constexpr ULONG kButtonCodes = DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_CHECKBOX | DLGC_RADIOBUTTON;

bool Contains(const std::vector<DialogItem>& items, HWND hwnd) {
  return std::any_of(items.begin(), items.end(),
                     [&](const DialogItem& i) { return i.hwnd == hwnd; });
}

long IndexOf(const std::vector<DialogItem>& items, HWND hwnd) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].hwnd == hwnd) return long(i);
  return -1;
}

// Tab moves to the next tab item; a radio group counts as one stop, entered at its checked
// button, so Tab from a radio button leaves its group.
void Tab(HWND dlg, HWND item, bool forward) {
  std::vector<DialogItem> items = ItemsOf(dlg);
  HWND next = 0;
  if (!item) {
    next = EnumItems(items, 0, forward ? EDI_FIRSTTABITEM : EDI_LASTTABITEM);
  } else {
    std::vector<DialogItem> group;
    if (DialogCodeOf(item) & DLGC_RADIOBUTTON) group = GroupOf(items, item);
    next = item;
    for (size_t step = 0; step < items.size(); ++step) {
      next = EnumItems(items, next, forward ? EDI_NEXTTABITEM : EDI_PREVTABITEM);
      if (!next || next == item || !Contains(group, next)) break;
    }
  }
  if (!next) return;
  if (next != item) next = CheckedInGroup(items, next);
  MoveFocus(dlg, next, FocusMove::kTab);
}

// The arrows move within the group and pass over statics, which take no focus (a group box
// at the end of a group belongs to it by position only).
void Arrow(HWND dlg, HWND item, bool forward) {
  std::vector<DialogItem> items = ItemsOf(dlg);
  if (!item) {
    if (HWND first = EnumItems(items, 0, EDI_FIRSTTABITEM)) MoveFocus(dlg, first, FocusMove::kTab);
    return;
  }
  HWND next = item;
  for (size_t step = 0; step < items.size(); ++step) {
    next = EnumItems(items, next, forward ? EDI_NEXTGROUPITEM : EDI_PREVGROUPITEM);
    if (!next || next == item || !(DialogCodeOf(next) & DLGC_STATIC)) break;
  }
  if (next && next != item) MoveFocus(dlg, next, FocusMove::kArrow);
}

void Command(HWND dlg, USHORT id) {
  WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

// Each item after the focus item in turn, wrapping, is asked whether the character is its
// mnemonic, so that pressing it again reaches the next item with the same one.
bool Mnemonic(HWND dlg, HWND item, USHORT chr, bool alt) {
  if (!alt && item && (DialogCodeOf(item) & (DLGC_ENTRYFIELD | DLGC_MLE))) return false;
  std::vector<DialogItem> items = ItemsOf(dlg);
  long n = long(items.size());
  long start = item ? IndexOf(items, item) : -1;
  if (start < 0) start = n - 1;
  for (long step = 1; step <= n; ++step) {
    const DialogItem& candidate = items[size_t((start + step) % n)];
    if (!candidate.Usable()) continue;
    if (!LONGFROMMR(WinSendMsg(candidate.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(chr), nullptr)))
      continue;
    ULONG code = DialogCodeOf(candidate.hwnd);
    if (code & DLGC_STATIC) {
      // A label hands its mnemonic to the item after it.
      long at = (start + step) % n;
      for (long k = 1; k < n; ++k) {
        const DialogItem& next = items[size_t((at + k) % n)];
        if (next.Usable() && !(DialogCodeOf(next.hwnd) & DLGC_STATIC)) {
          MoveFocus(dlg, CheckedInGroup(items, next.hwnd), FocusMove::kTab);
          break;
        }
      }
      return true;
    }
    MoveFocus(dlg, candidate.hwnd, FocusMove::kTab);
    if (code & kButtonCodes) WinSendMsg(candidate.hwnd, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
    return true;
  }
  return false;
}

}  // namespace

bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return false;
  USHORT chr = SHORT1FROMMP(mp2);
  USHORT vkey = SHORT2FROMMP(mp2);
  bool alt = fs & KC_ALT, ctrl = fs & KC_CTRL, shift = fs & KC_SHIFT;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  HWND item = focus ? ItemContaining(dlg, focus) : 0;
  // The mouse may have moved the focus since the look was last placed.
  SyncDefaultLook(dlg, item);
  // Ctrl+Tab is how the keyboard leaves an item that keeps Tab for itself (a multi-line entry
  // field): the entry field has declined it, so it moves the focus on as Tab does.
  if ((fs & KC_VIRTUALKEY) && ctrl && !alt && (vkey == VK_TAB || vkey == VK_BACKTAB)) {
    Tab(dlg, item, vkey == VK_TAB && !shift);
    return true;
  }
  if ((fs & KC_VIRTUALKEY) && !alt && !ctrl) {
    switch (vkey) {
      case VK_TAB:
        Tab(dlg, item, !shift);
        return true;
      case VK_BACKTAB:
        Tab(dlg, item, false);
        return true;
      case VK_LEFT:
      case VK_UP:
        Arrow(dlg, item, false);
        return true;
      case VK_RIGHT:
      case VK_DOWN:
        Arrow(dlg, item, true);
        return true;
      case VK_ENTER:
      case VK_NEWLINE: {
        EnterTarget target = EnterButton(dlg, item);
        if (target.press) Command(dlg, target.id);
        return true;
      }
      case VK_ESC:
        // Shift+Esc is the frame's: it opens the system menu.
        if (shift) break;
        Command(dlg, DID_CANCEL);
        return true;
      default:
        break;
    }
  }
  if (chr && chr != ' ' && !ctrl && ((fs & KC_CHAR) || alt)) return Mnemonic(dlg, item, chr, alt);
  return false;
}

}  // namespace pm::dialogs
