// Where a list box's items and scroll bars go, and scrolling.
#include <algorithm>

#include "controls/control_base.h"
#include "controls/listbox.h"

namespace pm::controls {
namespace {

// Rounds down where C++ division rounds toward zero, for positive b: -1 over 16 gives -1, not 0.
// ItemAtY relies on it for points above the area.
LONG FloorDiv(LONG a, LONG b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

LONG AreaWidth(const RECTL& r) {
  return r.xRight - r.xLeft;
}
LONG AreaHeight(const RECTL& r) {
  return r.yTop - r.yBottom;
}

// Zero when the widest item fits, which also disables the horizontal scroll bar.
LONG MaxXOffset(const ListBox& lb) {
  return std::max<LONG>(0, lb.extent - AreaWidth(ItemArea(lb)));
}

void NotifyScroll(ListBox& lb) {
  NotifyOwner(lb.hwnd, LN_SCROLL, MPFROMHWND(lb.hwnd));
}

// Enabling a scroll bar repaints it, so it happens only when its state really changes.
void EnableScrollBar(HWND sb, bool enable) {
  if (bool(WinIsWindowEnabled(sb)) != enable) WinEnableWindow(sb, enable);
}

}  // namespace

// The rectangle inside the border and beside the scroll bars. Y grows upward, so the horizontal
// bar raises yBottom. The last two clamps keep a very small window from giving a negative width or
// height.
RECTL ItemArea(const ListBox& lb) {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(lb.hwnd, &r);
  r.xLeft += kListBorder;
  r.yBottom += kListBorder;
  r.xRight -= kListBorder;
  r.yTop -= kListBorder;
  if (lb.vscroll) r.xRight -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  if (lb.hscroll) r.yBottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  r.xRight = std::max(r.xRight, r.xLeft);
  r.yTop = std::max(r.yTop, r.yBottom);
  return r;
}

// Rounds down, but never below 1, so that paging still moves in a very low list. itemHeight must
// not be zero.
LONG WholeItemsShown(const ListBox& lb) {
  return std::max<LONG>(1, AreaHeight(ItemArea(lb)) / lb.itemHeight);
}

// Rounds up to count a partly shown last item: a height of 100 with items of 16 gives 7 here and 6
// in WholeItemsShown.
LONG ItemsShown(const ListBox& lb) {
  LONG h = AreaHeight(ItemArea(lb));
  return (h + lb.itemHeight - 1) / lb.itemHeight;
}

// Counts whole items, so that the last item can be scrolled fully into view: 20 items with 6 shown
// give 14.
LONG MaxTop(const ListBox& lb) {
  return std::max<LONG>(0, LONG(lb.items.Count()) - WholeItemsShown(lb));
}

// Works for an index outside the view too, and the result may reach past the area, so callers clip
// it. With the area's top at 101, lb.top 3 and height 16, item 5 spans 53 to 69.
RECTL ItemRect(const ListBox& lb, LONG index) {
  RECTL area = ItemArea(lb);
  RECTL r;
  r.yTop = area.yTop - (index - lb.top) * lb.itemHeight;
  r.yBottom = r.yTop - lb.itemHeight;
  r.xLeft = area.xLeft - lb.xOffset;
  r.xRight = r.xLeft + std::max(AreaWidth(area), lb.horizontal ? lb.extent : 0);
  return r;
}

// yTop is exclusive, hence the 1 taken off: with yTop 101, y 100 hits lb.top and y 101 the item
// before it. The result may be no valid index, so callers check or clamp it.
LONG ItemAtY(const ListBox& lb, LONG y) {
  RECTL area = ItemArea(lb);
  return lb.top + FloorDiv(area.yTop - 1 - y, lb.itemHeight);
}

bool ItemVisible(const ListBox& lb, LONG index) {
  return lb.items.Valid(index) && index >= lb.top && index < lb.top + ItemsShown(lb);
}

// Places the bars first, each leaving room for the other, then brings the scroll position back
// into range, as a larger window or fewer items can leave it too high. UpdateScrollBars comes last
// because it sends those clamped values.
void Layout(ListBox& lb) {
  RECTL win{0, 0, 0, 0};
  WinQueryWindowRect(lb.hwnd, &win);
  LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  LONG cyh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  LONG below = lb.hscroll ? cyh : 0;
  LONG beside = lb.vscroll ? cxv : 0;
  constexpr ULONG kPlace = SWP_MOVE | SWP_SIZE | SWP_SHOW;
  if (lb.vscroll)
    WinSetWindowPos(lb.vscroll, HWND_TOP, win.xRight - kListBorder - cxv, kListBorder + below, cxv,
                    std::max<LONG>(0, win.yTop - 2 * kListBorder - below), kPlace);
  if (lb.hscroll)
    WinSetWindowPos(lb.hscroll, HWND_TOP, kListBorder, kListBorder,
                    std::max<LONG>(0, win.xRight - 2 * kListBorder - beside), cyh, kPlace);
  lb.top = std::clamp(lb.top, LONG(0), MaxTop(lb));
  lb.xOffset = std::clamp(lb.xOffset, LONG(0), MaxXOffset(lb));
  UpdateScrollBars(lb);
}

void UpdateScrollBars(ListBox& lb) {
  if (lb.vscroll) {
    LONG maxTop = MaxTop(lb);
    WinSendMsg(lb.vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(lb.top), MPFROM2SHORT(0, maxTop));
    WinSendMsg(lb.vscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(WholeItemsShown(lb), lb.items.Count()),
               nullptr);
    EnableScrollBar(lb.vscroll, maxTop > 0);
  }
  if (lb.hscroll) {
    LONG maxX = MaxXOffset(lb);
    WinSendMsg(lb.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(lb.xOffset), MPFROM2SHORT(0, maxX));
    // The total is kept at 1 or more, even when no item has a width.
    WinSendMsg(lb.hscroll, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(AreaWidth(ItemArea(lb)), std::max(lb.extent, LONG(1))), nullptr);
    EnableScrollBar(lb.hscroll, maxX > 0);
  }
}

// Requests beyond either end are clamped, and one that changes nothing returns before any repaint
// or LN_SCROLL. The owner is told last, when lb.top and the scroll bar already agree.
void ScrollTo(ListBox& lb, LONG top) {
  top = std::clamp(top, LONG(0), MaxTop(lb));
  if (top == lb.top) return;
  InvalidateItems(lb);
  lb.top = top;
  if (lb.vscroll) WinSendMsg(lb.vscroll, SBM_SETPOS, MPFROMSHORT(top), nullptr);
  NotifyScroll(lb);
}

void ScrollHorizontally(ListBox& lb, LONG xOffset) {
  xOffset = std::clamp(xOffset, LONG(0), MaxXOffset(lb));
  if (xOffset == lb.xOffset) return;
  InvalidateItems(lb);
  lb.xOffset = xOffset;
  if (lb.hscroll) WinSendMsg(lb.hscroll, SBM_SETPOS, MPFROMSHORT(xOffset), nullptr);
  NotifyScroll(lb);
}

// Scrolls as little as possible: an item above becomes the top one, an item below the last whole
// one. With 6 whole items and top 0, index 9 scrolls to 4. A partly shown last item counts as
// below.
void ShowItem(ListBox& lb, LONG index) {
  if (!lb.items.Valid(index)) return;
  LONG whole = WholeItemsShown(lb);
  if (index < lb.top)
    ScrollTo(lb, index);
  else if (index >= lb.top + whole)
    ScrollTo(lb, index - whole + 1);
}

// Targets are passed on unchecked, because ScrollTo and ScrollHorizontally clamp them.
void OnScrollBar(ListBox& lb, bool vertical, MPARAM mp2) {
  SHORT pos = SHORT(SHORT1FROMMP(mp2));
  USHORT cmd = SHORT2FROMMP(mp2);
  if (vertical) {
    LONG page = WholeItemsShown(lb);
    switch (cmd) {
      case SB_LINEUP:
        ScrollTo(lb, lb.top - 1);
        break;
      case SB_LINEDOWN:
        ScrollTo(lb, lb.top + 1);
        break;
      case SB_PAGEUP:
        ScrollTo(lb, lb.top - page);
        break;
      case SB_PAGEDOWN:
        ScrollTo(lb, lb.top + page);
        break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION:
        ScrollTo(lb, pos);
        break;
      default:
        break;
    }
    return;
  }
  // Steps of at least 1 keep the bar working when the width is zero.
  LONG line = std::max<LONG>(1, lb.font.aveCharWidth);
  LONG page = std::max<LONG>(1, AreaWidth(ItemArea(lb)));
  switch (cmd) {
    case SB_LINELEFT:
      ScrollHorizontally(lb, lb.xOffset - line);
      break;
    case SB_LINERIGHT:
      ScrollHorizontally(lb, lb.xOffset + line);
      break;
    case SB_PAGELEFT:
      ScrollHorizontally(lb, lb.xOffset - page);
      break;
    case SB_PAGERIGHT:
      ScrollHorizontally(lb, lb.xOffset + page);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      ScrollHorizontally(lb, pos);
      break;
    default:
      break;
  }
}

// Edits the requested size so that only whole items fit: an inside height of 100 with items of 16
// has an excess of 4, so cy drops by 4 and y rises by 4.
void AdjustHeight(ListBox& lb, SWP* swp) {
  if (!(swp->fl & SWP_SIZE) || (swp->fl & SWP_MINIMIZE)) return;
  if (ListStyle(lb.hwnd) & LS_NOADJUSTPOS) return;
  LONG chrome = 2 * kListBorder + (lb.hscroll ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0);
  LONG inside = swp->cy - chrome;
  // A list box too low for even one item is left as it is asked to be.
  if (inside <= lb.itemHeight) return;
  LONG excess = inside % lb.itemHeight;
  if (excess == 0) return;
  swp->cy -= excess;
  // The list loses its excess at the bottom: its top edge, where a label above it points,
  // stays put.
  if (swp->fl & SWP_MOVE) {
    swp->y += excess;
  } else {
    // Without SWP_MOVE the request carries no position to adjust, so the current one is read. Both
    // x and y must be filled in, since the added flag applies them together.
    SWP now{};
    WinQueryWindowPos(lb.hwnd, &now);
    swp->fl |= SWP_MOVE;
    swp->x = now.x;
    swp->y = now.y + excess;
  }
}

// For an owner-drawn list the width is the high word of the owner's WM_MEASUREITEM reply, or 0
// without an owner. The index must be valid, as the text branch does not check it.
LONG MeasureItemWidth(ListBox& lb, LONG index) {
  if (ListStyle(lb.hwnd) & LS_OWNERDRAW) {
    HWND owner = WinQueryWindow(lb.hwnd, QW_OWNER);
    if (!owner) return 0;
    MRESULT r = WinSendMsg(owner, WM_MEASUREITEM, MPFROMSHORT(ListId(lb.hwnd)), MPFROMSHORT(index));
    return LONG(SHORT2FROMMR(r));
  }
  return lb.font.Width(lb.items[size_t(index)].text) + 2 * kListTextIndent;
}

// Scans all the widths, so the extent can shrink as well as grow; an empty list gives 0. The
// scroll offset is not clamped here but in Layout.
void RecomputeExtent(ListBox& lb) {
  LONG extent = 0;
  for (size_t i = 0; i < lb.items.Count(); ++i) extent = std::max(extent, lb.items[i].width);
  lb.extent = extent;
}

}  // namespace pm::controls
