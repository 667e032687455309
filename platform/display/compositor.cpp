/*
 * Builds the frame to display from the screen's pixels and the pointer, and answers which parts
 * changed. Two buffers make this work: `shadow_` is the last copy of the screen without the
 * pointer, and `pels_` holds the composed frame. Each Update refreshes the shadow, adds the
 * pointer's old and new places, restores those areas from the shadow and draws the pointer on top.
 */
#include "display/compositor.h"

#include <algorithm>
#include <cstring>

#include "gpi/framebuffer.h"
#include "gpi/raster.h"
#include "kernel/lock.h"

namespace pm::display {

Compositor::Compositor(const gfx::Surface& screen) : screen_(screen) {
  size_t pels = screen.Valid() ? size_t(screen.width) * size_t(screen.height) : 0;
  shadow_.assign(pels, 0);
  pels_.assign(pels, 0);
  // frame_ points into pels_, so pels_ must not be resized after this.
  frame_ = gfx::Surface{pels_.data(), screen.width, screen.height, screen.width, nullptr};
}

gfx::Region Compositor::Update() {
  PM_ASSERT_UNLOCKED();
  if (!screen_.Valid()) return {};
  gfx::Region dirty = CopyChangedRows();
  FollowPointer(&dirty);
  // The pointer may hang over an edge; clipping keeps the row copies below within the buffers.
  dirty.Intersect(gfx::Box{0, 0, frame_.width, frame_.height});
  if (dirty.Empty()) return dirty;
  gfx::Surface shadow{shadow_.data(), frame_.width, frame_.height, frame_.width, nullptr};
  // Copying from the shadow also wipes the pointer from its old place.
  for (const gfx::Box& b : dirty.Boxes())
    for (int32_t y = b.y1; y < b.y2; ++y)
      std::memcpy(frame_.Row(y) + b.x1, shadow.Row(y) + b.x1, size_t(b.x2 - b.x1) * 4);
  if (sprite_.hptr) {
    gfx::Painter painter(frame_, dirty);
    gfx::DrawImage(painter, pointerBox_.x1, pointerBox_.y1, image_);
  }
  return dirty;
}

// Compares the framebuffer with the last copy row by row, so that only what was drawn is shown
// again; consecutive changed rows make one box.
gfx::Region Compositor::CopyChangedRows() {
  // Read before the pixels are copied, so drawing that changes the counter in between is picked up
  // by the next Update.
  uint64_t damage = screen_.screen ? screen_.screen->damage.load(std::memory_order_acquire) : 0;
  if (!first_ && damage == damage_) return {};
  damage_ = damage;
  int32_t width = screen_.width;
  gfx::Surface shadow{shadow_.data(), width, screen_.height, width, nullptr};
  gfx::Region dirty;
  gfx::Box band;
  // Rows 3 and 4, changed in columns 10 to 20 and 15 to 40, become one box from (10, 3) to (40,
  // 5).
  auto closeBand = [&] {
    dirty.Union(band);
    band = gfx::Box{};
  };
  gfx::DrawLock lock(screen_);
  for (int32_t y = 0; y < screen_.height; ++y) {
    const uint32_t* src = screen_.Row(y);
    uint32_t* dst = shadow.Row(y);
    int32_t left = 0, right = width;
    if (!first_) {
      while (left < width && src[left] == dst[left]) ++left;
      // Past this test some pixel differs, so the scan from the right needs no bound.
      if (left == width) {
        closeBand();
        continue;
      }
      while (src[right - 1] == dst[right - 1]) --right;
    }
    std::memcpy(dst + left, src + left, size_t(right - left) * 4);
    if (band.Empty())
      band = gfx::Box{left, y, right, y + 1};
    else
      band = gfx::Box{std::min(band.x1, left), band.y1, std::max(band.x2, right), y + 1};
  }
  closeBand();
  first_ = false;
  return dirty;
}

void Compositor::FollowPointer(gfx::Region* dirty) {
  input::PointerSprite sprite = input::ShownSprite();
  // A pointer's image never changes, so it is copied only when another pointer shows.
  if (sprite.hptr && sprite.hptr != sprite_.hptr && !input::PointerImageOf(sprite.hptr, &image_))
    sprite = {};
  gfx::Box box;
  if (sprite.hptr) {
    int32_t x = sprite.position.x - sprite.hotspot.x, y = sprite.position.y - sprite.hotspot.y;
    box = gfx::Box{x, y, x + image_.width, y + image_.height};
  }
  if (sprite.hptr != sprite_.hptr || !(box == pointerBox_)) {
    // Both places are needed: the old one to erase the pointer, the new one to draw it.
    dirty->Union(pointerBox_);
    dirty->Union(box);
  }
  sprite_ = sprite;
  pointerBox_ = box;
}

}  // namespace pm::display
