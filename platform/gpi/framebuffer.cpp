/*
 * Sets up the shared screen in the desktop arena and gives access to it. A static object registers
 * InitFramebuffer, which publishes its record in the arena's root table, where Framebuffer finds
 * it. DrawLock and CountDamage reach the record through the surface's screen pointer, and a
 * surface without one passes through them untouched.
 */
#include "gpi/framebuffer.h"

#include <cerrno>
#include <cstring>

#include "kernel/arena.h"
#include "kernel/desktop.h"

namespace pm::gfx {
namespace {

// The root entry is set last, once pixels, lock and counter are ready; if an allocation fails it
// is not set.
void InitFramebuffer(ArenaHeader& header) {
  auto* fb = ArenaNew<FramebufferRecord>();
  if (!fb) return;
  // Rows start on 64-byte boundaries, so that the row copies of frontends stay aligned.
  int32_t stride = (header.screenCx + 15) & ~15;
  // A width of 1366 gives a stride of 1376 pixels, which is 5504 bytes or 86 blocks of 64.
  size_t bytes = size_t(stride) * size_t(header.screenCy) * sizeof(uint32_t);
  auto* pixels = static_cast<uint32_t*>(ArenaAlloc(bytes, 64));
  if (!pixels) {
    ArenaFree(fb);
    return;
  }
  std::memset(pixels, 0, bytes);
  fb->width = header.screenCx;
  fb->height = header.screenCy;
  fb->stride = stride;
  fb->pixels = pixels;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&fb->drawLock, &attr);
  pthread_mutexattr_destroy(&attr);
  fb->damage.store(0);
  header.roots[size_t(ArenaRoot::kFramebuffer)] = fb;
}

struct Registration {
  Registration() { RegisterRootInit(30, InitFramebuffer); }
} gRegistration;

}  // namespace

FramebufferRecord* Framebuffer() {
  if (!EnsureDesktop()) return nullptr;
  return static_cast<FramebufferRecord*>(Header().roots[size_t(ArenaRoot::kFramebuffer)]);
}

Surface ScreenSurface() {
  FramebufferRecord* fb = Framebuffer();
  if (!fb) return {};
  return {fb->pixels, fb->width, fb->height, fb->stride, fb};
}

uint64_t DamageCount() {
  FramebufferRecord* fb = Framebuffer();
  // Pairs with the release increment in CountDamage, so a reader that sees the new count also sees
  // the pels written before it.
  return fb ? fb->damage.load(std::memory_order_acquire) : 0;
}

DrawLock::DrawLock(const Surface& surface) : screen_(surface.screen) {
  if (!screen_) return;
  // EOWNERDEAD still means the lock was acquired. Unlocking without marking it consistent would
  // make the mutex unusable for every process.
  if (pthread_mutex_lock(&screen_->drawLock) == EOWNERDEAD)
    pthread_mutex_consistent(&screen_->drawLock);
}

DrawLock::~DrawLock() {
  if (screen_) pthread_mutex_unlock(&screen_->drawLock);
}

void CountDamage(const Surface& surface) {
  if (surface.screen) surface.screen->damage.fetch_add(1, std::memory_order_release);
}

}  // namespace pm::gfx
