#include "gpi/box_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pm::gfx {

BoxShape::BoxShape(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t hAxis, int64_t vAxis)
    : left_(std::min(x0, x1)),
      bottom_(std::min(y0, y1)),
      right_(std::max(x0, x1)),
      top_(std::max(y0, y1)) {
  if (hAxis > 0 && vAxis > 0) {
    a_ = double(std::min(hAxis, right_ - left_ + 1)) / 2;
    b_ = double(std::min(vAxis, top_ - bottom_ + 1)) / 2;
  }
}

int64_t BoxShape::Cut(int64_t y) const {
  if (a_ == 0) return 0;
  // Distance of the row's centre from the nearer horizontal edge of the box.
  double d = std::min(double(y - bottom_) + 0.5, double(top_ + 1 - y) - 0.5);
  if (d >= b_) return 0;
  double dy = (b_ - d) / b_;
  double inset = a_ - a_ * std::sqrt(std::max(0.0, 1 - dy * dy));
  // A pel belongs to the shape when its centre is inside the ellipse.
  int64_t cut = int64_t(std::ceil(inset - 0.5));
  return std::clamp<int64_t>(cut, 0, (right_ - left_) / 2);
}

void BoxShape::Fill(Painter& painter, const Pen& pen) const {
  Box e = painter.Clip().Extents();
  int64_t from = std::max<int64_t>(bottom_, e.y1), to = std::min<int64_t>(top_, int64_t(e.y2) - 1);
  for (int64_t y = from; y <= to; ++y) {
    int64_t l = std::max<int64_t>(Left(y), e.x1);
    int64_t r = std::min<int64_t>(Right(y), int64_t(e.x2) - 1);
    if (l <= r) painter.FillSpan(int32_t(y), int32_t(l), int32_t(r + 1), pen);
  }
}

void BoxShape::Outline(Painter& painter, const Pen& pen, const LineStyle& style) const {
  Box e = painter.Clip().Extents();
  uint64_t step = 0;
  auto run = [&](int64_t y, int64_t from, int64_t to) {
    painter.StyledRun(int32_t(y), int32_t(from), int32_t(to), pen, style, step);
  };
  if (top_ == bottom_) {
    run(bottom_, Left(bottom_), Right(bottom_));
    return;
  }
  if (right_ == left_) {
    for (int64_t y = bottom_; y <= top_; ++y) run(y, left_, left_);
    return;
  }

  // Rows whose neighbours are not cut either have exactly one boundary pel on each side; where
  // they are outside the clip they are skipped in bulk, one pattern step a row, so that a tall
  // box costs no more than its visible part.
  int64_t straightFrom = bottom_ + int64_t(std::ceil(b_ + 0.5));
  int64_t straightTo = top_ - int64_t(std::ceil(b_ + 0.5));
  auto skipStraight = [&](int64_t& y, int64_t dir) {
    bool visible = y >= e.y1 && y < e.y2;
    if (visible || y < straightFrom || y > straightTo) return false;
    int64_t until;
    if (dir > 0)
      until = y < e.y1 ? std::min(straightTo, int64_t(e.y1) - 1) : straightTo;
    else
      until = y >= e.y2 ? std::max(straightFrom, int64_t(e.y2)) : straightFrom;
    step += uint64_t(std::llabs(until - y) + 1);
    y = until + dir;
    return true;
  };
  // The right side's pels of row y: from where the narrower neighbour row ends out to Right(y).
  auto rightRunStart = [&](int64_t y) {
    return std::min(Right(y), std::min(Right(y - 1), Right(y + 1)) + 1);
  };

  run(bottom_, Left(bottom_), Right(bottom_));
  for (int64_t y = bottom_ + 1; y < top_;) {
    if (skipStraight(y, 1)) continue;
    int64_t r = Right(y), start = rightRunStart(y);
    // Below the middle the shape widens going up, so the run is walked outward; above, inward.
    if (Right(y + 1) >= Right(y - 1))
      run(y, start, r);
    else
      run(y, r, start);
    ++y;
  }
  run(top_, Right(top_), Left(top_));
  for (int64_t y = top_ - 1; y > bottom_;) {
    if (skipStraight(y, -1)) continue;
    int64_t l = Left(y);
    // Mirroring the right side; the shape is symmetric, so the two runs never meet.
    int64_t end = std::max(l, std::max(Left(y - 1), Left(y + 1)) - 1);
    if (Left(y + 1) >= Left(y - 1))
      run(y, end, l);
    else
      run(y, l, end);
    --y;
  }
}

}  // namespace pm::gfx
