/*
 * Draws boxes, regions, spans, single pels, patterned lines and 1-bit masks, combining the pen's
 * colour with the pels already there. The Painter's constructor cuts the clip to the surface and
 * caches its boxes and extents; the primitives rely on these for their bounds, as the writes
 * themselves check none. Solid fills choose a row function once by mix and run it over clipped
 * rows, while patterned lines decide pel by pel. Drawing sets changed_, which tells the destructor
 * whether to count damage.
 */
#include "gpi/raster.h"

#include <algorithm>
#include <cstdlib>

namespace pm::gfx {
namespace {

using RowFn = void (*)(uint32_t* p, int32_t n, int32_t stepBy, uint32_t src);

template <int M>
void MixRow(uint32_t* p, int32_t n, int32_t stepBy, uint32_t src) {
  for (int32_t i = 0; i < n; i += stepBy) p[i] = ApplyMix(M, p[i], src);
}

// Null means that nothing is to be drawn: a mix without a case here ends there, and the fill
// methods return on it before touching a pel.
RowFn RowFor(int32_t mix) {
  switch (mix) {
    case kMixOr:
      return MixRow<kMixOr>;
    case kMixOverpaint:
      return MixRow<kMixOverpaint>;
    case kMixXor:
      return MixRow<kMixXor>;
    case kMixAnd:
      return MixRow<kMixAnd>;
    case kMixSubtract:
      return MixRow<kMixSubtract>;
    case kMixMaskSrcNot:
      return MixRow<kMixMaskSrcNot>;
    case kMixZero:
      return MixRow<kMixZero>;
    case kMixNotMergeSrc:
      return MixRow<kMixNotMergeSrc>;
    case kMixNotXorSrc:
      return MixRow<kMixNotXorSrc>;
    case kMixInvert:
      return MixRow<kMixInvert>;
    case kMixMergeSrcNot:
      return MixRow<kMixMergeSrcNot>;
    case kMixNotCopySrc:
      return MixRow<kMixNotCopySrc>;
    case kMixMergeNotSrc:
      return MixRow<kMixMergeNotSrc>;
    case kMixNotMaskSrc:
      return MixRow<kMixNotMaskSrc>;
    case kMixOne:
      return MixRow<kMixOne>;
    default:
      return nullptr;  // leave alone
  }
}

// Skips pels whose device coordinates have an odd sum: (3, 4) is skipped, (4, 4) is drawn. The
// pattern hangs on the surface's origin, not the figure's, so adjoining figures share one
// checkerboard.
bool HalftoneSkips(const Pen& pen, int64_t x, int64_t y) {
  return pen.halftone && ((x + y) & 1);
}

// Draws pels x0 <= x < x1 of row y, already clipped, honouring the halftone.
void DrawRow(const Surface& s, RowFn fn, int32_t y, int32_t x0, int32_t x1, const Pen& pen) {
  // Starting on a drawn pel lets the step of 2 stay on the checkerboard: in row 4, x0 = 3 and x1 =
  // 8 draw pels 4 and 6. A one-pel span can become empty here.
  if (HalftoneSkips(pen, x0, y)) ++x0;
  if (x1 <= x0) return;
  fn(s.Row(y) + x0, x1 - x0, pen.halftone ? 2 : 1, pen.color);
}

}  // namespace

Painter::Painter(const Surface& surface, const Region& clip)
    : surface_(surface), clip_(clip), lock_(surface) {
  // An invalid surface gives an empty clip, which leaves the primitives nothing to draw. boxes_
  // and extents_ are taken after this step because they must match the final clip_.
  clip_.Intersect(surface.Valid() ? Box{0, 0, surface.width, surface.height} : Box{});
  boxes_ = clip_.Boxes();
  extents_ = clip_.Extents();
}

Painter::~Painter() {
  // Members are destroyed after this body, so the damage is counted while lock_ is still held.
  if (changed_) CountDamage(surface_);
}

void Painter::FillBox(const Box& box, const Pen& pen) {
  RowFn fn = RowFor(pen.mix);
  if (!fn || box.Empty()) return;
  ForEachClipped(box, [&](const Box& part) {
    for (int32_t y = part.y1; y < part.y2; ++y) DrawRow(surface_, fn, y, part.x1, part.x2, pen);
    changed_ = true;
  });
}

void Painter::FillRegion(const Region& region, const Pen& pen) {
  RowFn fn = RowFor(pen.mix);
  if (!fn) return;
  Region area(region);
  area.Intersect(clip_);
  for (const Box& b : area.Boxes()) {
    for (int32_t y = b.y1; y < b.y2; ++y) DrawRow(surface_, fn, y, b.x1, b.x2, pen);
    changed_ = true;
  }
}

void Painter::FillSpan(int32_t y, int32_t x0, int32_t x1, const Pen& pen) {
  RowFn fn = RowFor(pen.mix);
  if (!fn || x1 <= x0 || y < extents_.y1 || y >= extents_.y2) return;
  // Boxes come in bands sorted by y; the band of row y is found by its upper edge.
  auto it =
      std::partition_point(boxes_.begin(), boxes_.end(), [y](const Box& b) { return b.y2 <= y; });
  // With bands from y 0 to 10 and 10 to 20, row 10 skips the first, whose y2 is excluded, and the
  // walk ends at the first box that starts above the row.
  for (; it != boxes_.end() && it->y1 <= y; ++it) {
    int32_t a = std::max(x0, it->x1), b = std::min(x1, it->x2);
    if (a < b) {
      DrawRow(surface_, fn, y, a, b, pen);
      changed_ = true;
    }
  }
}

void Painter::ApplyPel(int32_t x, int32_t y, const Pen& pen) {
  uint32_t& p = surface_.At(x, y);
  p = ApplyMix(pen.mix, p, pen.color);
  changed_ = true;
}

void Painter::SetPel(int32_t x, int32_t y, const Pen& pen) {
  if (!pen.Draws() || HalftoneSkips(pen, x, y) || !clip_.Contains(x, y)) return;
  ApplyPel(x, y, pen);
}

void Painter::StyledRun(int32_t y, int32_t xFrom, int32_t xTo, const Pen& pen,
                        const LineStyle& style, uint64_t& step) {
  int32_t dir = xTo >= xFrom ? 1 : -1;
  uint64_t first = step;
  // Advances before any early return, so that a hidden run still uses up its share of the pattern:
  // from 10 to 4 counts 7 pels.
  step += uint64_t(std::llabs(int64_t(xTo) - xFrom)) + 1;
  if (!pen.Draws() || style.Invisible() || y < extents_.y1 || y >= extents_.y2) return;
  // The pattern position of a pel depends on its place in the run alone, not on the clip.
  int32_t lo = std::max(std::min(xFrom, xTo), extents_.x1);
  int32_t hi = std::min(std::max(xFrom, xTo), extents_.x2 - 1);
  for (int32_t x = lo; x <= hi; ++x) {
    uint64_t i = uint64_t(dir > 0 ? int64_t(x) - xFrom : int64_t(xFrom) - x);
    if (!style.On(first + i) || HalftoneSkips(pen, x, y) || !clip_.Contains(x, y)) continue;
    ApplyPel(x, y, pen);
  }
}

void Painter::Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool skipFirst, const Pen& pen,
                   const LineStyle& style, uint64_t& step) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  bool xMajor = adx >= ady;
  int64_t n = std::max(adx, ady);
  int64_t first = skipFirst ? 1 : 0;
  if (n < first) return;
  uint64_t base = step;
  step += uint64_t(n + 1 - first);
  if (!pen.Draws() || style.Invisible() || clip_.Empty()) return;

  // Pel i lies at major coordinate m0 + s * i: only the steps whose major coordinate falls in the
  // clip's extents can draw, so a long line costs no more than its visible part.
  int64_t m0 = xMajor ? x0 : y0;
  int64_t s = xMajor ? (dx > 0) - (dx < 0) : (dy > 0) - (dy < 0);
  int64_t lo = xMajor ? extents_.x1 : extents_.y1;
  int64_t hi = int64_t(xMajor ? extents_.x2 : extents_.y2) - 1;
  int64_t iFrom = first, iTo = n;
  // Solves lo <= m0 + s * i <= hi for i: from x = -100 to 50 with columns 0 to 39 in the extents,
  // i runs from 100 to 139.
  if (s > 0) {
    iFrom = std::max(iFrom, lo - m0);
    iTo = std::min(iTo, hi - m0);
  } else if (s < 0) {
    iFrom = std::max(iFrom, m0 - hi);
    iTo = std::min(iTo, m0 - lo);
  } else if (m0 < lo || m0 > hi) {
    // s is 0 only when both ends coincide, as the major axis is the longer one.
    return;
  }
  int64_t aMinor = xMajor ? ady : adx;
  int64_t minor0 = xMajor ? y0 : x0;
  int64_t sMinor = xMajor ? (dy > 0) - (dy < 0) : (dx > 0) - (dx < 0);
  // Each minor coordinate is computed from i alone, so the loop can start at iFrom without
  // stepping through the hidden part. From (0, 0) to (5, 2), i = 2 gives (8 + 5) / 10 = 1.
  for (int64_t i = iFrom; i <= iTo; ++i) {
    if (!style.On(base + uint64_t(i - first))) continue;
    // The minor coordinate rounded to the nearest pel, as Bresenham's stepping gives it.
    int64_t minor = n ? minor0 + sMinor * ((2 * i * aMinor + n) / (2 * n)) : minor0;
    int64_t x = xMajor ? m0 + s * i : minor;
    int64_t y = xMajor ? minor : m0 + s * i;
    if (x < extents_.x1 || x >= extents_.x2 || y < extents_.y1 || y >= extents_.y2) continue;
    if (HalftoneSkips(pen, x, y) || !clip_.Contains(int32_t(x), int32_t(y))) continue;
    ApplyPel(int32_t(x), int32_t(y), pen);
  }
}

void Painter::Mask(int32_t x, int32_t yTop, int32_t width, int32_t rows, const uint8_t* bits,
                   int32_t pitch, const Pen& pen) {
  if (!pen.Draws() || width <= 0 || rows <= 0 || !bits) return;
  // yTop is the highest row and y grows upward: yTop 9 with 4 rows covers y 6 to 9, and the first
  // row of bits belongs to y 9.
  Box area{x, yTop - rows + 1, x + width, yTop + 1};
  ForEachClipped(area, [&](const Box& part) {
    for (int32_t y = part.y1; y < part.y2; ++y) {
      const uint8_t* row = bits + size_t(yTop - y) * size_t(pitch);
      uint32_t* dst = surface_.Row(y);
      for (int32_t px = part.x1; px < part.x2; ++px) {
        int32_t col = px - x;
        // Column 10 is found in byte 1, shifted right by 5.
        if (!((row[col >> 3] >> (7 - (col & 7))) & 1) || HalftoneSkips(pen, px, y)) continue;
        dst[px] = ApplyMix(pen.mix, dst[px], pen.color);
        changed_ = true;
      }
    }
  });
}

bool ReadPel(const Surface& surface, int32_t x, int32_t y, uint32_t* rgb) {
  if (!surface.Valid() || !surface.Contains(x, y)) return false;
  *rgb = surface.At(x, y) & kRgbMask;
  return true;
}

}  // namespace pm::gfx
