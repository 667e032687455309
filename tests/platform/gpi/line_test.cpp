// Lines: their pels, their patterns, and the pattern's continuity along a polyline.
#include <set>
#include <string>

#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

// Tests draw in white on black paper, so an exclusive-or draws a pel the first time and wipes it
// the second. The origin is the screen's corner, so line and pel coordinates agree.
class LineTest : public GpiTest {
 protected:
  static constexpr uint32_t kPaper = 0x000000;

  void SetUp() override {
    GpiTest::SetUp();
    Fill(kPaper);
    hps = MakePS(RECTL{0, 0, 400, 300});
    ASSERT_TRUE(GpiSetColor(hps, CLR_WHITE));
  }

  // The pattern a horizontal line of `length` pels from (0, y) shows.
  std::string Horizontal(LONG type, int32_t y, int32_t length) {
    EXPECT_TRUE(GpiSetLineType(hps, type));
    // Both ends of a line are drawn, so the end point is at length - 1.
    POINTL a{0, y}, b{length - 1, y};
    GpiMove(hps, &a);
    EXPECT_EQ(GpiLine(hps, &b), GPI_OK);
    std::string s;
    // Two pels past the end are read as well, so a line that runs too far shows up; a length of 12
    // gives 14 characters.
    for (int32_t x = 0; x < length + 2; ++x) s += Pel(x, y) != kPaper ? '#' : '.';
    return s;
  }

  HPS hps = NULLHANDLE;
};

TEST_F(LineTest, SolidLinesIncludeBothEndsAndInvisibleOnesDrawNothing) {
  EXPECT_EQ(Horizontal(LINETYPE_SOLID, 10, 12), "############..");
  EXPECT_EQ(Horizontal(LINETYPE_DEFAULT, 12, 5), "#####..");
  EXPECT_EQ(Horizontal(LINETYPE_ALTERNATE, 14, 8), "#.#.#.#...");
  // The count is taken just before the invisible line, so that the earlier lines don't matter.
  uint64_t damage = gfx::DamageCount();
  EXPECT_EQ(Horizontal(LINETYPE_INVISIBLE, 16, 8), "..........");
  EXPECT_EQ(gfx::DamageCount(), damage) << "a line that drew nothing counted as damage";
}

TEST_F(LineTest, EachPatternIsPeriodicAndDistinctFromTheOthers) {
  std::set<std::string> seen;
  int32_t y = 20;
  for (LONG type : {LINETYPE_DOT, LINETYPE_SHORTDASH, LINETYPE_DASHDOT, LINETYPE_DOUBLEDOT,
                    LINETYPE_LONGDASH, LINETYPE_DASHDOUBLEDOT, LINETYPE_ALTERNATE}) {
    SCOPED_TRACE(type);
    // Each type gets its own row, two further up, so no pattern is drawn over another. The two
    // pels past the end are cut off.
    std::string s = Horizontal(type, y += 2, 96).substr(0, 96);
    EXPECT_EQ(s[0], '#') << "a pattern starts with a drawn pel";
    EXPECT_NE(s.find('.'), std::string::npos);
    size_t period = 1;
    // The period is the smallest shift at which the string matches itself: "####....####...."
    // fails at 4 and matches at 8.
    while (period < s.size() && s.compare(period, s.size() - period, s, 0, s.size() - period))
      ++period;
    EXPECT_LE(period, 24u) << s;
    EXPECT_TRUE(seen.insert(s).second) << "two line types look alike: " << s;
  }
  // Short dashes: equal runs, longer than a dot.
  EXPECT_EQ(Horizontal(LINETYPE_SHORTDASH, 60, 16).substr(0, 16), "####....####....");
}

TEST_F(LineTest, APolylineContinuesItsPatternAndDrawsEachJointOnce) {
  // Two lines joined at x = 11, a dot of the pattern, look exactly like one line, even with an
  // exclusive-or that would wipe a pel drawn twice.
  std::string whole = Horizontal(LINETYPE_DASHDOT, 30, 40);
  ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
  ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_DASHDOT));
  POINTL a{0, 32}, joint{11, 32}, b{39, 32};
  GpiMove(hps, &a);
  ASSERT_EQ(GpiLine(hps, &joint), GPI_OK);
  ASSERT_EQ(GpiLine(hps, &b), GPI_OK);
  std::string joined;
  // 42 pels are read to match the 40 of the line and the two extra ones in the string from
  // Horizontal.
  for (int32_t x = 0; x < 42; ++x) joined += Pel(x, 32) != kPaper ? '#' : '.';
  EXPECT_EQ(joined, whole);
  // A move starts a new figure: the pattern starts again.
  POINTL c{100, 34}, d{139, 34};
  // The line from 100 to 139 has 40 pels like the first, so the strings can be compared directly.
  GpiMove(hps, &c);
  ASSERT_EQ(GpiLine(hps, &d), GPI_OK);
  std::string again;
  for (int32_t x = 100; x < 142; ++x) again += Pel(x, 34) != kPaper ? '#' : '.';
  EXPECT_EQ(again, whole);
}

TEST_F(LineTest, ASlopedLineHasOnePelPerStepOfItsLongerAxis) {
  POINTL a{10, 10}, b{40, 21};
  GpiMove(hps, &a);
  ASSERT_EQ(GpiLine(hps, &b), GPI_OK);
  int32_t lastY = 10;
  // The line spans 30 columns and 11 rows, so x is the longer axis: each of the 31 columns holds
  // one pel, at the height of the column before or one above it.
  for (int32_t x = 10; x <= 40; ++x) {
    int count = 0, y = -1;
    for (int32_t row = 0; row < 40; ++row)
      if (Pel(x, row) != kPaper) {
        ++count;
        y = row;
      }
    ASSERT_EQ(count, 1) << "column " << x;
    EXPECT_TRUE(y == lastY || y == lastY + 1) << "column " << x;
    lastY = y;
  }
  EXPECT_EQ(Pel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(Pel(40, 21), 0xFFFFFFu);
  // A line leaves the current position at its end point, which is how the next one joins on.
  POINTL cp{};
  GpiQueryCurrentPosition(hps, &cp);
  EXPECT_EQ(cp.x, 40);
  EXPECT_EQ(cp.y, 21);
}

TEST_F(LineTest, ALineFarBeyondTheScreenDrawsItsVisiblePart) {
  POINTL a{-100000000, 50}, b{100000000, 50};
  GpiMove(hps, &a);
  ASSERT_EQ(GpiLine(hps, &b), GPI_OK);
  // The area searched reaches to x = 500, beyond the presentation space's edge at 400, so drawing
  // outside the clip would be noticed.
  EXPECT_EQ(Ink(gfx::Box{0, 0, 500, 100}, kPaper), (gfx::Box{0, 50, 400, 51}));
  // 1 << 27 is 134217728 and is refused as a coordinate, while the 100000000 used above is still
  // accepted.
  POINTL outside{LONG(1) << 27, 0};
  EXPECT_EQ(GpiLine(hps, &outside), GPI_ERROR);
  EXPECT_EQ(LastError(), PMERR_INV_COORDINATE);
  EXPECT_FALSE(GpiSetLineType(hps, 10));
  EXPECT_EQ(LastError(), PMERR_INV_LINE_TYPE_ATTR);
}

}  // namespace
}  // namespace pm
