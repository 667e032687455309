// What a frontend shows: its own copy of the framebuffer with the PM pointer drawn over it. The
// pointer goes into this copy only, never into the framebuffer, so that snapshots and the
// programs that read pels back never see it. Process-local; one per frontend thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gpi/image.h"
#include "gpi/region.h"
#include "gpi/surface.h"
#include "input/pointer_image.h"

namespace pm::display {

class Compositor {
 public:
  // `screen` is the framebuffer to follow; the frame has its size.
  explicit Compositor(const gfx::Surface& screen);

  // Brings the frame up to date with the framebuffer and the pointer and answers the part of
  // it that changed, in device coordinates (everything on the first call). Call without the
  // arena lock and without the drawing lock.
  gfx::Region Update();

  // The frame: rows top first in memory, as image formats and window systems want them.
  const gfx::Surface& Frame() const { return frame_; }
  // Where the pointer is drawn in the frame; empty when none shows.
  const gfx::Box& PointerBox() const { return pointerBox_; }

 private:
  gfx::Region CopyChangedRows();
  void FollowPointer(gfx::Region* dirty);

  gfx::Surface screen_;
  std::vector<uint32_t> shadow_;  // the framebuffer as last copied, without the pointer
  std::vector<uint32_t> pels_;    // the frame's pels
  gfx::Surface frame_;
  bool first_ = true;
  uint64_t damage_ = 0;
  input::PointerSprite sprite_;
  gfx::Image image_;
  gfx::Box pointerBox_;
};

}  // namespace pm::display
