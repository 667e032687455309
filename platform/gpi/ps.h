// Presentation spaces and what they draw into. An HPS is a checked handle to a record of the
// process that made it; the window it draws into may belong to any process of the desktop. The
// window manager gives a PS its target (the window's origin and visible region) by implementing
// DrawTarget for WinGetPS and WinBeginPaint and calling CreatePS; WinReleasePS and WinEndPaint
// call DestroyPS. Nothing here needs the window tree.
#pragma once

#include <pm/pmgpi.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gpi/font_request.h"
#include "gpi/region.h"
#include "gpi/surface.h"

namespace pm::gpi {

// Where a presentation space draws. Its methods are called on the thread using the PS, with the
// PS's own lock held and no other lock of the graphics engine; never while the framebuffer's
// drawing lock is held. They may take the arena lock. Lock order: PS, arena, drawing lock.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;

  // Changes whenever Origin() or Clip() would give something else (the window moved, was
  // covered or uncovered). Read before every drawing call, so it must be cheap: an atomic
  // counter in the arena is ideal. Origin() and Clip() are called only when it changed.
  virtual uint64_t Generation() = 0;
  // The device position of the PS's origin: the window's lower-left corner on the screen.
  virtual POINTL Origin() = 0;
  // Where drawing may land now, in device coordinates: the window's visible region (for
  // WinBeginPaint, its intersection with the update region). An empty region draws nothing.
  virtual gfx::Region Clip() = 0;
  // The pels drawn on: the screen unless overridden.
  virtual gfx::Surface Surface();
  // The window of the PS; 0 for the screen and for test targets.
  virtual HWND Window() { return NULLHANDLE; }
  // Called exactly once, when the PS is destroyed, and also when CreatePS fails.
  virtual void Release() {}
};

// Makes a presentation space with PM's default attributes that draws into `target`. 0, with the
// error set, when there is no screen or no memory.
HPS CreatePS(std::unique_ptr<DrawTarget> target);
// Releases the target and retires the handle; false (PMERR_INV_HPS) for a handle that is no PS
// of this process. Leaving the desktop destroys every PS of the process.
bool DestroyPS(HPS hps);

// Sets the font that LCID_DEFAULT stands for in the PS: how the window manager gives a window's
// PS the font of its PP_FONTNAMESIZE (see ParseFontNameSize). False for an invalid handle.
bool SetDefaultFont(HPS hps, const FontRequest& font);
// The window of a PS (DrawTarget::Window); 0 for an invalid handle.
HWND WindowOfPS(HPS hps);

// The whole screen, not clipped by windows: the target of WinGetScreenPS.
std::unique_ptr<DrawTarget> MakeScreenTarget();

// A target over an explicit region of the screen, for tests and tools. Set() moves or reclips
// it as a window manager would, bumping the generation.
class RegionTarget : public DrawTarget {
 public:
  RegionTarget(POINTL origin, gfx::Region clip);
  void Set(POINTL origin, gfx::Region clip);

  uint64_t Generation() override { return generation_.load(); }
  POINTL Origin() override;
  gfx::Region Clip() override;

 private:
  std::mutex mutex_;
  POINTL origin_;
  gfx::Region clip_;
  std::atomic<uint64_t> generation_{1};
};

}  // namespace pm::gpi
