// The screen: an XRGB framebuffer in the desktop arena that every process of the desktop draws
// on directly, as PM draws through one display driver. Its drawing lock makes each drawing call
// atomic against the others (so an exclusive-or drawn twice restores the pels even while another
// process paints); its damage counter tells frontends that something changed.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "gpi/surface.h"

namespace pm::gfx {

// The root record (ArenaRoot::kFramebuffer), created with the desktop at its screen size.
struct FramebufferRecord {
  int32_t width;
  int32_t height;
  int32_t stride;
  uint32_t* pixels;              // in the arena, so valid in every process
  pthread_mutex_t drawLock;      // robust and process-shared; never held while user code runs
  std::atomic<uint64_t> damage;  // grows by at least one for every drawing call that drew
};

// The framebuffer of the desktop (joined first if need be), or nullptr without one or when the
// arena was too small to hold it.
FramebufferRecord* Framebuffer();
// The framebuffer as a surface; an invalid surface without one.
Surface ScreenSurface();
uint64_t DamageCount();

// Holds the drawing lock of a surface that has one (the screen); does nothing for others. A
// holder that died leaves at worst a half-drawn primitive, so the lock is simply made
// consistent. Lock order: the arena lock may be held when this one is taken, never the reverse.
class DrawLock {
 public:
  explicit DrawLock(const Surface& surface);
  ~DrawLock();
  DrawLock(const DrawLock&) = delete;
  DrawLock& operator=(const DrawLock&) = delete;

 private:
  FramebufferRecord* screen_;
};

// Counts one change of the surface's pels (for the screen; nothing for other surfaces).
void CountDamage(const Surface& surface);

}  // namespace pm::gfx
