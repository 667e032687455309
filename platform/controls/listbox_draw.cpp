// Drawing a list box: its border, its items (by the list box or by the owner, with PM's
// owner-draw protocol) and the focus mark.
#include <algorithm>

#include "controls/control_base.h"
#include "controls/listbox.h"
#include "controls/listbox_area_ps.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/marshal.h"
#include "win/paint.h"

namespace pm::controls {
namespace {

// The owner that draws the items of an owner-drawn list, or 0. An owner in another process
// cannot use a presentation space of this one, so the list box draws for it.
HWND DrawingOwner(const ListBox& lb) {
  if (!(ListStyle(lb.hwnd) & LS_OWNERDRAW)) return 0;
  HWND owner = WinQueryWindow(lb.hwnd, QW_OWNER);
  if (!owner || win::WindowOfOtherProcess(owner)) return 0;
  return owner;
}

void DrawItemItself(const ListBox& lb, HPS hps, LONG index, const RECTL& rect) {
  const ListItem& item = lb.items[size_t(index)];
  LONG back = item.selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW;
  LONG fore = item.selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
  RECTL fill = rect;
  WinFillRect(hps, &fill, back);
  if (item.text.empty()) return;
  RECTL text = rect;
  text.xLeft += kListTextIndent;
  ULONG flags = DT_LEFT | DT_VCENTER;
  if (ListStyle(lb.hwnd) & WS_DISABLED) flags |= DT_HALFTONE;
  WinDrawText(hps, LONG(item.text.size()), item.text.data(), &text, fore, back, flags);
}

// Sends WM_DRAWITEM; the record as the owner left it comes back in `item`. True when the owner
// drew the item.
bool AskOwnerToDraw(const ListBox& lb, HWND owner, HPS hps, LONG index, bool state, bool stateOld,
                    const RECTL& rect, OWNERITEM* item) {
  GpiSetColor(hps, SYSCLR_WINDOWTEXT);
  GpiSetBackColor(hps, SYSCLR_WINDOW);
  *item = OWNERITEM{lb.hwnd,
                    hps,
                    ULONG(state),
                    0,
                    ULONG(stateOld),
                    0,
                    rect,
                    index,
                    lb.items[size_t(index)].handle};
  MRESULT drawn = WinSendMsg(owner, WM_DRAWITEM, MPFROMSHORT(ListId(lb.hwnd)), MPFROMP(item));
  return LONGFROMMR(drawn) != 0;
}

// An item drawn whole, as painting draws it: erased, then drawn by the owner or the list box.
// An owner that drew it and left fsState TRUE has the list box show the highlight by inverting
// the item; one that drew the highlight itself clears fsState (and fsStateOld).
void DrawWholeItem(ListBox& lb, HPS hps, LONG index, const RECTL& rect) {
  if (HWND owner = DrawingOwner(lb)) {
    RECTL fill = rect;
    WinFillRect(hps, &fill, SYSCLR_WINDOW);
    bool selected = lb.items[size_t(index)].selected;
    OWNERITEM item;
    bool drawn = AskOwnerToDraw(lb, owner, hps, index, selected, selected, rect, &item);
    if (lb.dead || !lb.items.Valid(index)) return;
    if (drawn) {
      if (item.fsState) WinInvertRect(hps, &fill);
      return;
    }
  }
  DrawItemItself(lb, hps, index, rect);
}

void DrawBorder(HPS hps, const RECTL& win) {
  DrawBevel(hps, win, false);
  RECTL inner{win.xLeft + 1, win.yBottom + 1, win.xRight - 1, win.yTop - 1};
  if (inner.xRight <= inner.xLeft || inner.yTop <= inner.yBottom) return;
  GpiSetColor(hps, SYSCLR_WINDOWFRAME);
  POINTL from{inner.xLeft, inner.yBottom}, to{inner.xRight - 1, inner.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
}

// What the cursor's dotted frame flips in the pels of the item under it: the bits that turn
// the item's background into its text colour, so that the frame shows in the text colour on
// selected and unselected items alike (flipping every bit would turn the grey of the highlight
// into a grey as dark). Items an owner draws have colours the list box does not know: there it
// flips every bit.
LONG CursorFlip(const ListBox& lb, LONG index) {
  if (DrawingOwner(lb)) return CLR_TRUE;
  bool selected = lb.items[size_t(index)].selected;
  LONG back = WinQuerySysColor(HWND_DESKTOP, selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW, 0);
  LONG fore =
      WinQuerySysColor(HWND_DESKTOP, selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT, 0);
  return back ^ fore;
}

void DrawCursorFrame(HPS hps, const RECTL& rect, LONG flip) {
  if (flip != CLR_TRUE) GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  DrawFocusMark(hps, rect, flip);
}

bool Meets(const gfx::Region& region, const RECTL& rect) {
  gfx::Region r = gfx::Region::FromRect(rect);
  r.Intersect(region);
  return !r.Empty();
}

}  // namespace

void Paint(ListBox& lb) {
  gfx::Region update;
  {
    ArenaLock lock;
    if (win::WindowRecord* w = win::FindWindow(lb.hwnd)) update = win::UpdateRegion(*w);
  }
  RECTL bounds;
  HPS hps = WinBeginPaint(lb.hwnd, NULLHANDLE, &bounds);
  if (!hps) return;
  HideMark(lb);
  RECTL win{0, 0, 0, 0};
  WinQueryWindowRect(lb.hwnd, &win);
  DrawBorder(hps, win);
  if (lb.vscroll && lb.hscroll) {
    // The corner between the two scroll bars belongs to neither.
    LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    LONG cyh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
    RECTL corner{win.xRight - kListBorder - cxv, kListBorder, win.xRight - kListBorder,
                 kListBorder + cyh};
    WinFillRect(hps, &corner, SYSCLR_DIALOGBACKGROUND);
  }
  RECTL area = ItemArea(lb);
  LONG filledTo = area.yTop;
  {
    AreaPS ps(lb.hwnd, area, &update);
    if (ps.Get()) {
      for (LONG i = lb.top; !lb.dead && lb.items.Valid(i) && i < lb.top + ItemsShown(lb); ++i) {
        RECTL r = ItemRect(lb, i);
        filledTo = r.yBottom;
        if (Meets(update, r)) DrawWholeItem(lb, ps.Get(), i, r);
      }
      if (!lb.dead && filledTo > area.yBottom) {
        RECTL rest{area.xLeft, area.yBottom, area.xRight, filledTo};
        WinFillRect(ps.Get(), &rest, SYSCLR_WINDOW);
      }
    }
  }
  WinEndPaint(hps);
  if (!lb.dead) ShowMark(lb);
}

void DrawSelectionChange(ListBox& lb, LONG index, bool was) {
  if (!ItemVisible(lb, index) || !WinIsWindowShowing(lb.hwnd)) return;
  HideMark(lb);
  {
    AreaPS ps(lb.hwnd, ItemArea(lb));
    if (!ps.Get()) return;
    RECTL r = ItemRect(lb, index);
    bool now = lb.items[size_t(index)].selected;
    bool drawn = false;
    if (HWND owner = DrawingOwner(lb)) {
      OWNERITEM item;
      drawn = AskOwnerToDraw(lb, owner, ps.Get(), index, now, was, r, &item);
      if (lb.dead || !lb.items.Valid(index)) return;
      // States still unequal ask the list box to show the change: the item is inverted.
      if (drawn && item.fsState != item.fsStateOld) WinInvertRect(ps.Get(), &r);
    }
    if (!drawn) DrawItemItself(lb, ps.Get(), index, r);
  }
  ShowMark(lb);
}

void RedrawItem(ListBox& lb, LONG index) {
  if (!ItemVisible(lb, index)) return;
  RECTL area = ItemArea(lb);
  RECTL r = ItemRect(lb, index);
  r.xLeft = std::max(r.xLeft, area.xLeft);
  r.xRight = std::min(r.xRight, area.xRight);
  r.yBottom = std::max(r.yBottom, area.yBottom);
  if (lb.cursor == index) HideMark(lb);
  WinInvalidateRect(lb.hwnd, &r, FALSE);
}

void InvalidateItems(ListBox& lb) {
  HideMark(lb);
  RECTL area = ItemArea(lb);
  WinInvalidateRect(lb.hwnd, &area, FALSE);
}

void HideMark(ListBox& lb) {
  if (!lb.markShown) return;
  lb.markShown = false;
  AreaPS ps(lb.hwnd, ItemArea(lb));
  if (ps.Get()) DrawCursorFrame(ps.Get(), lb.markRect, lb.markFlip);
}

void ShowMark(ListBox& lb) {
  if (lb.markShown || !lb.focused || !ItemVisible(lb, lb.cursor)) return;
  if (!WinIsWindowShowing(lb.hwnd)) return;
  RECTL area = ItemArea(lb);
  RECTL r = ItemRect(lb, lb.cursor);
  r.xLeft = std::max(r.xLeft, area.xLeft);
  r.xRight = std::min(r.xRight, area.xRight);
  r.yBottom = std::max(r.yBottom, area.yBottom);
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
  AreaPS ps(lb.hwnd, area);
  if (!ps.Get()) return;
  LONG flip = CursorFlip(lb, lb.cursor);
  DrawCursorFrame(ps.Get(), r, flip);
  lb.markShown = true;
  lb.markRect = r;
  lb.markFlip = flip;
}

}  // namespace pm::controls
