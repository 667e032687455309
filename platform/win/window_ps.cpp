// Presentation spaces of windows: WinGetPS and WinBeginPaint give the graphics engine a target
// that is the window's place on the screen, clipped to its visible region (and, while painting,
// to the update region it had when painting began). A PS may draw into a window of another
// process: everything it needs is in the arena.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "gpi/ps.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/presparams.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace {

class WindowTarget;

// The window PSes of this process, for WinBeginPaint with a PS of WinGetPS and for WinEndPaint.
struct Entry {
  WindowTarget* target;
  bool fromBeginPaint;
};
std::mutex gMapMutex;
std::map<HPS, Entry>& Entries() {
  static auto* entries = new std::map<HPS, Entry>;
  return *entries;
}

class WindowTarget : public gpi::DrawTarget {
 public:
  explicit WindowTarget(HWND hwnd) : hwnd_(hwnd) {}

  uint64_t Generation() override {
    return (uint64_t(paintGeneration_.load()) << 32) | Root().treeGeneration.load();
  }

  POINTL Origin() override {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd_);
    return w ? DesktopOrigin(*w) : POINTL{0, 0};
  }

  gfx::Region Clip() override {
    std::optional<gfx::Region> paint;
    {
      std::lock_guard guard(mutex_);
      paint = paintClip_;
    }
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd_);
    if (!w) return gfx::Region();
    gfx::Region clip = VisibleRegion(*w);
    if (paint) clip.Intersect(*paint);
    return clip;
  }

  HWND Window() override { return hwnd_; }

  void Release() override {
    std::lock_guard guard(gMapMutex);
    for (auto it = Entries().begin(); it != Entries().end(); ++it)
      if (it->second.target == this) {
        Entries().erase(it);
        break;
      }
  }

  // While painting, drawing stays within `clip` (desktop coordinates); nullopt ends it.
  void SetPaintClip(std::optional<gfx::Region> clip) {
    std::lock_guard guard(mutex_);
    paintClip_ = std::move(clip);
    paintGeneration_.fetch_add(1);
  }

 private:
  HWND hwnd_;
  std::mutex mutex_;
  std::optional<gfx::Region> paintClip_;
  std::atomic<uint32_t> paintGeneration_{0};
};

// The font of a window's PS: its PP_FONTNAMESIZE, inherited along the owner chain.
void ApplyWindowFont(HPS hps, HWND hwnd) {
  std::string value;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w || !FindPresParam(*w, PP_FONTNAMESIZE, true, &value)) return;
  }
  if (auto request = gpi::ParseFontNameSize(std::string(value.c_str()))) gpi::SetDefaultFont(hps, *request);
}

HPS MakeWindowPS(HWND hwnd, std::optional<gfx::Region> paintClip, bool fromBeginPaint) {
  auto target = std::make_unique<WindowTarget>(hwnd);
  WindowTarget* raw = target.get();
  if (paintClip) raw->SetPaintClip(std::move(paintClip));
  HPS hps = gpi::CreatePS(std::move(target));
  if (!hps) return 0;
  {
    std::lock_guard guard(gMapMutex);
    Entries()[hps] = Entry{raw, fromBeginPaint};
  }
  ApplyWindowFont(hps, hwnd);
  return hps;
}

}  // namespace

extern "C" {

HPS WinGetPS(HWND hwnd) {
  if (!Ready()) return 0;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, HPS(0));
    hwnd = w->self;
  }
  return MakeWindowPS(hwnd, std::nullopt, false);
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  if (!Ready()) return 0;
  gfx::Region update;
  RECTL bounds{0, 0, 0, 0};
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, HPS(0));
    hwnd = w->self;
    update = UpdateRegion(*w);
    UpdateBounds(*w, &bounds);
    // Painting takes the update region: what the window paints now is no longer invalid.
    ValidateWindow(*w, nullptr);
    POINTL origin = DesktopOrigin(*w);
    update.Translate(origin.x, origin.y);
  }
  if (prclPaint) *prclPaint = bounds;
  if (!hps) return MakeWindowPS(hwnd, std::move(update), true);
  // The map's lock keeps the target alive while it is changed (WinReleasePS on another thread).
  std::lock_guard guard(gMapMutex);
  auto it = Entries().find(hps);
  if (it == Entries().end() || it->second.target->Window() != hwnd)
    return Fail(PMERR_INV_HPS, HPS(0));
  it->second.target->SetPaintClip(std::move(update));
  return hps;
}

BOOL WinEndPaint(HPS hps) {
  if (!Ready()) return FALSE;
  {
    std::lock_guard guard(gMapMutex);
    auto it = Entries().find(hps);
    if (it == Entries().end()) return Fail(PMERR_INV_HPS, FALSE);
    if (!it->second.fromBeginPaint) {
      it->second.target->SetPaintClip(std::nullopt);
      return TRUE;
    }
  }
  return gpi::DestroyPS(hps) ? TRUE : FALSE;
}

}  // extern "C"
