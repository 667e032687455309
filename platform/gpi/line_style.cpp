#include "gpi/line_style.h"

#include <initializer_list>

namespace pm::gfx {
namespace {

struct Pattern {
  uint64_t bits = 0;
  uint32_t period = 0;
};

// A pattern from alternating run lengths, starting with a drawn run.
Pattern Runs(std::initializer_list<uint32_t> runs) {
  Pattern p;
  bool on = true;
  for (uint32_t n : runs) {
    for (uint32_t i = 0; i < n; ++i, ++p.period)
      if (on) p.bits |= uint64_t(1) << p.period;
    on = !on;
  }
  return p;
}

// The patterns of our display, close to those of PM's screen drivers: dots and dashes that stay
// clearly apart from one another at 96 dpi.
Pattern PatternOf(int32_t lineType) {
  switch (lineType) {
    case 1:
      return Runs({1, 2});  // LINETYPE_DOT
    case 2:
      return Runs({4, 4});  // LINETYPE_SHORTDASH
    case 3:
      return Runs({8, 3, 1, 3});  // LINETYPE_DASHDOT
    case 4:
      return Runs({1, 2, 1, 5});  // LINETYPE_DOUBLEDOT
    case 5:
      return Runs({10, 4});  // LINETYPE_LONGDASH
    case 6:
      return Runs({8, 3, 1, 2, 1, 3});  // LINETYPE_DASHDOUBLEDOT
    case 8:
      return {0, 1};  // LINETYPE_INVISIBLE
    case 9:
      return Runs({1, 1});  // LINETYPE_ALTERNATE
    default:
      return {1, 1};  // LINETYPE_DEFAULT, LINETYPE_SOLID
  }
}

}  // namespace

LineStyle::LineStyle(int32_t lineType) {
  Pattern p = PatternOf(lineType);
  bits_ = p.bits;
  period_ = p.period;
}

}  // namespace pm::gfx
