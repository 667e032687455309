// Where the parts of a scroll bar lie: the two arrows at its ends, the shaft between them and
// the thumb in the shaft, whose place stands for the position within the range. Pure
// arithmetic, so that it can be checked without a window.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

enum class ScrollPart : uint8_t { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

// The range, the position and the thumb size as SBM_ messages set them.
struct ScrollRange {
  SHORT first = 0;
  SHORT last = 0;
  SHORT pos = 0;
  SHORT visible = 0;  // with total: the thumb's share of the shaft; 0 for the default thumb
  SHORT total = 0;
  // A bar whose range holds one position has nothing to scroll.
  bool Empty() const { return last <= first; }
};

struct ScrollGeometry {
  bool vertical = true;
  RECTL lineUp{};    // the arrow at the top (vertical) or at the left
  RECTL lineDown{};  // at the bottom or at the right
  RECTL shaft{};
  RECTL thumb{};    // empty when there is no thumb
  LONG travel = 0;  // how far the thumb moves from the first position to the last

  bool HasThumb() const { return thumb.xRight > thumb.xLeft && thumb.yTop > thumb.yBottom; }
  ScrollPart PartAt(POINTL p) const;
  // How far along the shaft a point lies, from the shaft's start (its top, or its left).
  LONG Along(POINTL p) const;
  // How far the thumb's leading edge lies from the shaft's start.
  LONG ThumbOffset() const;
};

// The parts of a scroll bar of cx by cy pels with the thumb at position `thumbPos`.
ScrollGeometry MakeScrollGeometry(LONG cx, LONG cy, bool vertical, const ScrollRange& range,
                                  SHORT thumbPos);

// The position for the thumb's leading edge at `offset` pels from the shaft's start, rounded to
// the nearest and kept in the range.
SHORT PositionForOffset(const ScrollRange& range, LONG offset, LONG travel);

}  // namespace pm::controls
