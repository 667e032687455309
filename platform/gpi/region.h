// Regions of device pels, for clipping and for the window manager's visible regions: sets of
// rectangles kept by pixman, never by hand-written arithmetic. Coordinates are PM's device
// coordinates (x to the right, y upward, origin at the bottom-left pel of the screen); a box
// covers x1 <= x < x2, y1 <= y < y2, exactly as a RECTL covers xLeft..xRight, yBottom..yTop.
#pragma once

#include <pm/pmtypes.h>

#include <cstdint>
#include <vector>

struct pixman_region32;

namespace pm::gfx {

struct Box {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  static Box FromRect(const RECTL& r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }
  RECTL ToRect() const { return {x1, y1, x2, y2}; }
  bool Empty() const { return x2 <= x1 || y2 <= y1; }
  bool operator==(const Box&) const = default;
};

// The overlap of two boxes; empty when they do not meet.
Box Intersection(const Box& a, const Box& b);

class Region {
 public:
  Region();
  explicit Region(const Box& box);
  static Region FromRect(const RECTL& rect) { return Region(Box::FromRect(rect)); }
  Region(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region();

  bool Empty() const;
  // The smallest box around the region; an empty box for an empty region.
  Box Extents() const;
  bool Contains(int32_t x, int32_t y) const;
  // True when every pel of the box is in the region.
  bool ContainsBox(const Box& box) const;
  // The disjoint boxes of the region, in pixman's band order (by y1, then x1).
  std::vector<Box> Boxes() const;
  size_t BoxCount() const;

  Region& Union(const Region& other);
  Region& Union(const Box& box);
  Region& Intersect(const Region& other);
  Region& Intersect(const Box& box);
  Region& Subtract(const Region& other);
  Region& Subtract(const Box& box);
  Region& Translate(int32_t dx, int32_t dy);
  void Clear();

  bool operator==(const Region& other) const;

  // For code that hands the region to pixman itself.
  pixman_region32* Native() { return reinterpret_cast<pixman_region32*>(storage_); }
  const pixman_region32* Native() const {
    return reinterpret_cast<const pixman_region32*>(storage_);
  }

 private:
  alignas(8) unsigned char storage_[24];
};

}  // namespace pm::gfx
