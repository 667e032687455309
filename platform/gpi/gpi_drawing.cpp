// The drawing primitives of presentation spaces: lines, boxes, pels and erasing.
#include <pm/pmgpi.h>

#include "gpi/box_shape.h"
#include "gpi/pres_space.h"
#include "gpi/raster.h"

using namespace pm;
using namespace pm::gpi;

extern "C" {

// Draws from the current position to the end point and then makes that the new position. Every
// check comes before the drawing, so a refused call changes neither pels nor position.
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  return WithPS(hps, GPI_ERROR, [&](PresSpace& ps) {
    if (!pptlEndPoint) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
    // Works on a copy, so the point that is checked is also the one drawn and stored.
    POINTL end = *pptlEndPoint;
    if (!ValidPoint(end)) return Fail(PMERR_INV_COORDINATE, GPI_ERROR);
    auto pen = ps.ForegroundPen(ps.color, ps.mix);
    if (!pen) return Fail(PMERR_INV_COLOR_ATTR, GPI_ERROR);
    {
      // The inner scope ends the painter before the state of the presentation space is updated.
      gfx::Painter painter(ps.surface, ps.Clip());
      painter.Line(ps.DeviceX(ps.position.x), ps.DeviceY(ps.position.y), ps.DeviceX(end.x),
                   ps.DeviceY(end.y), ps.lineContinues, *pen, gfx::LineStyle(ps.lineType),
                   ps.lineStep);
    }
    ps.position = end;
    // Tells the next GpiLine that it starts where this one ended, so a chain of calls is drawn as
    // one polyline.
    ps.lineContinues = true;
    return GPI_OK;
  });
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
  return WithPS(hps, GPI_ERROR, [&](PresSpace& ps) {
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
    // Only these exact values pass, which lets the code below treat lControl as bits.
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL)
      return Fail(PMERR_INV_BOX_CONTROL, GPI_ERROR);
    if (lHRound < 0 || lVRound < 0) return Fail(PMERR_INV_BOX_ROUNDING_PARM, GPI_ERROR);
    if (!ValidPoint(*pptlPoint)) return Fail(PMERR_INV_COORDINATE, GPI_ERROR);
    auto pen = ps.ForegroundPen(ps.color, ps.mix);
    if (!pen) return Fail(PMERR_INV_COLOR_ATTR, GPI_ERROR);
    // The two corners are the current position and the given point, in whichever order they lie.
    gfx::BoxShape shape(ps.DeviceX(ps.position.x), ps.DeviceY(ps.position.y),
                        ps.DeviceX(pptlPoint->x), ps.DeviceY(pptlPoint->y), lHRound, lVRound);
    gfx::Painter painter(ps.surface, ps.Clip());
    // The interior takes the area attributes and the boundary the line attributes: both are the
    // PS's colour and mix here. The current position stays where it was.
    if (lControl & DRO_FILL) shape.Fill(painter, *pen);
    // DRO_OUTLINEFILL has both bits set, so the box is first filled and then outlined on top of
    // its interior.
    if (lControl & DRO_OUTLINE) shape.Outline(painter, *pen, gfx::LineStyle(ps.lineType));
    return GPI_OK;
  });
}

LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  return WithPS(hps, GPI_ERROR, [&](PresSpace& ps) {
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
    if (!ValidPoint(*pptlPoint)) return Fail(PMERR_INV_COORDINATE, GPI_ERROR);
    auto pen = ps.ForegroundPen(ps.color, ps.mix);
    if (!pen) return Fail(PMERR_INV_COLOR_ATTR, GPI_ERROR);
    int64_t x = ps.DeviceX(pptlPoint->x), y = ps.DeviceY(pptlPoint->y);
    // A pel off the surface is not an error: nothing is drawn and the call still returns GPI_OK.
    if (ps.surface.Contains(int32_t(x), int32_t(y))) {
      gfx::Painter painter(ps.surface, ps.Clip());
      painter.SetPel(int32_t(x), int32_t(y), *pen);
    }
    return GPI_OK;
  });
}

LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  return WithPS(hps, CLR_ERROR, [&](PresSpace& ps) {
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, CLR_ERROR);
    if (!ValidPoint(*pptlPoint)) return Fail(PMERR_INV_COORDINATE, CLR_ERROR);
    int64_t x = ps.DeviceX(pptlPoint->x), y = ps.DeviceY(pptlPoint->y);
    uint32_t rgb = 0;
    // The surface is asked before the clip region, so a pel outside both is reported as not
    // available rather than as clipped.
    if (!gfx::ReadPel(ps.surface, int32_t(x), int32_t(y), &rgb))
      return Fail(PMERR_PEL_NOT_AVAILABLE, CLR_ERROR);
    if (!ps.Clip().Contains(int32_t(x), int32_t(y))) return Fail(PMERR_PEL_IS_CLIPPED, CLR_ERROR);
    // The raster holds RGB values, so the pel is translated back into a colour of this space's
    // table.
    return ps.colors.ColorOf(rgb);
  });
}

BOOL GpiErase(HPS hps) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    gfx::Painter painter(ps.surface, ps.Clip());
    // Uses the erase colour and an overpainting mix whatever colour and mix are set, and covers
    // just the clip region.
    painter.FillRegion(ps.Clip(), gfx::Pen{ps.colors.EraseColor(), gfx::kMixOverpaint, false});
    return BOOL(TRUE);
  });
}

}  // extern "C"
