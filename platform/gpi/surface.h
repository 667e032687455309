// A surface: a block of XRGB pels that the raster engine draws on, in PM's coordinates (origin
// at the bottom-left pel, y upward). The framebuffer in the arena is one; a frontend's own copy
// or an image is another. Row() is the one place where PM's y becomes a row of memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::gfx {

struct FramebufferRecord;

// The X byte of every pel is kept 0, so that two pels compare equal exactly when their colours
// do, and an exclusive-or with every colour bit set restores the pel when drawn twice.
inline constexpr uint32_t kRgbMask = 0x00FFFFFF;

struct Surface {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // pels from one row to the next
  // Set for the screen: drawing on it takes its drawing lock and counts its damage.
  FramebufferRecord* screen = nullptr;

  bool Valid() const { return pixels && width > 0 && height > 0 && stride >= width; }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t* Row(int32_t y) const { return pixels + size_t(height - 1 - y) * size_t(stride); }
  uint32_t& At(int32_t x, int32_t y) const { return Row(y)[x]; }
};

}  // namespace pm::gfx
