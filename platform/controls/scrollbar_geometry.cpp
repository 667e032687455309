/*
 * Lays out a bar from its size, range and position, then answers hit tests and turns drag offsets
 * back into positions. MakeScrollGeometry fills the rectangles that the ScrollGeometry methods
 * read, and PositionForOffset reverses its thumb placement over the same travel. Since y grows
 * upwards in PM, a vertical bar starts at yTop and its offsets run downwards.
 */
#include "controls/scrollbar_geometry.h"

#include <algorithm>
#include <cstdint>

namespace pm::controls {
namespace {

// A thumb sized by its share of the range is never shorter than this, so it can be grabbed.
constexpr LONG kMinThumb = 8;

bool Inside(const RECTL& r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// With shaft 100, visible 10 and total 50 the thumb is 20 pels; with visible 1 the share of 2 is
// raised to 8. A thumb that fills the shaft leaves no travel.
LONG ThumbLength(LONG shaft, LONG arrow, const ScrollRange& range) {
  if (range.total > 0 && range.visible > 0) {
    if (range.visible >= range.total) return shaft;
    LONG share = LONG(int64_t(shaft) * range.visible / range.total);
    return std::min(shaft, std::max(share, kMinThumb));
  }
  return std::min(shaft, arrow);  // the default thumb is square
}

}  // namespace

ScrollPart ScrollGeometry::PartAt(POINTL p) const {
  if (Inside(lineUp, p)) return ScrollPart::kLineUp;
  if (Inside(lineDown, p)) return ScrollPart::kLineDown;
  if (!Inside(shaft, p) || !HasThumb()) return ScrollPart::kNone;
  if (Inside(thumb, p)) return ScrollPart::kThumb;
  // yTop is the first row outside the thumb, hence >= here.
  bool before = vertical ? p.y >= thumb.yTop : p.x < thumb.xLeft;
  return before ? ScrollPart::kPageUp : ScrollPart::kPageDown;
}

LONG ScrollGeometry::Along(POINTL p) const {
  return vertical ? shaft.yTop - p.y : p.x - shaft.xLeft;
}

LONG ScrollGeometry::ThumbOffset() const {
  return vertical ? shaft.yTop - thumb.yTop : thumb.xLeft - shaft.xLeft;
}

ScrollGeometry MakeScrollGeometry(LONG cx, LONG cy, bool vertical, const ScrollRange& range,
                                  SHORT thumbPos) {
  ScrollGeometry g;
  g.vertical = vertical;
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  LONG length = vertical ? cy : cx;
  LONG breadth = vertical ? cx : cy;
  // The arrows are square, and share a bar too short for two squares.
  LONG arrow = std::min(breadth, length / 2);
  LONG shaft = length - 2 * arrow;
  if (vertical) {
    g.lineUp = {0, cy - arrow, cx, cy};
    g.lineDown = {0, 0, cx, arrow};
    g.shaft = {0, arrow, cx, cy - arrow};
  } else {
    g.lineUp = {0, 0, arrow, cy};
    g.lineDown = {cx - arrow, 0, cx, cy};
    g.shaft = {arrow, 0, cx - arrow, cy};
  }
  // An empty range must stop here, or the division below would be by zero; the thumb then stays
  // empty.
  if (range.Empty() || shaft <= 0) return g;
  LONG thumb = ThumbLength(shaft, arrow, range);
  g.travel = shaft - thumb;
  SHORT pos = std::clamp(thumbPos, range.first, range.last);
  // Adding half the divisor rounds to the nearest pel: travel 80, range 0 to 100 and position 33
  // give 5380 / 200 = 26.
  LONG offset = LONG((int64_t(g.travel) * (pos - range.first) * 2 + (range.last - range.first)) /
                     (2 * int64_t(range.last - range.first)));
  if (vertical) {
    LONG top = g.shaft.yTop - offset;
    g.thumb = {0, top - thumb, cx, top};
  } else {
    LONG left = g.shaft.xLeft + offset;
    g.thumb = {left, 0, left + thumb, cy};
  }
  return g;
}

SHORT PositionForOffset(const ScrollRange& range, LONG offset, LONG travel) {
  // Travel is zero when the thumb fills the shaft, and it is the divisor below. Offset 26 of
  // travel 80 over 0 to 100 gives 5280 / 160 = 33.
  if (range.Empty() || travel <= 0) return range.first;
  offset = std::clamp<LONG>(offset, 0, travel);
  int64_t span = int64_t(range.last) - range.first;
  int64_t pos = range.first + (int64_t(offset) * span * 2 + travel) / (2 * int64_t(travel));
  return SHORT(std::clamp<int64_t>(pos, range.first, range.last));
}

}  // namespace pm::controls
