/*
 * Measures characters into a table of boundary offsets and derives text placement, scrolling,
 * cursor rectangle and hit-testing from it. MakeView combines these into an EntryView, which holds
 * only for the text, style, window size and first character it was given. A table needs at least
 * one entry, as Of provides even for empty text, because the functions read its last element
 * unchecked.
 */
#include "controls/entryfield_layout.h"

#include <algorithm>

namespace pm::controls {

EntryCharWidths::EntryCharWidths(HPS hps) : hps_(hps) {
  // -1 marks a width not yet measured, since 0 is a valid result.
  std::fill(std::begin(widths_), std::end(widths_), -1);
  FONTMETRICS fm{};
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
    ascender_ = fm.lMaxAscender;
    descender_ = fm.lMaxDescender;
    average_ = fm.lAveCharWidth;
  }
}

LONG EntryCharWidths::Width(unsigned char c) {
  if (widths_[c] < 0) {
    POINTL box[TXTBOX_COUNT] = {};
    char ch = char(c);
    // The concatenation point is where the next character would start, so it gives the advance
    // rather than the extent of the ink. A failed query is cached as 0 and not repeated.
    widths_[c] = GpiQueryTextBox(hps_, 1, &ch, TXTBOX_COUNT, box) ? box[TXTBOX_CONCAT].x : 0;
  }
  return widths_[c];
}

EntryBoundaries EntryCharWidths::Of(std::string_view text) {
  EntryBoundaries x(text.size() + 1, 0);
  for (size_t i = 0; i < text.size(); ++i)
    x[i + 1] = x[i] + Width(static_cast<unsigned char>(text[i]));
  return x;
}

// With a total of 40 in an area of 100, centring gives 30 and right alignment 58, leaving 2 for
// the cursor.
LONG TextOrigin(const EntryBoundaries& x, size_t firstChar, LONG areaWidth, ULONG style) {
  LONG total = x.back();
  if (firstChar == 0 && total + kCursorWidth <= areaWidth) {
    if (style & ES_CENTER) return (areaWidth - total) / 2;
    if (style & ES_RIGHT) return areaWidth - total - kCursorWidth;
  }
  return -x[std::min(firstChar, x.size() - 1)];
}

// With ten characters of 10 pels, an area of 50 and the cursor at 8, first goes from 0 to 4. The
// second loop steps back only while everything to the end of the text fits, so it cannot push the
// cursor out of view.
size_t ScrollFor(const EntryBoundaries& x, size_t firstChar, size_t cursor, LONG areaWidth) {
  size_t n = x.size() - 1;
  cursor = std::min(cursor, n);
  size_t first = std::min({firstChar, cursor, n});
  while (first < cursor && x[cursor] - x[first] + kCursorWidth > areaWidth) ++first;
  while (first > 0 && x[n] - x[first - 1] + kCursorWidth <= areaWidth) --first;
  return first;
}

bool FitsWithoutScrolling(const EntryBoundaries& x, LONG areaWidth) {
  return x.back() + kCursorWidth <= areaWidth;
}

size_t IndexAt(const EntryBoundaries& x, LONG offset) {
  if (offset <= 0) return 0;
  auto after = std::upper_bound(x.begin(), x.end(), offset);
  if (after == x.end()) return x.size() - 1;
  size_t i = size_t(after - x.begin());  // x[i - 1] <= offset < x[i]
  // A tie goes to the right: between boundaries 0 and 10, offset 4 gives 0 and offset 5 gives 1.
  return offset - x[i - 1] < x[i] - offset ? i - 1 : i;
}

RECTL TextArea(const RECTL& window, ULONG style) {
  LONG inset = (style & ES_MARGIN) ? kEntryMargin : 1;
  RECTL r{window.xLeft + inset, window.yBottom + ((style & ES_MARGIN) ? kEntryMargin : 0),
          window.xRight - inset, window.yTop - ((style & ES_MARGIN) ? kEntryMargin : 0)};
  // A window smaller than its insets yields an empty area, not an inverted one.
  if (r.xRight < r.xLeft) r.xRight = r.xLeft;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom;
  return r;
}

RECTL EntryView::Cursor(size_t i, bool overwrite) const {
  i = std::min(i, x.size() - 1);
  LONG left = XOf(i);
  LONG width = kCursorWidth;
  // At the end of the text there is no character to cover, so the block takes the average width,
  // at least one pel.
  if (overwrite) width = i + 1 < x.size() ? x[i + 1] - x[i] : std::max<LONG>(average, 1);
  RECTL r{left, lineBottom, left + width, lineTop};
  // In insert mode the bar straddles the boundary a little, as a text cursor does.
  if (!overwrite && i > 0) {
    r.xLeft -= 1;
    r.xRight -= 1;
  }
  // Clipping a cursor outside the area can leave xRight at or below xLeft, which PaintEntryField
  // checks before inverting.
  r.xLeft = std::max(r.xLeft, area.xLeft);
  r.xRight = std::min(r.xRight, area.xRight);
  return r;
}

size_t EntryView::IndexForPointer(LONG windowX) const {
  size_t n = x.size() - 1;
  if (windowX < area.xLeft) return firstChar > 0 ? firstChar - 1 : 0;
  if (windowX >= area.xRight) {
    size_t last = firstChar;
    while (last < n && XOf(last + 1) <= area.xRight) ++last;
    return std::min(n, last + 1);
  }
  return IndexAt(x, windowX - area.xLeft - origin);
}

EntryView MakeView(HPS hps, const RECTL& window, ULONG style, std::string_view shown,
                   size_t firstChar) {
  EntryView v;
  EntryCharWidths widths(hps);
  v.area = TextArea(window, style);
  v.x = widths.Of(shown);
  v.firstChar = std::min(firstChar, shown.size());
  v.origin = TextOrigin(v.x, v.firstChar, v.area.xRight - v.area.xLeft, style);
  LONG height = widths.Ascender() + widths.Descender();
  v.lineBottom = v.area.yBottom + (v.area.yTop - v.area.yBottom - height) / 2;
  // The top must come from the unclipped bottom: a line of 14 in an area of 10 spans -2 to 12 and
  // is then cut to 0 to 10.
  v.lineTop = v.lineBottom + height;
  v.lineBottom = std::max(v.lineBottom, v.area.yBottom);
  v.lineTop = std::min(v.lineTop, v.area.yTop);
  v.average = widths.AverageWidth();
  return v;
}

}  // namespace pm::controls
