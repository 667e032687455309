// The attribute calls of presentation spaces: colours, mixes, line type, current position and
// the colour table.
#include <pm/pmgpi.h>

#include "gpi/line_style.h"
#include "gpi/pres_space.h"

using namespace pm;
using namespace pm::gpi;

namespace {

// The background takes only these five modes, a set of its own beside the foreground mixes that
// gfx::ValidMix checks.
constexpr bool ValidBackMix(LONG mix) {
  return mix == BM_DEFAULT || mix == BM_OR || mix == BM_OVERPAINT || mix == BM_XOR ||
         mix == BM_LEAVEALONE;
}

}  // namespace

extern "C" {

// Resolves the colour only to check it, and stores the index as given rather than the RGB value.
// The drawing calls build their pens from the stored index, and GpiQueryColor returns it
// unchanged.
BOOL GpiSetColor(HPS hps, LONG lColor) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!ps.colors.Resolve(lColor, ColorTable::Role::kForeground))
      return Fail(PMERR_INV_COLOR_ATTR, BOOL(FALSE));
    ps.color = lColor;
    return BOOL(TRUE);
  });
}

LONG GpiQueryColor(HPS hps) {
  return WithPS(hps, CLR_ERROR, [](PresSpace& ps) { return ps.color; });
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    // The check uses the background role, so this colour is judged separately from the foreground
    // one and fails with its own error code.
    if (!ps.colors.Resolve(lColor, ColorTable::Role::kBackground))
      return Fail(PMERR_INV_BACKGROUND_COL_ATTR, BOOL(FALSE));
    ps.backColor = lColor;
    return BOOL(TRUE);
  });
}

LONG GpiQueryBackColor(HPS hps) {
  return WithPS(hps, CLR_ERROR, [](PresSpace& ps) { return ps.backColor; });
}

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    // A refused mode returns before the assignment, so the previous mix stays in force. The other
    // attribute setters here keep to the same order.
    if (!gfx::ValidMix(lMixMode)) return Fail(PMERR_INV_MIX_ATTR, BOOL(FALSE));
    ps.mix = lMixMode;
    return BOOL(TRUE);
  });
}

LONG GpiQueryMix(HPS hps) {
  return WithPS(hps, FM_ERROR, [](PresSpace& ps) { return ps.mix; });
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!ValidBackMix(lMixMode)) return Fail(PMERR_INV_BACKGROUND_MIX_ATTR, BOOL(FALSE));
    ps.backMix = lMixMode;
    return BOOL(TRUE);
  });
}

LONG GpiQueryBackMix(HPS hps) {
  return WithPS(hps, BM_ERROR, [](PresSpace& ps) { return ps.backMix; });
}

BOOL GpiSetLineType(HPS hps, LONG lLineType) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!gfx::LineStyle::Valid(lLineType)) return Fail(PMERR_INV_LINE_TYPE_ATTR, BOOL(FALSE));
    ps.lineType = lLineType;
    // GpiLine hands lineStep to the painter along with the type, so a step left over from the old
    // type must not carry into the new pattern.
    ps.lineStep = 0;
    return BOOL(TRUE);
  });
}

LONG GpiQueryLineType(HPS hps) {
  return WithPS(hps, LINETYPE_ERROR, [](PresSpace& ps) { return ps.lineType; });
}

// Goes through MoveTo rather than assigning the position, unlike GpiLine, which sets the position
// itself and marks the line as continuing. GpiMove forwards here, so both calls have the same
// checks and effect.
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    if (!ValidPoint(*pptlPoint)) return Fail(PMERR_INV_COORDINATE, BOOL(FALSE));
    ps.MoveTo(*pptlPoint);
    return BOOL(TRUE);
  });
}

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
  return GpiSetCurrentPosition(hps, pptlPoint);
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    // Checked before the write, so a null pointer ends in an error and not in a store through it.
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    *pptlPoint = ps.position;
    return BOOL(TRUE);
  });
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    // Create returns zero for success and otherwise the error code, which is passed on as it is.
    if (ERRORID e = ps.colors.Create(flOptions, lFormat, lStart, lCount, alTable))
      return Fail(e, BOOL(FALSE));
    return BOOL(TRUE);
  });
}

LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex) {
  return WithPS(hps, CLR_ERROR, [&](PresSpace& ps) {
    // LCOLOPT_REALIZED is the one option bit accepted; the lookup below is the same with or
    // without it.
    if (flOptions & ~ULONG(LCOLOPT_REALIZED)) return Fail(PMERR_INV_COLOR_OPTIONS, CLR_ERROR);
    auto rgb = ps.colors.Resolve(lColorIndex, ColorTable::Role::kForeground);
    // The test is for a missing value, not for zero, so black comes back as the valid result 0.
    if (!rgb) return Fail(PMERR_INV_COLOR_INDEX, CLR_ERROR);
    return LONG(*rgb);
  });
}

}  // extern "C"
