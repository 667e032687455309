// Where the entry field's text goes: the text area inside the margin, the x of every character
// boundary, horizontal scrolling that keeps the cursor in view, and the character under the
// pointer. The arithmetic works on boundary tables so that it does not need a window.
#pragma once

#include <pm/pm.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace pm::controls {

// What ES_MARGIN adds on every side: a sunken border two pels wide and one pel of space. The
// entry field grows by it at creation, so that the text keeps the rectangle asked for.
inline constexpr LONG kEntryMargin = 3;
// The insert cursor's width.
inline constexpr LONG kCursorWidth = 2;

// x[i] is the width of the first i characters; one entry more than characters.
using EntryBoundaries = std::vector<LONG>;

// The boundaries of a text in the font of a presentation space. The engine advances the pen by
// whole pels per character without kerning, so a text is as wide as its characters together
// and one measurement per character value serves every text.
class EntryCharWidths {
 public:
  explicit EntryCharWidths(HPS hps);
  EntryBoundaries Of(std::string_view text);
  LONG Width(unsigned char c);
  LONG Ascender() const { return ascender_; }
  LONG Descender() const { return descender_; }
  LONG AverageWidth() const { return average_; }

 private:
  HPS hps_;
  LONG ascender_ = 0;
  LONG descender_ = 0;
  LONG average_ = 0;
  LONG widths_[256];
};

// Where character 0 starts, relative to the left of the text area: ES_CENTER and ES_RIGHT
// place a text that fits as a whole; otherwise the text starts at `firstChar`.
LONG TextOrigin(const EntryBoundaries& x, size_t firstChar, LONG areaWidth, ULONG style);

// The first character to show so that the cursor is in view, moving as little as possible and
// leaving no room unused at the right while earlier characters are hidden.
size_t ScrollFor(const EntryBoundaries& x, size_t firstChar, size_t cursor, LONG areaWidth);

// True when the whole text (and the cursor after it) fits in the area: what an entry field
// without ES_AUTOSCROLL accepts.
bool FitsWithoutScrolling(const EntryBoundaries& x, LONG areaWidth);

// The boundary nearest to `offset` pels from character 0.
size_t IndexAt(const EntryBoundaries& x, LONG offset);

// The text area of an entry field of this size and style, in window coordinates.
RECTL TextArea(const RECTL& window, ULONG style);

// Everything painting and hit-testing need about the field as shown now.
struct EntryView {
  RECTL area{};
  EntryBoundaries x;
  LONG origin = 0;  // TextOrigin
  size_t firstChar = 0;
  LONG lineBottom = 0, lineTop = 0;  // the line of text, centred in the area
  LONG average = 0;

  LONG XOf(size_t i) const { return area.xLeft + origin + x[i]; }
  // The cursor: a thin bar before character `i`, or in overwrite mode a block over it.
  RECTL Cursor(size_t i, bool overwrite) const;
  // The character boundary for a pointer at window x, as a drag selects: beyond the edges of
  // the area the next hidden character, so that the text scrolls one character a move.
  size_t IndexForPointer(LONG windowX) const;
};

EntryView MakeView(HPS hps, const RECTL& window, ULONG style, std::string_view shown,
                   size_t firstChar);

}  // namespace pm::controls
