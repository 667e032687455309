// The places of dialogs as the profile stores them: reading them back, and what of a stored
// place is used.
#include "place_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace zoravent {
namespace {

void ExpectPlace(const Place& p, LONG x, LONG y, LONG cx, LONG cy) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.cx, cx);
  EXPECT_EQ(p.cy, cy);
}

TEST(LocParse, ReadsFourDecimalFieldsCutAtCommas) {
  struct Case {
    const char* text;
    LONG x, y, cx, cy;
  } cases[] = {
      {"10,20,300,200", 10, 20, 300, 200},
      {"10,20", 10, 20, 0, 0},
      {"", 0, 0, 0, 0},
      {" -5, +7,30x,40,99,100", -5, 7, 30, 40},
      {"1,,3", 1, 0, 3, 0},
      {"abc,12", 0, 12, 0, 0},
      {"99999999999999999999,-99999999999999999999,0,0", std::numeric_limits<LONG>::max(),
       std::numeric_limits<LONG>::min(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectPlace(LocParse(c.text), c.x, c.y, c.cx, c.cy);
  }
  ExpectPlace(LocParse(nullptr), 0, 0, 0, 0);
}

TEST(UsablePlace, KeepsWhatCanBeUsedAndTakesTheDefaultForTheRest) {
  const Place fallback{400, 300, 200, 100};
  constexpr LONG kScreenCx = 1024, kScreenCy = 768, kTitle = 20;
  struct Case {
    const char* what;
    Place stored;
    LONG x, y, cx, cy;
  } cases[] = {
      {"a place on the screen", {10, 20, 300, 150}, 10, 20, 300, 150},
      {"partly off the screen, title bar reachable", {-250, 700, 300, 60}, -250, 700, 300, 60},
      {"two fields: no size", {10, 20, 0, 0}, 10, 20, 200, 100},
      {"a size too small for the title bar", {10, 20, 5, 5}, 10, 20, 200, 100},
      {"negative size", {10, 20, -300, -150}, 10, 20, 200, 100},
      {"beyond the right edge", {1024, 20, 300, 150}, 350, 275, 300, 150},
      {"beyond the left edge", {-300, 20, 300, 150}, 350, 275, 300, 150},
      {"below the screen", {10, -150, 300, 150}, 350, 275, 300, 150},
      {"title bar above the screen", {10, 760, 300, 150}, 350, 275, 300, 150},
      {"nothing usable", {5000, 5000, 0, 0}, 400, 300, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPlace(UsablePlace(c.stored, fallback, kScreenCx, kScreenCy, kTitle), c.x, c.y, c.cx,
                c.cy);
  }
}

}  // namespace
}  // namespace zoravent
