// The shape of GpiBox: a box of pels with both corners included, its corners optionally cut by
// quarter ellipses. Fill and outline come from the same row extents, so the outline never
// leaves the filled shape and the pels outside the rounded corners are never touched.
#pragma once

#include <cstdint>

#include "gpi/raster.h"

namespace pm::gfx {

class BoxShape {
 public:
  // Corners (x0, y0) and (x1, y1) in device pels, in any order; hAxis and vAxis are the full
  // axes of the rounding ellipse (0 for square corners), limited to the box's own size.
  BoxShape(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t hAxis, int64_t vAxis);

  // The pels of row y inside the shape, both ends included (bottom <= y <= top).
  int64_t Left(int64_t y) const { return left_ + Cut(y); }
  int64_t Right(int64_t y) const { return right_ - Cut(y); }

  void Fill(Painter& painter, const Pen& pen) const;
  // The boundary, walked once round from the bottom-left corner anticlockwise, the pattern
  // continuing along it.
  void Outline(Painter& painter, const Pen& pen, const LineStyle& style) const;

 private:
  int64_t Cut(int64_t y) const;

  int64_t left_, bottom_, right_, top_;
  double a_ = 0, b_ = 0;  // semi-axes of the rounding; 0 for square corners
};

}  // namespace pm::gfx
