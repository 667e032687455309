/*
 * Turns pairs of 1-bit masks into ARGB images and composites such images onto a painter's surface.
 * ImageFromMasks sorts pels into colour, transparent or inverting, and DrawImage reads the same
 * two arrays back, testing the invert flag before the alpha. Images keep their top row first while
 * y grows upwards on the surface, so DrawImage flips the rows.
 */
#include "gpi/image.h"

namespace pm::gfx {
namespace {

bool Bit(const uint8_t* bits, int32_t pitch, int32_t col, int32_t row) {
  // Column 10 reads byte 1 of its row, shifted right by 5.
  return (bits[size_t(row) * size_t(pitch) + size_t(col >> 3)] >> (7 - (col & 7))) & 1;
}

uint32_t Blend(uint32_t dst, uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb & kRgbMask;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t s = (argb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    // The weights add up to 255, so a channel never carries into the next. Adding 127 rounds: s =
    // 1, a = 128, d = 0 gives 255 / 255 = 1, not 0.
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

Image ImageFromMasks(int32_t width, int32_t height, const uint8_t* andBits, const uint8_t* xorBits,
                     int32_t pitch) {
  Image image;
  if (width <= 0 || height <= 0 || !andBits || !xorBits || int64_t(pitch) * 8 < width) return image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0);
  image.invert.assign(image.pixels.size(), 0);
  for (int32_t row = 0; row < height; ++row)
    for (int32_t col = 0; col < width; ++col) {
      size_t i = size_t(row) * size_t(width) + size_t(col);
      bool a = Bit(andBits, pitch, col, row), x = Bit(xorBits, pitch, col, row);
      if (!a)
        image.pixels[i] = x ? 0xFFFFFFFFu : 0xFF000000u;
      else if (x)
        image.invert[i] = 1;
    }
  return image;
}

void DrawImage(Painter& painter, int32_t x, int32_t y, const Image& image) {
  if (!image.Valid()) return;
  const Surface& s = painter.Canvas();
  Box area{x, y, x + image.width, y + image.height};
  bool drew = false;
  painter.ForEachClipped(area, [&](const Box& part) {
    for (int32_t py = part.y1; py < part.y2; ++py) {
      // With y = 10 and height 4, py = 10 takes image row 3 and py = 13 takes row 0.
      size_t row = size_t(y + image.height - 1 - py) * size_t(image.width);
      uint32_t* dst = s.Row(py);
      for (int32_t px = part.x1; px < part.x2; ++px) {
        size_t i = row + size_t(px - x);
        if (!image.invert.empty() && image.invert[i]) {
          dst[px] = ~dst[px] & kRgbMask;
          drew = true;
        } else if (image.pixels[i] >> 24) {
          dst[px] = Blend(dst[px], image.pixels[i]);
          drew = true;
        }
      }
    }
  });
  if (drew) painter.MarkChanged();
}

}  // namespace pm::gfx
