// ARGB images for pointers and icons: colour pels with alpha, plus pels that invert the screen
// beneath them (what PM's AND and XOR masks express). Frontends draw the pointer with DrawImage
// into their own copy of the screen; WinDrawPointer draws icons through a presentation space.
#pragma once

#include <cstdint>
#include <vector>

#include "gpi/raster.h"

namespace pm::gfx {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  // width * height pels 0xAARRGGBB, rows top first as in image files. Alpha 0 leaves the pel
  // beneath alone, 255 replaces it, values between blend.
  std::vector<uint32_t> pixels;
  // Empty, or one byte a pel: non-zero inverts the pel beneath (and the colour is ignored).
  std::vector<uint8_t> invert;

  bool Valid() const {
    return width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height) &&
           (invert.empty() || invert.size() == pixels.size());
  }
};

// Builds an image from PM's monochrome masks: 1-bit rows top first, most significant bit first,
// `pitch` bytes a row. Per pel: AND 0 gives the XOR bit as black or white, AND 1 with XOR 0 is
// transparent, AND 1 with XOR 1 inverts the screen. An invalid image for bad arguments.
Image ImageFromMasks(int32_t width, int32_t height, const uint8_t* andBits, const uint8_t* xorBits,
                     int32_t pitch);

// Draws the image with its bottom-left pel at device (x, y), through the painter's clip.
void DrawImage(Painter& painter, int32_t x, int32_t y, const Image& image);

}  // namespace pm::gfx
