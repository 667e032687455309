// The line types of PM (LINETYPE_ values) as on/off patterns of pels along a line. The pattern
// advances one step per pel of the figure, so a dashed figure looks the same however it is
// clipped, and drawing it twice with an exclusive-or restores every pel.
#pragma once

#include <cstdint>

namespace pm::gfx {

class LineStyle {
 public:
  // A LINETYPE_ value; an unknown one gives a solid line (callers validate with Valid()).
  explicit LineStyle(int32_t lineType);
  static constexpr bool Valid(int32_t lineType) { return lineType >= 0 && lineType <= 9; }

  bool On(uint64_t step) const { return (bits_ >> (step % period_)) & 1u; }
  bool Invisible() const { return bits_ == 0; }
  uint32_t Period() const { return period_; }

 private:
  uint64_t bits_;  // bit i: pel i of the pattern is drawn
  uint32_t period_;
};

}  // namespace pm::gfx
