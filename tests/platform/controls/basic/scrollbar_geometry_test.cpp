// Where a scroll bar's parts lie for its size, range, position and thumb size, and which
// position a dragged thumb stands for.
#include <gtest/gtest.h>

#include "controls/scrollbar_geometry.h"

namespace pm::controls {
namespace {

// The order is left, bottom, right, top. The y axis points up, so the line-up arrow of a vertical
// bar has the larger y values.
void ExpectRect(const RECTL& r, LONG x0, LONG y0, LONG x1, LONG y1) {
  EXPECT_EQ(r.xLeft, x0);
  EXPECT_EQ(r.yBottom, y0);
  EXPECT_EQ(r.xRight, x1);
  EXPECT_EQ(r.yTop, y1);
}

TEST(ScrollBarGeometry, TheThumbStandsForThePositionBetweenTheArrows) {
  ScrollRange range{0, 100, 0};
  ScrollGeometry g = MakeScrollGeometry(20, 200, true, range, 0);
  ExpectRect(g.lineUp, 0, 180, 20, 200);
  ExpectRect(g.lineDown, 0, 0, 20, 20);
  ExpectRect(g.shaft, 0, 20, 20, 180);
  ExpectRect(g.thumb, 0, 160, 20, 180);  // the first position at the top, square by default
  EXPECT_EQ(g.travel, 140);
  ExpectRect(MakeScrollGeometry(20, 200, true, range, 100).thumb, 0, 20, 20, 40);
  // Arrows of 20 leave a shaft of 160, and a thumb of 20 leaves 140 to travel. Position 50 of 100
  // is 70 down from the top, so the bottom of the thumb is at 160 - 70 = 90.
  ExpectRect(MakeScrollGeometry(20, 200, true, range, 50).thumb, 0, 90, 20, 110);
  SCOPED_TRACE("beyond the range: at its end");
  ExpectRect(MakeScrollGeometry(20, 200, true, range, 500).thumb, 0, 20, 20, 40);

  // On a horizontal bar lineUp is the left arrow, and the thickness of 16 sets the size of arrows
  // and thumb.
  ScrollGeometry h = MakeScrollGeometry(300, 16, false, range, 0);
  ExpectRect(h.lineUp, 0, 0, 16, 16);
  ExpectRect(h.lineDown, 284, 0, 300, 16);
  ExpectRect(h.thumb, 16, 0, 32, 16);
}

TEST(ScrollBarGeometry, TheThumbSizeIsItsShareOfTheTotal) {
  struct Case {
    SHORT visible, total;
    LONG length;
  };
  // A shaft of 160 pels.
  for (const Case& c : {Case{10, 100, 16}, Case{1, 1000, 8}, Case{50, 100, 80}, Case{100, 100, 160},
                        Case{0, 0, 20}}) {
    SCOPED_TRACE(testing::Message() << c.visible << "/" << c.total);
    ScrollGeometry g = MakeScrollGeometry(20, 200, true, {0, 100, 0, c.visible, c.total}, 0);
    EXPECT_EQ(g.thumb.yTop - g.thumb.yBottom, c.length);
    EXPECT_EQ(g.travel, 160 - c.length);
  }
}

TEST(ScrollBarGeometry, PartsUnderThePointer) {
  // At position 50 the thumb spans 90 to 110, with a page area on either side.
  ScrollGeometry g = MakeScrollGeometry(20, 200, true, {0, 100, 50}, 50);
  EXPECT_EQ(g.PartAt({10, 190}), ScrollPart::kLineUp);
  EXPECT_EQ(g.PartAt({10, 5}), ScrollPart::kLineDown);
  EXPECT_EQ(g.PartAt({10, 150}), ScrollPart::kPageUp);
  EXPECT_EQ(g.PartAt({10, 100}), ScrollPart::kThumb);
  EXPECT_EQ(g.PartAt({10, 50}), ScrollPart::kPageDown);
  EXPECT_EQ(g.PartAt({30, 100}), ScrollPart::kNone);

  ScrollGeometry empty = MakeScrollGeometry(20, 200, true, {5, 5, 5}, 5);
  EXPECT_FALSE(empty.HasThumb()) << "a range of one position has nothing to scroll";
  EXPECT_EQ(empty.PartAt({10, 100}), ScrollPart::kNone);
  // Two arrows of 15 use up the 30 pels, so no shaft is left for a thumb.
  ScrollGeometry stubby = MakeScrollGeometry(20, 30, true, {0, 10, 0}, 0);
  EXPECT_EQ(stubby.lineUp.yBottom, 15) << "short bars share their length between the arrows";
  EXPECT_FALSE(stubby.HasThumb());
}

TEST(ScrollBarGeometry, ADraggedThumbStandsForTheNearestPosition) {
  ScrollRange range{0, 100, 0};
  EXPECT_EQ(PositionForOffset(range, 70, 140), 50);
  // 1 * 100 / 140 is about 0.7 and is rounded to 1, not cut to 0.
  EXPECT_EQ(PositionForOffset(range, 1, 140), 1);
  EXPECT_EQ(PositionForOffset(range, -5, 140), 0);
  EXPECT_EQ(PositionForOffset(range, 1000, 140), 100);
  EXPECT_EQ(PositionForOffset({-50, 50, 0}, 70, 140), 0);
  EXPECT_EQ(PositionForOffset(range, 10, 0), 0) << "a thumb that cannot move";
}

}  // namespace
}  // namespace pm::controls
