// Selection in a list box: by LM_SELECTITEM, by the mouse and by the keyboard, for single,
// multiple (LS_MULTIPLESEL: a click or the space bar toggles an item) and extended
// (LS_EXTENDEDSEL: a click selects one item, Shift a range, Ctrl adds and removes) selection.
#include <algorithm>

#include "controls/control_base.h"
#include "controls/listbox.h"

namespace pm::controls {
namespace {

bool Extended(ULONG style) {
  return style & LS_EXTENDEDSEL;
}

// Applies the selection of a drag or a keyboard range: the items between the anchor and
// `current` get the range state, the others what they had when the selection began. True when
// anything changed.
bool ApplyRange(ListBox& lb, LONG current) {
  LONG lo = std::min(lb.anchor, current), hi = std::max(lb.anchor, current);
  bool changed = false;
  for (LONG i = 0; !lb.dead && i < LONG(lb.items.Count()); ++i) {
    bool want = (i >= lo && i <= hi) ? lb.rangeState
                                     : (size_t(i) < lb.baseline.size() && lb.baseline[size_t(i)]);
    if (lb.items[size_t(i)].selected == want) continue;
    lb.items[size_t(i)].selected = want;
    DrawSelectionChange(lb, i, !want);
    changed = true;
  }
  return changed;
}

std::vector<bool> Snapshot(const ListBox& lb) {
  std::vector<bool> s(lb.items.Count());
  for (size_t i = 0; i < s.size(); ++i) s[i] = lb.items[i].selected;
  return s;
}

// Starts a range at `anchor` over a selection that is kept (Ctrl) or cleared.
void BeginRange(ListBox& lb, LONG anchor, bool keep, bool state) {
  lb.anchor = anchor;
  lb.baseline = keep ? Snapshot(lb) : std::vector<bool>(lb.items.Count(), false);
  lb.rangeState = state;
}

// The selection follows the cursor to `index`, as a drag or an arrow key moves it.
void SelectTo(ListBox& lb, LONG index) {
  MoveCursor(lb, index);
  if (lb.dead) return;
  bool changed =
      MultiSelect(ListStyle(lb.hwnd)) ? ApplyRange(lb, index) : SetSelected(lb, index, true);
  if (changed && !lb.dead) NotifySelect(lb);
}

void StopAutoScroll(ListBox& lb) {
  if (!lb.autoScrolling) return;
  lb.autoScrolling = false;
  WinStopTimer(WinQueryAnchorBlock(lb.hwnd), lb.hwnd, TID_SCROLL);
}

// Where a drag at window height y takes the cursor, with the auto-scrolling it needs.
void TrackY(ListBox& lb, LONG y) {
  if (lb.items.Count() == 0) return;
  RECTL area = ItemArea(lb);
  bool outside = y < area.yBottom || y >= area.yTop;
  if (outside && !lb.autoScrolling) {
    lb.autoScrolling = true;
    WinStartTimer(WinQueryAnchorBlock(lb.hwnd), lb.hwnd, TID_SCROLL,
                  ULONG(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE)));
  } else if (!outside) {
    StopAutoScroll(lb);
  }
  LONG hit =
      outside ? (y >= area.yTop ? lb.top - 1 : lb.top + WholeItemsShown(lb)) : ItemAtY(lb, y);
  hit = std::clamp(hit, LONG(0), LONG(lb.items.Count()) - 1);
  if (hit != lb.cursor) SelectTo(lb, hit);
}

void Navigate(ListBox& lb, LONG target, USHORT kc) {
  LONG count = LONG(lb.items.Count());
  if (count == 0) return;
  target = std::clamp(target, LONG(0), count - 1);
  ULONG style = ListStyle(lb.hwnd);
  if (!MultiSelect(style)) {
    lb.anchor = target;
    SelectTo(lb, target);
  } else if (Extended(style)) {
    if (kc & KC_SHIFT) {
      LONG anchor = lb.items.Valid(lb.anchor) ? lb.anchor : std::max<LONG>(lb.cursor, 0);
      BeginRange(lb, anchor, kc & KC_CTRL, true);
      SelectTo(lb, target);
    } else if (kc & KC_CTRL) {
      MoveCursor(lb, target);
    } else {
      BeginRange(lb, target, false, true);
      SelectTo(lb, target);
    }
  } else {
    // Toggling lists move only the cursor; the space bar selects.
    MoveCursor(lb, target);
  }
}

void PressSpace(ListBox& lb, USHORT kc) {
  if (lb.items.Count() == 0) return;
  if (!lb.items.Valid(lb.cursor)) MoveCursor(lb, 0);
  LONG at = lb.cursor;
  ULONG style = ListStyle(lb.hwnd);
  bool changed;
  if (!MultiSelect(style)) {
    changed = SetSelected(lb, at, true);
  } else if (Extended(style) && !(kc & KC_CTRL)) {
    if (kc & KC_SHIFT)
      BeginRange(lb, lb.items.Valid(lb.anchor) ? lb.anchor : at, false, true);
    else
      BeginRange(lb, at, false, true);
    changed = ApplyRange(lb, at);
  } else {
    lb.anchor = at;
    changed = SetSelected(lb, at, !lb.items[size_t(at)].selected);
  }
  if (changed && !lb.dead) NotifySelect(lb);
}

void SelectEverything(ListBox& lb, bool select) {
  bool changed = false;
  for (LONG i = 0; !lb.dead && i < LONG(lb.items.Count()); ++i)
    changed |= SetSelected(lb, i, select);
  if (changed && !lb.dead) NotifySelect(lb);
}

}  // namespace

bool SetSelected(ListBox& lb, LONG index, bool selected) {
  if (!lb.items.Valid(index) || lb.items[size_t(index)].selected == selected) return false;
  if (selected && !MultiSelect(ListStyle(lb.hwnd))) {
    LONG old = lb.items.NextSelected(LIT_FIRST);
    if (old != LIT_NONE) {
      lb.items[size_t(old)].selected = false;
      DrawSelectionChange(lb, old, true);
      if (lb.dead || !lb.items.Valid(index)) return true;
    }
  }
  lb.items[size_t(index)].selected = selected;
  DrawSelectionChange(lb, index, !selected);
  return true;
}

bool DeselectAll(ListBox& lb) {
  bool changed = false;
  for (LONG i = 0; !lb.dead && i < LONG(lb.items.Count()); ++i)
    changed |= SetSelected(lb, i, false);
  return changed;
}

void MoveCursor(ListBox& lb, LONG index) {
  if (!lb.items.Valid(index)) return;
  if (index != lb.cursor) {
    HideMark(lb);
    lb.cursor = index;
  }
  ShowItem(lb, index);
  ShowMark(lb);
}

void NotifySelect(ListBox& lb) {
  NotifyOwner(lb.hwnd, LN_SELECT, MPFROMHWND(lb.hwnd));
}

MRESULT OnButtonDown(ListBox& lb, MPARAM mp1, MPARAM mp2) {
  HWND hwnd = lb.hwnd;
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
  if (lb.dead) return MRFROMLONG(TRUE);
  LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  USHORT kc = SHORT2FROMMP(mp2);
  RECTL area = ItemArea(lb);
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop)
    return MRFROMLONG(TRUE);
  LONG hit = ItemAtY(lb, y);
  if (!lb.items.Valid(hit)) return MRFROMLONG(TRUE);
  WinSetCapture(HWND_DESKTOP, hwnd);
  lb.tracking = true;
  ULONG style = ListStyle(hwnd);
  if (!MultiSelect(style)) {
    lb.anchor = hit;
  } else if (Extended(style)) {
    bool keep = kc & KC_CTRL;
    LONG anchor = (kc & KC_SHIFT) && lb.items.Valid(lb.anchor) ? lb.anchor : hit;
    bool state = (kc & KC_CTRL) && !(kc & KC_SHIFT) ? !lb.items[size_t(hit)].selected : true;
    BeginRange(lb, anchor, keep, state);
  } else {
    BeginRange(lb, hit, true, !lb.items[size_t(hit)].selected);
  }
  SelectTo(lb, hit);
  return MRFROMLONG(TRUE);
}

MRESULT OnMouseMove(ListBox& lb, MPARAM mp1, MPARAM) {
  if (lb.tracking) TrackY(lb, SHORT(SHORT2FROMMP(mp1)));
  return MRFROMLONG(lb.tracking);
}

MRESULT OnButtonUp(ListBox& lb) {
  if (!lb.tracking) return MRFROMLONG(FALSE);
  lb.tracking = false;
  StopAutoScroll(lb);
  if (WinQueryCapture(HWND_DESKTOP) == lb.hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return MRFROMLONG(TRUE);
}

MRESULT OnDoubleClick(ListBox& lb, MPARAM mp1) {
  LONG y = SHORT(SHORT2FROMMP(mp1));
  LONG hit = ItemAtY(lb, y);
  if (!lb.items.Valid(hit)) return MRFROMLONG(TRUE);
  // The first click of the two selected the item already; a toggling list is not toggled back.
  if (!MultiSelect(ListStyle(lb.hwnd))) SelectTo(lb, hit);
  if (!lb.dead) NotifyOwner(lb.hwnd, LN_ENTER, MPFROMHWND(lb.hwnd));
  return MRFROMLONG(TRUE);
}

void OnAutoScrollTimer(ListBox& lb) {
  if (!lb.tracking) {
    StopAutoScroll(lb);
    return;
  }
  POINTL p;
  WinQueryPointerPos(HWND_DESKTOP, &p);
  WinMapWindowPoints(HWND_DESKTOP, lb.hwnd, &p, 1);
  TrackY(lb, p.y);
}

bool OnChar(ListBox& lb, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  // Keys with Alt are the system's and the dialog's (Alt+Space opens the system menu).
  if (fs & (KC_KEYUP | KC_ALT)) return false;
  USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  USHORT kc = fs & (KC_SHIFT | KC_CTRL);
  LONG page = std::max<LONG>(1, WholeItemsShown(lb) - 1);
  LONG at = lb.cursor;
  if (fs & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_UP:
        Navigate(lb, at - 1, kc);
        return true;
      case VK_DOWN:
        Navigate(lb, at + 1, kc);
        return true;
      case VK_PAGEUP:
        Navigate(lb, at - page, kc);
        return true;
      case VK_PAGEDOWN:
        Navigate(lb, at + page, kc);
        return true;
      case VK_HOME:
        Navigate(lb, 0, kc);
        return true;
      case VK_END:
        Navigate(lb, LONG(lb.items.Count()) - 1, kc);
        return true;
      case VK_LEFT:
      case VK_RIGHT:
        if (!lb.horizontal) return false;
        ScrollHorizontally(lb, lb.xOffset + (vk == VK_LEFT ? -1 : 1) * lb.font.aveCharWidth);
        return true;
      case VK_SPACE:
        PressSpace(lb, kc);
        return true;
      case VK_ENTER:
      case VK_NEWLINE:
        // The owner hears of it, and the key goes on to it too, so that a dialog's default
        // button still works.
        NotifyOwner(lb.hwnd, LN_ENTER, MPFROMHWND(lb.hwnd));
        return false;
      default:
        break;
    }
  }
  if ((fs & KC_CTRL) && MultiSelect(ListStyle(lb.hwnd)) && (ch == '/' || ch == '\\')) {
    SelectEverything(lb, ch == '/');
    return true;
  }
  if ((fs & KC_CHAR) && ch > ' ' && ch < 0x100) {
    char letter = char(ch);
    LONG found = lb.items.Search(LSS_PREFIX, at, std::string_view(&letter, 1));
    if (found != LIT_NONE) Navigate(lb, found, 0);
    return true;
  }
  if ((fs & KC_CHAR) && ch == ' ') {
    PressSpace(lb, kc);
    return true;
  }
  return false;
}

}  // namespace pm::controls
