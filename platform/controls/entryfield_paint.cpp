// How an entry field looks: its background, the sunken border of ES_MARGIN, the visible part of
// the text with the selection highlighted while it has the focus, and the blinking cursor.
#include <algorithm>

#include "controls/button_common.h"
#include "controls/control_base.h"
#include "controls/entryfield.h"
#include "controls/entryfield_layout.h"

namespace pm::controls {
namespace {

void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINTL from{x0, y0}, to{x1, y1};
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

// Two pels of sunken edge: the outer one as every 3-D control has it, the inner one darker on
// the top and left, as a hole in the surface looks.
void DrawMargin(HPS hps, const RECTL& rect) {
  DrawBevel(hps, rect, false);
  RECTL in = Inset(rect, 1, 1);
  if (in.xRight - in.xLeft < 2 || in.yTop - in.yBottom < 2) return;
  GpiSetColor(hps, SYSCLR_BUTTONDEFAULT);
  Line(hps, in.xLeft, in.yBottom, in.xLeft, in.yTop - 1);
  Line(hps, in.xLeft, in.yTop - 1, in.xRight - 1, in.yTop - 1);
  GpiSetColor(hps, SYSCLR_BUTTONMIDDLE);
  Line(hps, in.xLeft + 1, in.yBottom, in.xRight - 1, in.yBottom);
  Line(hps, in.xRight - 1, in.yBottom, in.xRight - 1, in.yTop - 2);
}

EntryView ViewOf(HPS hps, const EntryField& f) {
  RECTL rect;
  WinQueryWindowRect(f.hwnd, &rect);
  return MakeView(hps, rect, f.style, f.Shown(), f.s.firstChar);
}

}  // namespace

void PaintEntryField(HPS hps, const EntryField& f) {
  UseRgb(hps);
  RECTL rect;
  WinQueryWindowRect(f.hwnd, &rect);
  LONG back = PresColor(f.hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD);
  LONG fore = PresColor(f.hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  LONG hiliteBack = PresColor(f.hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                              SYSCLR_HILITEBACKGROUND);
  LONG hiliteFore = PresColor(f.hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                              SYSCLR_HILITEFOREGROUND);
  WinFillRect(hps, &rect, back);
  if (f.style & ES_MARGIN) DrawMargin(hps, rect);

  std::string shown = f.Shown();
  EntryView view = MakeView(hps, rect, f.style, shown, f.s.firstChar);
  bool focused = f.Has(kEntryFocused);
  ULONG flags = DT_LEFT | DT_VCENTER | ((f.style & WS_DISABLED) ? DT_HALFTONE : 0);
  // The selection shows only while the field has the focus, as PM's entry fields hide it.
  EntrySelection sel = f.Sel();
  size_t marks[] = {0, focused ? sel.Min() : 0, focused ? sel.Max() : 0, shown.size()};
  for (int part = 0; part < 3; ++part) {
    // Characters before the first one shown would land on the margin: they are not drawn.
    size_t from = std::max(marks[part], view.firstChar);
    size_t to = std::max(marks[part + 1], from);
    if (from >= to) continue;
    RECTL box{view.XOf(from), view.area.yBottom, std::min(view.XOf(to), view.area.xRight),
              view.area.yTop};
    if (box.xLeft >= view.area.xRight) break;
    bool selected = part == 1;
    if (selected) {
      RECTL band{box.xLeft, view.lineBottom, box.xRight, view.lineTop};
      WinFillRect(hps, &band, hiliteBack);
    }
    WinDrawText(hps, LONG(to - from), shown.data() + from, &box, selected ? hiliteFore : fore,
                selected ? hiliteBack : back, flags);
  }
  if (focused && f.Has(kEntryCursorShown)) {
    RECTL cursor = view.Cursor(f.s.cursor, f.Has(kEntryOverwrite));
    if (cursor.xRight > cursor.xLeft) WinInvertRect(hps, &cursor);
  }
}

RECTL CursorRect(const EntryField& f) {
  HPS hps = WinGetPS(f.hwnd);
  if (!hps) return RECTL{0, 0, 0, 0};
  EntryView view = ViewOf(hps, f);
  WinReleasePS(hps);
  return view.Cursor(f.s.cursor, f.Has(kEntryOverwrite));
}

}  // namespace pm::controls
