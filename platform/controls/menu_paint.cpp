/*
 * Paints menu windows and asks for repaints when items change. PaintMenu lays the menu out,
 * switches the presentation space to RGB colours, gathers the colours once and hands each item to
 * the drawing function for its kind: owner-drawn, title button, action bar or pull-down. Those
 * functions rely on the item rectangles of the layout and on the RGB mode, which an owner-drawn
 * item suspends while its owner draws. RedrawItem and RedrawMenu draw nothing themselves; they
 * invalidate and update the window, so the drawing comes back through PaintMenu.
 */
#include "controls/menu_paint.h"

#include <algorithm>

#include "controls/control_base.h"
#include "controls/menu_layout.h"
#include "controls/menu_owner.h"

namespace pm::controls {
namespace {

struct MenuColors {
  LONG back, text, hiliteBack, hiliteText, disabledText, face, light, dark;
};

// A presentation parameter, given as RGB or as a colour index, wins over the system colour.
// QPF_ID2COLORINDEX has an index handed back as RGB, so the result suits the RGB mode either way.
LONG PresColor(HWND hwnd, ULONG idRgb, ULONG idIndex, LONG sysColor) {
  LONG rgb = 0;
  if (WinQueryPresParam(hwnd, idRgb, idIndex, nullptr, sizeof rgb, &rgb, QPF_ID2COLORINDEX))
    return rgb & 0xFFFFFF;
  return WinQuerySysColor(HWND_DESKTOP, sysColor, 0);
}

MenuColors ColorsOf(HWND hwnd) {
  MenuColors c;
  c.back = PresColor(hwnd, PP_MENUBACKGROUNDCOLOR, PP_MENUBACKGROUNDCOLORINDEX, SYSCLR_MENU);
  c.text = PresColor(hwnd, PP_MENUFOREGROUNDCOLOR, PP_MENUFOREGROUNDCOLORINDEX, SYSCLR_MENUTEXT);
  c.hiliteBack =
      PresColor(hwnd, PP_MENUHILITEBGNDCOLOR, PP_MENUHILITEBGNDCOLORINDEX, SYSCLR_MENUHILITEBGND);
  c.hiliteText =
      PresColor(hwnd, PP_MENUHILITEFGNDCOLOR, PP_MENUHILITEFGNDCOLORINDEX, SYSCLR_MENUHILITE);
  c.disabledText = PresColor(hwnd, PP_MENUDISABLEDFGNDCOLOR, PP_MENUDISABLEDFGNDCOLORINDEX,
                             SYSCLR_MENUDISABLEDTEXT);
  c.face = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0);
  c.light = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);
  c.dark = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0);
  return c;
}

void Line(HPS hps, LONG color, LONG x0, LONG y0, LONG x1, LONG y1) {
  GpiSetColor(hps, color);
  POINTL p{x0, y0};
  GpiMove(hps, &p);
  p = {x1, y1};
  GpiLine(hps, &p);
}

// PM's check mark: a tick two pels thick in the item's check area, centred on the text line.
void DrawCheck(HPS hps, const RECTL& item, LONG color) {
  LONG x = item.xLeft + 4;
  LONG y = (item.yBottom + item.yTop) / 2 - 4;
  // For an item with its left edge at 0 and a height from 0 to 20, x is 4 and y is 6: the first
  // pass goes from (4,10) down to (7,7) and up to (12,12), the second repeats it one pel higher.
  for (LONG t = 0; t < 2; ++t) {
    Line(hps, color, x, y + 4 + t, x + 3, y + 1 + t);
    Line(hps, color, x + 3, y + 1 + t, x + 8, y + 6 + t);
  }
}

// The arrow of an item that opens a submenu: a small solid triangle pointing right.
void DrawArrow(HPS hps, const RECTL& item, LONG color) {
  LONG x = item.xRight - kArrowArea / 2 - 2;
  LONG mid = (item.yBottom + item.yTop) / 2;
  // Four upright strokes, each shorter than the one to its left: 7, 5, 3 and 1 pels high, all
  // centred on mid.
  for (LONG i = 0; i < 4; ++i) Line(hps, color, x + i, mid - (3 - i), x + i, mid + (3 - i));
}

void DrawImage(HPS hps, const MenuItem& item, LONG x, LONG y) {
  if (item.handle) WinDrawPointer(hps, x, y, HPOINTER(item.handle), DP_NORMAL);
}

struct ItemLook {
  LONG back, text;
  ULONG textFlags;
};

ItemLook LookOf(const MenuItem& item, bool hilited, const MenuColors& c) {
  bool disabled = item.attr & MIA_DISABLED;
  ItemLook look{hilited ? c.hiliteBack : c.back, hilited ? c.hiliteText : c.text, 0};
  if (disabled) {
    // On the highlight colour the disabled colour would vanish; PM halftones the text there.
    if (hilited)
      look.textFlags |= DT_HALFTONE;
    else
      look.text = c.disabledText;
  }
  return look;
}

// For "~Open\tCtrl+O" this gives "~Open"; the '~' stays in because DT_MNEMONIC needs it to
// underline the letter. Without a tab the whole text comes back.
std::string LeftText(const MenuItem& item) {
  return item.text.substr(0, item.text.find('\t'));
}

void DrawText(HPS hps, const std::string& text, RECTL rect, LONG color, ULONG flags) {
  if (text.empty()) return;
  WinDrawText(hps, LONG(text.size()), text.data(), &rect, color, 0, flags | DT_VCENTER);
}

void DrawOwnerDrawn(HPS hps, const MenuPtr& menu, const MenuItem& item, bool hilited,
                    const MenuColors& c) {
  // The background goes in before the colour table is reset, because c.back is an RGB value and
  // not an index.
  WinFillRect(hps, const_cast<RECTL*>(&item.rect), c.back);
  OWNERITEM oi{};
  oi.hwnd = menu->hwnd;
  oi.hps = hps;
  oi.fsState = oi.fsStateOld = hilited ? TRUE : FALSE;
  oi.fsAttribute = oi.fsAttributeOld = item.attr;
  oi.rclItem = item.rect;
  oi.idItem = item.id;
  oi.hItem = item.handle;
  // The owner draws with the colours it expects: the default colour table, not our RGB one.
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr);
  SendOwnerItem(menu->hwnd, WM_DRAWITEM, &oi);
  // Back to RGB before anything else is drawn: c.text below and the colours of the items that
  // follow are RGB values.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // What the owner left in the attributes it did not draw itself, the menu draws.
  if (oi.fsAttribute & MIA_CHECKED) DrawCheck(hps, item.rect, c.text);
  // The inversion comes last, so it takes in the check mark as well as what the owner drew.
  if (oi.fsAttribute & MIA_HILITED) WinInvertRect(hps, const_cast<RECTL*>(&item.rect));
}

void DrawPullDownItem(HPS hps, const Menu& menu, const MenuItem& item, bool hilited,
                      const MenuColors& c) {
  RECTL r = item.rect;
  // A dark line with a light one just below it looks etched. A separator returns before LookOf, so
  // it has no highlight.
  if (item.style & MIS_SEPARATOR) {
    LONG mid = (r.yBottom + r.yTop) / 2;
    Line(hps, c.dark, r.xLeft + 2, mid, r.xRight - 3, mid);
    Line(hps, c.light, r.xLeft + 2, mid - 1, r.xRight - 3, mid - 1);
    return;
  }
  ItemLook look = LookOf(item, hilited, c);
  WinFillRect(hps, &r, look.back);
  if (item.attr & MIA_CHECKED) DrawCheck(hps, r, look.text);
  if (item.style & MIS_BITMAP) {
    DrawImage(hps, item, r.xLeft + kBarPadX, r.yBottom + kItemPadY);
  } else {
    RECTL text{r.xLeft + kCheckArea, r.yBottom, r.xRight, r.yTop};
    DrawText(hps, LeftText(item), text, look.text, look.textFlags | DT_MNEMONIC);
    size_t tab = item.text.find('\t');
    if (tab != std::string::npos) {
      // Room for the arrow is kept in every row once the menu has arrows, so that the right-hand
      // texts line up whether or not their own item opens a submenu.
      text.xRight = r.xRight - kTextPadRight - (HasArrows(menu) ? kArrowArea : 0);
      DrawText(hps, item.text.substr(tab + 1), text, look.text, look.textFlags | DT_RIGHT);
    }
  }
  if (item.submenu) DrawArrow(hps, r, look.text);
  if (item.attr & MIA_FRAMED) {
    GpiSetColor(hps, look.text);
    POINTL p{r.xLeft, r.yBottom};
    GpiMove(hps, &p);
    // GpiBox includes its corner, while the right and top edges of a rectangle lie outside it,
    // hence the one pel less.
    p = {r.xRight - 1, r.yTop - 1};
    GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
  }
}

void DrawBarItem(HPS hps, const MenuItem& item, bool hilited, const MenuColors& c) {
  RECTL r = item.rect;
  // This separator stands in the gap to the left of the item, outside its rectangle; PaintMenu
  // therefore does not skip such items when only their rectangle misses the update area.
  if (item.style & MIS_BUTTONSEPARATOR) {
    LONG x = r.xLeft - kBarSeparator / 2;
    Line(hps, c.dark, x, r.yBottom + 3, x, r.yTop - 4);
    Line(hps, c.light, x + 1, r.yBottom + 3, x + 1, r.yTop - 4);
  }
  if (item.style & MIS_SEPARATOR) {
    LONG x = (r.xLeft + r.xRight) / 2;
    Line(hps, c.dark, x, r.yBottom + 3, x, r.yTop - 4);
    Line(hps, c.light, x + 1, r.yBottom + 3, x + 1, r.yTop - 4);
    return;
  }
  ItemLook look = LookOf(item, hilited, c);
  WinFillRect(hps, &r, look.back);
  // The item's height includes the padding, so the padded block is centred first and the padding
  // added after: in a bar 30 high an item 24 high starts at 3, its image kItemPadY above that.
  if (item.style & MIS_BITMAP)
    DrawImage(hps, item, r.xLeft + kBarPadX,
              r.yBottom + (r.yTop - r.yBottom - item.size.cy) / 2 + kItemPadY);
  else
    DrawText(hps, LeftText(item), r, look.text, look.textFlags | DT_MNEMONIC | DT_CENTER);
}

void DrawButtonItem(HPS hps, const MenuItem& item, bool hilited, const MenuColors& c) {
  RECTL r = item.rect;
  WinFillRect(hps, &r, c.face);
  DrawBevel(hps, r, !hilited);
  // A pressed button shows its face moved down and right by a pel.
  LONG shift = hilited ? 1 : 0;
  if (item.style & MIS_BITMAP) {
    // The image's own size, without the padding that the item's size includes.
    LONG w = item.size.cx - 2 * kBarPadX, h = item.size.cy - 2 * kItemPadY;
    DrawImage(hps, item, r.xLeft + (r.xRight - r.xLeft - w) / 2 + shift,
              r.yBottom + (r.yTop - r.yBottom - h) / 2 - shift);
  } else {
    RECTL text{r.xLeft + shift, r.yBottom - shift, r.xRight + shift, r.yTop - shift};
    // Asked for as not highlighted even when it is: the bevel and the shift show the pressed
    // state, so the text keeps its normal or disabled colour.
    ItemLook look = LookOf(item, false, c);
    DrawText(hps, LeftText(item), text, look.text, look.textFlags | DT_MNEMONIC | DT_CENTER);
  }
}

// Rectangles that only share an edge do not intersect: one ending at 10 and one starting at 10
// have no pel in common.
bool Intersects(const RECTL& a, const RECTL& b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

}  // namespace

void PaintMenu(const MenuPtr& menu) {
  EnsureLayout(menu);
  // The layout may have let other code run, so the menu can be gone by now; this is checked before
  // painting begins.
  if (menu->destroyed) return;
  RECTL update{};
  HPS hps = WinBeginPaint(menu->hwnd, NULLHANDLE, &update);
  if (!hps) return;
  ApplyMenuFont(hps, menu->hwnd);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  MenuColors c = ColorsOf(menu->hwnd);
  RECTL window{};
  WinQueryWindowRect(menu->hwnd, &window);
  WinFillRect(hps, &update, c.back);
  // Owner-drawn items send messages, which may change the items; they are drawn from a copy.
  std::vector<MenuItem> items = menu->items;
  // An owner may destroy the menu while drawing its item, so the flag is looked at again before
  // each one.
  for (size_t i = 0; i < items.size() && !menu->destroyed; ++i) {
    const MenuItem& item = items[i];
    if (!Intersects(item.rect, update) && !(item.style & MIS_BUTTONSEPARATOR)) continue;
    bool hilited = item.attr & MIA_HILITED;
    if (item.style & MIS_OWNERDRAW)
      DrawOwnerDrawn(hps, menu, item, hilited, c);
    else if (menu->style & MS_TITLEBUTTON)
      DrawButtonItem(hps, item, hilited, c);
    else if (menu->style & MS_ACTIONBAR)
      DrawBarItem(hps, item, hilited, c);
    else
      DrawPullDownItem(hps, *menu, item, hilited, c);
  }
  if (!menu->Horizontal() && !menu->destroyed) {
    // Starts at the second item, since the line belongs in the gap between an item's column and
    // the one before it. The lines and the edge are drawn after the items so that no item
    // background covers them.
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i].style & MIS_BREAKSEPARATOR) {
        LONG x = items[i].rect.xLeft - kColumnGap / 2;
        Line(hps, c.dark, x, window.yBottom + kPullDownBorder, x,
             window.yTop - kPullDownBorder - 1);
        Line(hps, c.light, x + 1, window.yBottom + kPullDownBorder, x + 1,
             window.yTop - kPullDownBorder - 1);
      }
    DrawBevel(hps, window, true);
    RECTL inner{window.xLeft + 1, window.yBottom + 1, window.xRight - 1, window.yTop - 1};
    DrawBevel(hps, inner, true);
  }
  // Also reached when the menu was destroyed during the loop, so that each successful
  // WinBeginPaint has its WinEndPaint.
  WinEndPaint(hps);
}

// An index of -1, meaning no selection, is accepted and does nothing. The index is checked again
// after the layout, because the items may have changed meanwhile.
void RedrawItem(const MenuPtr& menu, int index) {
  if (index < 0 || size_t(index) >= menu->items.size()) return;
  EnsureLayout(menu);
  if (menu->destroyed || size_t(index) >= menu->items.size()) return;
  RECTL r = menu->items[size_t(index)].rect;
  WinInvalidateRect(menu->hwnd, &r, FALSE);
  // Paints at once instead of waiting for the message queue to run empty.
  WinUpdateWindow(menu->hwnd);
}

void RedrawMenu(const MenuPtr& menu) {
  WinInvalidateRect(menu->hwnd, nullptr, FALSE);
  WinUpdateWindow(menu->hwnd);
}

}  // namespace pm::controls
