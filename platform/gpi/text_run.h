// A line of text laid out in a font: the glyph of every byte and where it goes. Text is in the
// single-byte code page of the font request; the pen moves by whole pels, without kerning, as in
// PM's default character mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gpi/font.h"
#include "gpi/raster.h"

namespace pm::gpi {

struct TextRun {
  std::shared_ptr<Font> font;  // keeps the glyphs alive
  std::vector<const Glyph*> glyphs;
  // The pen position before each glyph, relative to the start; one entry more than glyphs, the
  // last being the width of the run.
  std::vector<int32_t> x;

  int32_t Width() const { return x.empty() ? 0 : x.back(); }
  // Keeps only the first n glyphs.
  void Truncate(size_t n);
};

TextRun LayOut(const std::shared_ptr<Font>& font, uint16_t codePage, std::string_view text);

// Draws the glyphs with the run's origin on device (x, baseline): the baseline row is the lowest
// row of a glyph that does not descend.
void DrawRun(gfx::Painter& painter, const TextRun& run, int64_t x, int64_t baseline,
             const gfx::Pen& pen);

// Underscore and strikeout bars across `width` pels from device x, for fonts and text flags that
// ask for them.
void DrawDecorations(gfx::Painter& painter, const FontMeasures& m, int64_t x, int64_t width,
                     int64_t baseline, bool underscore, bool strikeout, const gfx::Pen& pen);

}  // namespace pm::gpi
