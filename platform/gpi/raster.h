// The raster engine: draws pels, spans, lines, boxes and 1-bit masks on a surface, clipped to a
// region, with PM's mixes and line patterns. Every primitive touches each pel at most once, so
// an exclusive-or primitive drawn twice restores the surface exactly. A Painter holds the
// surface's drawing lock for its lifetime: keep it short, and call no user or window-manager
// code while one exists.
#pragma once

#include <cstdint>
#include <vector>

#include "gpi/framebuffer.h"
#include "gpi/line_style.h"
#include "gpi/mix.h"
#include "gpi/region.h"
#include "gpi/surface.h"

namespace pm::gfx {

class Painter {
 public:
  // `clip` is in device coordinates; pels outside the surface are never touched, whatever the
  // clip says. Counts one damage of the surface when it is done, if it drew anything.
  Painter(const Surface& surface, const Region& clip);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  const Surface& Canvas() const { return surface_; }
  // The clip, limited to the surface.
  const Region& Clip() const { return clip_; }

  void FillBox(const Box& box, const Pen& pen);
  void FillRegion(const Region& region, const Pen& pen);
  // Pels x0 <= x < x1 of row y.
  void FillSpan(int32_t y, int32_t x0, int32_t x1, const Pen& pen);
  void SetPel(int32_t x, int32_t y, const Pen& pen);

  // Pels of row y from xFrom to xTo (both included, walked in that order) as part of a
  // patterned figure; `step` is the pattern position of the first pel and is advanced past the
  // run. Only the part inside the clip costs time.
  void StyledRun(int32_t y, int32_t xFrom, int32_t xTo, const Pen& pen, const LineStyle& style,
                 uint64_t& step);
  // A one-pel-wide line from (x0, y0) to (x1, y1), both ends included unless `skipFirst` (for a
  // line that continues the previous one, whose end pel is drawn already). Coordinates must lie
  // within 2^29 of the origin.
  void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool skipFirst, const Pen& pen,
            const LineStyle& style, uint64_t& step);
  // A 1-bit mask, rows top first, most significant bit first; its top-left pel lands on device
  // (x, yTop). Set bits are drawn with the pen.
  void Mask(int32_t x, int32_t yTop, int32_t width, int32_t rows, const uint8_t* bits,
            int32_t pitch, const Pen& pen);

  // Calls fn(part) for every part of `box` inside the clip: for primitives written elsewhere,
  // which call MarkChanged() when they drew.
  template <class F>
  void ForEachClipped(const Box& box, F&& fn) const {
    for (const Box& c : boxes_) {
      Box part = Intersection(c, box);
      if (!part.Empty()) fn(part);
    }
  }
  void MarkChanged() { changed_ = true; }
  bool Changed() const { return changed_; }

 private:
  void ApplyPel(int32_t x, int32_t y, const Pen& pen);

  Surface surface_;
  Region clip_;
  std::vector<Box> boxes_;
  Box extents_;
  DrawLock lock_;
  bool changed_ = false;
};

// The pel at device (x, y); false when it is outside the surface.
bool ReadPel(const Surface& surface, int32_t x, int32_t y, uint32_t* rgb);

}  // namespace pm::gfx
