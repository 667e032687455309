// GPI regions: handles to sets of rectangles, combined with the region engine.
#include <map>
#include <mutex>

#include "gpi/error.h"
#include "gpi/pres_space.h"
#include "gpi/raster.h"
#include "gpi/region_handles.h"
#include "kernel/handles.h"

using namespace pm;
using namespace pm::gpi;

namespace {

// Guards the region table and gCounter. It is not recursive, so RegionOfHandle and
// SetRegionOfHandle must not be called while it is held.
std::mutex gMutex;
// The map is allocated once and never destroyed, so calls made while static objects are torn down
// at exit still find it.
std::map<HRGN, gfx::Region>& Regions() {
  static auto* regions = new std::map<HRGN, gfx::Region>;
  return *regions;
}
uint32_t gCounter = 0;

// Regions are kept per process and not per presentation space, so a null handle is accepted and
// any other must name an existing space.
bool ValidPS(HPS hps) { return hps == NULLHANDLE || FindPS(hps) != nullptr; }

// Builds the union of the rectangles. Empty or inverted ones are skipped: of {0, 0, 10, 10} and
// {5, 5, 5, 20} only the first counts. A count of zero gives an empty region and needs no array.
bool FromRects(LONG count, const RECTL* rects, gfx::Region* out) {
  if (count < 0 || (count && !rects)) return false;
  out->Clear();
  for (LONG i = 0; i < count; ++i)
    if (rects[i].xLeft < rects[i].xRight && rects[i].yBottom < rects[i].yTop)
      out->Union(gfx::Box::FromRect(rects[i]));
  return true;
}

}  // namespace

namespace pm::gpi {

// Hands out a copy, so callers can compute or paint with the region after the lock is released.
bool RegionOfHandle(HRGN hrgn, gfx::Region* region) {
  std::lock_guard guard(gMutex);
  auto it = Regions().find(hrgn);
  if (it == Regions().end()) return false;
  *region = it->second;
  return true;
}

// Replaces the contents of an existing handle and never creates one.
bool SetRegionOfHandle(HRGN hrgn, const gfx::Region& region) {
  std::lock_guard guard(gMutex);
  auto it = Regions().find(hrgn);
  if (it == Regions().end()) return false;
  it->second = region;
  return true;
}

// Judges by the number of boxes the region is stored as: none, one, or several, as for an L shape.
LONG Complexity(const gfx::Region& region) {
  size_t n = region.BoxCount();
  return n == 0 ? RGN_NULL : n == 1 ? RGN_RECT : RGN_COMPLEX;
}

}  // namespace pm::gpi

extern "C" {

HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles) {
  return Guarded(HRGN(RGN_ERROR), [&]() -> HRGN {
    if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, HRGN(RGN_ERROR));
    gfx::Region region;
    if (!FromRects(lCount, arclRectangles, &region))
      return Fail(PMERR_INVALID_PARAMETERS, HRGN(RGN_ERROR));
    std::lock_guard guard(gMutex);
    uint32_t n = ++gCounter;
    // The high part runs from 1 to 0xFFF and so is never zero: counter 1 gives parts 1 and 1,
    // counter 65536 gives 2 and 0.
    HRGN h = MakeHandle(HandleKind::kMisc, (n >> 16) % 0xFFF + 1, n & 0xFFFF);
    Regions()[h] = std::move(region);
    return h;
  });
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn) {
  if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, BOOL(FALSE));
  std::lock_guard guard(gMutex);
  // erase returns the number of entries removed, so 0 means that the handle named no region.
  if (!Regions().erase(hrgn)) return Fail(PMERR_INV_HRGN, BOOL(FALSE));
  return TRUE;
}

BOOL GpiSetRegion(HPS hps, HRGN hrgn, LONG lcount, PRECTL arclRectangles) {
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, BOOL(FALSE));
    gfx::Region region;
    if (!FromRects(lcount, arclRectangles, &region))
      return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    if (!SetRegionOfHandle(hrgn, region)) return Fail(PMERR_INV_HRGN, BOOL(FALSE));
    return TRUE;
  });
}

// Works on copies of the sources and stores the result at the end, so the destination may also be
// a source, and a failed call leaves it unchanged. The destination must already exist.
LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode) {
  return Guarded(LONG(RGN_ERROR), [&]() -> LONG {
    if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, LONG(RGN_ERROR));
    gfx::Region a, b, result;
    if (!RegionOfHandle(hrgnSrc1, &a)) return Fail(PMERR_INV_HRGN, LONG(RGN_ERROR));
    // CRGN_COPY needs only the first source; the second handle is not looked at.
    if (lMode != CRGN_COPY && !RegionOfHandle(hrgnSrc2, &b))
      return Fail(PMERR_INV_HRGN, LONG(RGN_ERROR));
    switch (lMode) {
      case CRGN_OR: result = a; result.Union(b); break;
      case CRGN_COPY: result = a; break;
      case CRGN_AND: result = a; result.Intersect(b); break;
      case CRGN_DIFF: result = a; result.Subtract(b); break;
      // Exclusive-or is the union less the intersection: spans 0 to 10 and 5 to 15 leave 0 to 5
      // and 10 to 15.
      case CRGN_XOR: {
        gfx::Region both = a;
        both.Intersect(b);
        result = a;
        result.Union(b);
        result.Subtract(both);
        break;
      }
      default: return Fail(PMERR_INVALID_PARAMETERS, LONG(RGN_ERROR));
    }
    if (!SetRegionOfHandle(hrgnDest, result)) return Fail(PMERR_INV_HRGN, LONG(RGN_ERROR));
    return Complexity(result);
  });
}

LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound) {
  if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, LONG(RGN_ERROR));
  if (!prclBound) return Fail(PMERR_INVALID_PARAMETERS, LONG(RGN_ERROR));
  gfx::Region region;
  if (!RegionOfHandle(hrgn, &region)) return Fail(PMERR_INV_HRGN, LONG(RGN_ERROR));
  *prclBound = region.Extents().ToRect();
  return Complexity(region);
}

LONG GpiPtInRegion(HPS hps, HRGN hrgn, PPOINTL pptlPoint) {
  if (!ValidPS(hps)) return Fail(PMERR_INV_HPS, LONG(PRGN_ERROR));
  if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, LONG(PRGN_ERROR));
  gfx::Region region;
  if (!RegionOfHandle(hrgn, &region)) return Fail(PMERR_INV_HRGN, LONG(PRGN_ERROR));
  return region.Contains(pptlPoint->x, pptlPoint->y) ? PRGN_INSIDE : PRGN_OUTSIDE;
}

// Takes its copy of the region before entering the presentation space, so gMutex is not held while
// painting, and a bad region handle is reported ahead of a bad HPS.
LONG GpiPaintRegion(HPS hps, HRGN hrgn) {
  gfx::Region region;
  if (!RegionOfHandle(hrgn, &region)) return Fail(PMERR_INV_HRGN, LONG(GPI_ERROR));
  return WithPS(hps, LONG(GPI_ERROR), [&](PresSpace& ps) -> LONG {
    auto pen = ps.ForegroundPen(ps.color, ps.mix);
    if (!pen) return Fail(PMERR_INV_COLOR_ATTR, LONG(GPI_ERROR));
    gfx::Painter painter(ps.surface, ps.Clip());
    for (const gfx::Box& b : region.Boxes())
      painter.FillBox(ps.DeviceBox(b.ToRect()), *pen);
    return LONG(GPI_OK);
  });
}

}  // extern "C"
