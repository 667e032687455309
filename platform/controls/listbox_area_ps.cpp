/*
 * Makes a presentation space whose drawing is confined to one part of a window. The constructor
 * narrows the rectangle by the optional limit and hands the result to a draw target, which looks
 * the window up again under the arena lock whenever its origin or clip is asked for. The window's
 * font is set last, once the PS exists.
 */
#include "controls/listbox_area_ps.h"

#include <memory>
#include <string>

#include "gpi/font_request.h"
#include "gpi/ps.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/presparams.h"
#include "win/tree.h"

namespace pm::controls {
namespace {

class AreaTarget final : public gpi::DrawTarget {
 public:
  AreaTarget(HWND hwnd, gfx::Region area) : hwnd_(hwnd), area_(std::move(area)) {}

  // The area is fixed for the life of the PS, so only the window tree can move or reclip it.
  uint64_t Generation() override { return win::Root().treeGeneration.load(); }

  POINTL Origin() override {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd_);
    return w ? win::DesktopOrigin(*w) : POINTL{0, 0};
  }

  gfx::Region Clip() override {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd_);
    // With the window gone the clip is empty, so nothing can be drawn.
    if (!w) return gfx::Region();
    gfx::Region clip = win::VisibleRegion(*w);
    POINTL origin = win::DesktopOrigin(*w);
    // The stored area stays in window coordinates; a copy is moved to the desktop origin, since
    // moving area_ itself would shift it again at each call.
    gfx::Region area = area_;
    area.Translate(origin.x, origin.y);
    clip.Intersect(area);
    return clip;
  }

  HWND Window() override { return hwnd_; }

 private:
  HWND hwnd_;
  gfx::Region area_;
};

}  // namespace

void ApplyWindowFont(HPS hps, HWND hwnd) {
  std::string value;
  {
    // The lock covers the lookup only and is released before the font is set.
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w || !win::FindPresParam(*w, PP_FONTNAMESIZE, true, &value)) return;
  }
  // The parameter's bytes include the terminating zero.
  if (auto request = gpi::ParseFontNameSize(std::string(value.c_str())))
    gpi::SetDefaultFont(hps, *request);
}

AreaPS::AreaPS(HWND hwnd, const RECTL& area, const gfx::Region* limit) {
  gfx::Region region = gfx::Region::FromRect(area);
  if (limit) region.Intersect(*limit);
  hps_ = gpi::CreatePS(std::make_unique<AreaTarget>(hwnd, std::move(region)));
  if (hps_) ApplyWindowFont(hps_, hwnd);
}

AreaPS::~AreaPS() {
  if (hps_) gpi::DestroyPS(hps_);
}

}  // namespace pm::controls
