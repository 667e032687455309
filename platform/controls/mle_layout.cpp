/*
 * Measures a text character by character into a table of lines, then answers position questions
 * from that table. Build fills it and keeps a copy of the metrics and the tab stop, so it has to
 * run before the queries, and again after a change of text, font, tab stop, wrap or width. XOf and
 * PosAt must be given the text that Build saw. Build, XOf and PosAt share Advance, so their pel
 * positions agree, tabs included.
 */
#include "controls/mle_layout.h"

#include <algorithm>

namespace pm::controls {

LONG MleLayout::Advance(char c, LONG x) const {
  // With a tab stop of 64, a tab at x = 70 advances 58 to reach 128; one at exactly 64 advances a
  // full 64.
  if (c == '\t') return (x / tabStop_ + 1) * tabStop_ - x;
  return metrics_.advance[static_cast<unsigned char>(c)];
}

void MleLayout::Build(std::string_view text, const TextMetrics& metrics, LONG tabStop, bool wrap,
                      LONG width) {
  metrics_ = metrics;
  tabStop_ = std::max<LONG>(1, tabStop);
  lines_.clear();
  maxWidth_ = 0;
  auto finish = [&](MleLine line) {
    maxWidth_ = std::max(maxWidth_, line.width);
    lines_.push_back(line);
  };
  size_t pos = 0;
  for (;;) {
    size_t end = text.find('\n', pos);
    size_t paragraphEnd = end == std::string_view::npos ? text.size() : end;
    // One paragraph, broken into lines where it does not fit.
    MleLine line{pos, 0, false, 0};
    size_t breakAfter = 0;  // the position after the last blank of the line, 0 for none
    LONG widthAtBreak = 0;
    for (size_t i = pos; i < paragraphEnd; ++i) {
      char c = text[i];
      LONG x = line.width;
      LONG advance = Advance(c, x);
      bool blank = c == ' ' || c == '\t';
      // With advances of 10 and a width of 40, "ab cde" breaks at d: the line ends after the blank
      // and c moves down. The i > line.start test leaves at least one character on a line, so a
      // tiny width still makes progress.
      if (wrap && !blank && i > line.start && x + advance > width) {
        size_t next = breakAfter > line.start ? breakAfter : i;
        line.length = next - line.start;
        line.width = breakAfter > line.start ? widthAtBreak : x;
        finish(line);
        line = MleLine{next, 0, false, 0};
        breakAfter = 0;
        // The characters after the break start the new line again.
        for (size_t k = next; k < i; ++k) line.width += Advance(text[k], line.width);
        x = line.width;
        advance = Advance(c, x);
      }
      line.width = x + advance;
      if (blank) {
        breakAfter = i + 1;
        widthAtBreak = line.width;
      }
    }
    line.length = paragraphEnd - line.start;
    line.hard = end != std::string_view::npos;
    finish(line);
    // Text without '\n' gives one line even when empty; "a\n" gives two, the last one empty.
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
}

size_t MleLayout::LineOf(size_t pos) const {
  // The last line that starts at or before pos.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](size_t p, const MleLine& l) { return p < l.start; });
  return it == lines_.begin() ? 0 : size_t(it - lines_.begin()) - 1;
}

size_t MleLayout::LineEnd(size_t line) const {
  const MleLine& l = lines_[line];
  return l.start + l.length + (l.hard ? 1 : 0);
}

LONG MleLayout::XOf(std::string_view text, size_t line, size_t pos) const {
  const MleLine& l = lines_[line];
  size_t end = std::min(pos, l.start + l.length);
  LONG x = 0;
  for (size_t i = l.start; i < end; ++i) x += Advance(text[i], x);
  return x;
}

size_t MleLayout::PosAt(std::string_view text, size_t line, LONG x) const {
  const MleLine& l = lines_[line];
  LONG at = 0;
  for (size_t i = l.start; i < l.start + l.length; ++i) {
    LONG advance = Advance(text[i], at);
    // For a first character 7 pels wide, x = 3 gives the position before it and x = 4 the one
    // after.
    if (x < at + advance / 2 + advance % 2) return i;
    at += advance;
  }
  return l.start + l.length;
}

std::vector<size_t> MleLayout::SoftBreaks() const {
  std::vector<size_t> breaks;
  for (size_t i = 0; i + 1 < lines_.size(); ++i)
    if (!lines_[i].hard) breaks.push_back(lines_[i + 1].start);
  return breaks;
}

}  // namespace pm::controls
