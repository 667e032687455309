/*
 * Turns a string into glyph pointers and pen positions, then draws them as masks. LayOut fills a
 * TextRun whose x has one entry more than glyphs; Truncate keeps it so, and DrawRun adds the
 * origin to the stored positions. Device coordinates are worked out in 64 bits and bounded before
 * they are narrowed for the painter.
 */
#include "gpi/text_run.h"

#include <algorithm>

#include "gpi/codepage.h"

namespace pm::gpi {
namespace {

// Device coordinates stay within this, so that nothing overflows; farther out nothing shows.
constexpr int64_t kDeviceLimit = int64_t(1) << 30;

bool OnDevice(int64_t v) {
  return v > -kDeviceLimit && v < kDeviceLimit;
}

}  // namespace

void TextRun::Truncate(size_t n) {
  if (n >= glyphs.size()) return;
  glyphs.resize(n);
  // x[n] becomes the new width: cutting 5 glyphs to 3 leaves 4 positions.
  x.resize(n + 1);
}

TextRun LayOut(const std::shared_ptr<Font>& font, uint16_t codePage, std::string_view text) {
  TextRun run;
  run.font = font;
  run.glyphs.reserve(text.size());
  run.x.reserve(text.size() + 1);
  int32_t pen = 0;
  std::lock_guard guard(font->Mutex());
  for (char c : text) {
    const Glyph& g = font->GlyphOf(CharOf(codePage, static_cast<uint8_t>(c)));
    run.glyphs.push_back(&g);
    run.x.push_back(pen);
    // Adds in 64 bits and stops at INT32_MAX, so that a very long text does not wrap.
    pen = int32_t(std::min<int64_t>(int64_t(pen) + g.advance, INT32_MAX));
  }
  run.x.push_back(pen);
  return run;
}

void DrawRun(gfx::Painter& painter, const TextRun& run, int64_t x, int64_t baseline,
             const gfx::Pen& pen) {
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const Glyph& g = *run.glyphs[i];
    int64_t gx = x + run.x[i] + g.left, gy = baseline + g.top;
    // Glyphs without rows draw nothing, but their advance is already in x.
    if (g.rows == 0 || !OnDevice(gx) || !OnDevice(gy)) continue;
    painter.Mask(int32_t(gx), int32_t(gy), g.width, g.rows, g.bits.data(), g.pitch, pen);
  }
}

void DrawDecorations(gfx::Painter& painter, const FontMeasures& m, int64_t x, int64_t width,
                     int64_t baseline, bool underscore, bool strikeout, const gfx::Pen& pen) {
  auto bar = [&](int64_t top, int32_t size) {
    int64_t x1 = std::clamp(x, -kDeviceLimit, kDeviceLimit);
    int64_t x2 = std::clamp(x + width, -kDeviceLimit, kDeviceLimit);
    // top is the highest row of the bar: top 10 and size 2 cover rows 9 and 10.
    int64_t y1 = std::clamp(top - size + 1, -kDeviceLimit, kDeviceLimit);
    int64_t y2 = std::clamp(top + 1, -kDeviceLimit, kDeviceLimit);
    painter.FillBox(gfx::Box{int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)}, pen);
  };
  if (width <= 0) return;
  if (underscore) bar(baseline - m.underscorePosition, m.underscoreSize);
  if (strikeout) bar(baseline + m.strikeoutPosition, m.strikeoutSize);
}

}  // namespace pm::gpi
