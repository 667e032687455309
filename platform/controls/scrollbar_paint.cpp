// How a scroll bar looks: raised arrow buttons with their triangles at the ends (sunken while
// held), the shaft, and the raised thumb, which blinks while the bar has the focus; without
// SBS_AUTOTRACK a dotted outline follows a drag.
#include <algorithm>

#include "controls/button_common.h"
#include "controls/control_base.h"
#include "controls/scrollbar.h"

namespace pm::controls {
namespace {

enum class Pointing { kUp, kDown, kLeft, kRight };

// A filled triangle centred in the rectangle, drawn a line at a time from its point.
void DrawTriangle(HPS hps, const RECTL& r, Pointing dir, LONG color) {
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  LONG size = std::max<LONG>(1, std::min(w, h) / 3);
  LONG cx = r.xLeft + w / 2, cy = r.yBottom + h / 2;
  GpiSetColor(hps, color);
  for (LONG i = 0; i < size; ++i) {
    POINTL a, b;
    switch (dir) {
      case Pointing::kUp:
        a = {cx - i, cy + size / 2 - i};
        b = {cx + i, a.y};
        break;
      case Pointing::kDown:
        a = {cx - i, cy - size / 2 + i};
        b = {cx + i, a.y};
        break;
      case Pointing::kLeft:
        a = {cx - size / 2 + i, cy - i};
        b = {a.x, cy + i};
        break;
      case Pointing::kRight:
        a = {cx + size / 2 - i, cy - i};
        b = {a.x, cy + i};
        break;
    }
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
}

void DrawArrow(HPS hps, RECTL r, Pointing dir, bool pressed, bool active) {
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  DrawFrame(hps, r, SYSCLR_BUTTONDEFAULT);
  DrawBevel(hps, Inset(r, 1, 1), !pressed);
  RECTL glyph = r;
  if (pressed) {
    glyph.xLeft += 1;
    glyph.xRight += 1;
    glyph.yBottom -= 1;
    glyph.yTop -= 1;
  }
  DrawTriangle(hps, glyph, dir, active ? SYSCLR_BUTTONDEFAULT : SYSCLR_BUTTONDARK);
}

// The part of the shaft between the thumb and the arrow on one side.
RECTL PageArea(const ScrollGeometry& g, ScrollPart part) {
  RECTL r = g.shaft;
  bool before = part == ScrollPart::kPageUp;
  if (g.vertical) {
    if (before)
      r.yBottom = g.thumb.yTop;
    else
      r.yTop = g.thumb.yBottom;
  } else {
    if (before)
      r.xRight = g.thumb.xLeft;
    else
      r.xLeft = g.thumb.xRight;
  }
  return r;
}

}  // namespace

void PaintScrollBar(HWND hwnd, HPS hps, const ScrollBarState& s, ULONG style) {
  UseRgb(hps);
  bool active = !(style & WS_DISABLED) && !s.range.Empty();
  bool tracking = s.flags & kScrollTracking;
  bool autoTrack = style & SBS_AUTOTRACK;
  SHORT shownPos = tracking && autoTrack ? s.trackPos : s.range.pos;
  ScrollGeometry g = GeometryOf(hwnd, s, shownPos);
  bool over = s.flags & kScrollPointerOver;

  RECTL shaft = g.shaft;
  WinFillRect(hps, &shaft,
              PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_SCROLLBAR));
  if ((s.pressed == ScrollPart::kPageUp || s.pressed == ScrollPart::kPageDown) && over &&
      g.HasThumb()) {
    RECTL held = PageArea(g, s.pressed);
    WinFillRect(hps, &held, SYSCLR_BUTTONDARK);
  }
  // The shaft's edge, which sets it off from a background of the same grey.
  DrawFrame(hps, shaft, SYSCLR_BUTTONDARK);
  DrawArrow(hps, g.lineUp, g.vertical ? Pointing::kUp : Pointing::kLeft,
            s.pressed == ScrollPart::kLineUp && over, active);
  DrawArrow(hps, g.lineDown, g.vertical ? Pointing::kDown : Pointing::kRight,
            s.pressed == ScrollPart::kLineDown && over, active);
  if (!active || !g.HasThumb()) return;

  RECTL thumb = g.thumb;
  WinFillRect(hps, &thumb, SYSCLR_BUTTONMIDDLE);
  DrawFrame(hps, thumb, SYSCLR_BUTTONDEFAULT);
  RECTL face = Inset(thumb, 1, 1);
  DrawBevel(hps, face, true);
  if ((s.flags & kScrollFocused) && (s.flags & kScrollFocusPhase)) {
    RECTL inner = Inset(face, 1, 1);
    WinInvertRect(hps, &inner);
  }
  if (tracking && !autoTrack) {
    ScrollGeometry at = GeometryOf(hwnd, s, s.trackPos);
    DrawFocusMark(hps, at.thumb);
  }
}

}  // namespace pm::controls
