// The record of a presentation space and what the Gpi and Win drawing calls share: finding a PS
// by its handle, its attributes, the device state cached from its target, pens and fonts.
#pragma once

#include <pm/pmgpi.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "gpi/colors.h"
#include "gpi/error.h"
#include "gpi/font_request.h"
#include "gpi/mix.h"
#include "gpi/ps.h"
#include "gpi/region.h"

namespace pm::gpi {

// World coordinates are limited to 28 bits, as PM limits them, so that device arithmetic and
// line stepping never overflow.
inline constexpr LONG kCoordLimit = (LONG(1) << 27) - 1;
constexpr bool ValidCoord(LONG v) {
  return v >= -kCoordLimit && v <= kCoordLimit;
}
constexpr bool ValidPoint(const POINTL& p) {
  return ValidCoord(p.x) && ValidCoord(p.y);
}

struct LogicalFont {
  FontRequest request;
  STR8 name{};
};

class PresSpace {
 public:
  PresSpace(std::unique_ptr<DrawTarget> target, gfx::Surface surface);

  std::mutex mutex;                    // held by every call on the PS
  std::unique_ptr<DrawTarget> target;  // null once the PS is destroyed
  gfx::Surface surface;

  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  LONG mix = FM_DEFAULT;
  LONG backMix = BM_DEFAULT;
  LONG lineType = LINETYPE_DEFAULT;
  POINTL position{0, 0};
  // The line pattern continues from one GpiLine to the next, as along a polyline, until the
  // current position is set otherwise.
  uint64_t lineStep = 0;
  bool lineContinues = false;
  ColorTable colors;
  LONG charSet = LCID_DEFAULT;
  SIZEF charBox;
  FontRequest defaultFont;
  std::map<LONG, LogicalFont> logicalFonts;

  // Brings Origin() and Clip() up to date with the target. Lock held.
  void Refresh();
  const POINTL& Origin() const { return origin_; }
  // In device coordinates, limited to the surface.
  const gfx::Region& Clip() const { return clip_; }

  int64_t DeviceX(LONG x) const { return int64_t(origin_.x) + x; }
  int64_t DeviceY(LONG y) const { return int64_t(origin_.y) + y; }
  // A rectangle of world coordinates on the device; empty when it is inverted.
  gfx::Box DeviceBox(const RECTL& r) const;

  // Pens for a colour attribute and a mix; nullopt when the colour is not valid in the current
  // colour mode.
  std::optional<gfx::Pen> ForegroundPen(LONG colorAttr, LONG mixAttr) const;
  std::optional<gfx::Pen> BackgroundPen(LONG colorAttr, LONG mixAttr) const;
  // Sets the current position by any means but a line: the next line starts a new figure.
  void MoveTo(const POINTL& p);

  // The font of the current character set; nullptr (error set) when none can be opened.
  const ActiveFont* Font();
  const FontRequest& CurrentRequest() const;
  // Called when the character set, a logical font, the default font or the char box changed.
  void FontChanged() { active_.reset(); }

 private:
  uint64_t generation_ = 0;
  bool stateKnown_ = false;
  POINTL origin_{0, 0};
  gfx::Region clip_;
  std::optional<ActiveFont> active_;
};

// The PS of a handle of this process, or nullptr.
std::shared_ptr<PresSpace> FindPS(HPS hps);

// Runs fn(ps) with the PS locked and its device state fresh. A handle that is no PS (or one
// destroyed meanwhile) fails with PMERR_INV_HPS; an exception becomes a PM error.
template <class T, class F>
T WithPS(HPS hps, T failure, F&& fn) noexcept {
  return Guarded(failure, [&]() -> T {
    std::shared_ptr<PresSpace> ps = FindPS(hps);
    if (!ps) return Fail(PMERR_INV_HPS, failure);
    std::lock_guard guard(ps->mutex);
    if (!ps->target) return Fail(PMERR_INV_HPS, failure);
    ps->Refresh();
    return fn(*ps);
  });
}

}  // namespace pm::gpi
