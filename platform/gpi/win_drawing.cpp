// The drawing calls of the window manager's side of PM that need no window: filling, inverting
// and bordering rectangles, system colours, and the presentation space of the screen.
#include <pm/pmgpi.h>

#include <algorithm>

#include "gpi/colors.h"
#include "gpi/pres_space.h"
#include "gpi/raster.h"
#include "kernel/desktop.h"

using namespace pm;
using namespace pm::gpi;

namespace {

// The pen of a WinDrawBorder raster operation drawing `rgb`.
gfx::Pen BorderPen(const PresSpace& ps, ULONG rop, uint32_t rgb) {
  switch (rop) {
    case DB_PATINVERT:
      return gfx::Pen{rgb, gfx::kMixXor, false};
    case DB_DESTINVERT:
      return gfx::Pen{0, gfx::kMixInvert, false};
    case DB_AREAMIXMODE:
      return gfx::Pen{rgb, ps.mix == FM_DEFAULT ? gfx::kMixOverpaint : int32_t(ps.mix), false};
    default:
      return gfx::Pen{rgb, gfx::kMixOverpaint, false};
  }
}

// The box inside a border of dx by dy pels. When the border fills the box it has no area but
// keeps its place, so that the parts of the border stay where they belong.
gfx::Box Inset(const gfx::Box& b, int64_t dx, int64_t dy) {
  int32_t x1 = int32_t(std::min<int64_t>(b.x1 + dx, b.x2));
  int32_t y1 = int32_t(std::min<int64_t>(b.y1 + dy, b.y2));
  int32_t x2 = int32_t(std::max<int64_t>(b.x2 - dx, x1));
  int32_t y2 = int32_t(std::max<int64_t>(b.y2 - dy, y1));
  return {x1, y1, x2, y2};
}

}  // namespace

extern "C" {

HPS WinGetScreenPS(HWND hwndDesktop) {
  if (hwndDesktop != HWND_DESKTOP) return Fail(PMERR_INVALID_HWND, HPS(NULLHANDLE));
  if (!EnsureDesktop()) return Fail(PMERR_HARDWARE_INIT_FAILURE, HPS(NULLHANDLE));
  return CreatePS(MakeScreenTarget());
}

BOOL WinReleasePS(HPS hps) {
  return DestroyPS(hps) ? TRUE : FALSE;
}

LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG /*lReserved*/) {
  if (hwndDesktop != HWND_DESKTOP) return Fail(PMERR_INVALID_HWND, CLR_ERROR);
  if (!IsSysColor(clr)) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, CLR_ERROR);
  auto rgb = SysColor(clr);
  if (!rgb) return Fail(PMERR_HARDWARE_INIT_FAILURE, CLR_ERROR);
  return LONG(*rgb);
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!prcl) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    auto pen = ps.ForegroundPen(lColor, FM_OVERPAINT);
    if (!pen) return Fail(PMERR_INV_COLOR_ATTR, BOOL(FALSE));
    gfx::Painter painter(ps.surface, ps.Clip());
    painter.FillBox(ps.DeviceBox(*prcl), *pen);
    return BOOL(TRUE);
  });
}

BOOL WinInvertRect(HPS hps, PRECTL prcl) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!prcl) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    gfx::Painter painter(ps.surface, ps.Clip());
    painter.FillBox(ps.DeviceBox(*prcl), gfx::Pen{0, gfx::kMixInvert, false});
    return BOOL(TRUE);
  });
}

BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    constexpr ULONG kKnown =
        DB_ROP | DB_INTERIOR | DB_AREAATTRS | DB_STANDARD | DB_DLGBORDER | DB_RAISED | DB_DEPRESSED;
    if (!prcl) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    if ((flCmd & ~kKnown) || (flCmd & DB_ROP) > DB_AREAMIXMODE ||
        ((flCmd & DB_RAISED) && (flCmd & DB_DEPRESSED)))
      return Fail(PMERR_INVALID_FLAG, BOOL(FALSE));
    if (cx < 0 || cy < 0) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, BOOL(FALSE));
    LONG foreAttr = (flCmd & DB_AREAATTRS) ? ps.color : clrFore;
    LONG backAttr = (flCmd & DB_AREAATTRS) ? ps.backColor : clrBack;
    auto fore = ps.colors.Resolve(foreAttr, ColorTable::Role::kForeground);
    auto back = ps.colors.Resolve(backAttr, ColorTable::Role::kBackground);
    if (!fore || !back) return Fail(PMERR_INV_COLOR_ATTR, BOOL(FALSE));
    // DB_STANDARD counts the widths in system border widths, which are one pel here.
    ULONG rop = flCmd & DB_ROP;
    gfx::Box outer = ps.DeviceBox(*prcl);
    gfx::Box inner = Inset(outer, cx, cy);
    gfx::Region frame(outer);
    frame.Subtract(inner);

    gfx::Painter painter(ps.surface, ps.Clip());
    auto fill = [&](const gfx::Region& area, uint32_t rgb) {
      painter.FillRegion(area, BorderPen(ps, rop, rgb));
    };
    if (flCmd & (DB_RAISED | DB_DEPRESSED)) {
      // Light from the top left: the top and left edges take one colour, the bottom and right
      // edges the other, each pel of the frame exactly once.
      gfx::Region topLeft(
          gfx::Box{outer.x1, inner.y2, std::max(outer.x1, outer.x2 - cx), outer.y2});
      topLeft.Union(gfx::Box{outer.x1, std::min(outer.y2, outer.y1 + cy), inner.x1, inner.y2});
      topLeft.Intersect(frame);
      gfx::Region bottomRight(frame);
      bottomRight.Subtract(topLeft);
      uint32_t light = SysColor(SYSCLR_BUTTONLIGHT).value_or(0xFFFFFF);
      uint32_t dark = SysColor(SYSCLR_BUTTONDARK).value_or(0x808080);
      bool raised = flCmd & DB_RAISED;
      fill(topLeft, raised ? light : dark);
      fill(bottomRight, raised ? dark : light);
    } else if (flCmd & DB_DLGBORDER) {
      // A dialog border: the frame in the foreground colour, edged outside with the window
      // frame colour.
      gfx::Region edge(outer);
      edge.Subtract(Inset(outer, 1, 1));
      edge.Intersect(frame);
      gfx::Region body(frame);
      body.Subtract(edge);
      fill(edge, SysColor(SYSCLR_WINDOWFRAME).value_or(0));
      fill(body, *fore);
    } else {
      fill(frame, *fore);
    }
    if (flCmd & DB_INTERIOR) fill(gfx::Region(inner), *back);
    return BOOL(TRUE);
  });
}

}  // extern "C"
