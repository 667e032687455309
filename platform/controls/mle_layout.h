// How the text of a multi-line entry field falls into lines: hard line ends ('\n'), word wrap at
// a width in pels, and tabs that advance to the next multiple of the tab stop. Positions are
// offsets into the text (the field's insertion points). No window, no drawing.
#pragma once

#include <pm/pm.h>

#include <string>
#include <string_view>
#include <vector>

#include "controls/listbox_metrics.h"

namespace pm::controls {

struct MleLine {
  size_t start = 0;
  size_t length = 0;  // characters shown, without the line end
  bool hard = false;  // ends with '\n' (a soft line ends where word wrap broke it)
  LONG width = 0;     // pels
};

class MleLayout {
 public:
  // Lays `text` out; with `wrap`, no line but a single overlong character is wider than `width`.
  void Build(std::string_view text, const TextMetrics& metrics, LONG tabStop, bool wrap,
             LONG width);

  size_t LineCount() const { return lines_.size(); }
  const MleLine& Line(size_t i) const { return lines_[i]; }
  // The line an insertion point is on: the end of a soft line belongs to the next one.
  size_t LineOf(size_t pos) const;
  // The first position after a line, its line end included.
  size_t LineEnd(size_t line) const;
  // Pels from the line's left edge to the position.
  LONG XOf(std::string_view text, size_t line, size_t pos) const;
  // The position on the line nearest to x pels from its left edge.
  size_t PosAt(std::string_view text, size_t line, LONG x) const;
  LONG MaxWidth() const { return maxWidth_; }
  // Where word wrap broke lines (the starts of soft-continued lines), in order.
  std::vector<size_t> SoftBreaks() const;

 private:
  // The advance of one character at x: a tab reaches the next tab stop.
  LONG Advance(char c, LONG x) const;

  std::vector<MleLine> lines_;
  TextMetrics metrics_;
  LONG tabStop_ = 64;
  LONG maxWidth_ = 0;
};

}  // namespace pm::controls
