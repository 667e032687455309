/*
 * Supplies drawing calls with what they derive from a PS: cached origin and clip, device boxes,
 * pens and the open font. Refresh must run before the origin or clip is used, and WithPS does that
 * with the PS locked. The font is resolved on first use and kept until FontChanged drops it.
 */
#include "gpi/pres_space.h"

#include <algorithm>

namespace pm::gpi {
namespace {

constexpr int64_t kDeviceLimit = int64_t(1) << 30;

// Origin plus coordinate may exceed 32 bits. Clamping before the narrowing keeps the order of a
// box's edges, where a wrapped value could reverse it.
int32_t ClampDevice(int64_t v) {
  return int32_t(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

}  // namespace

PresSpace::PresSpace(std::unique_ptr<DrawTarget> t, gfx::Surface s)
    : target(std::move(t)), surface(s), charBox(DefaultCharBox()) {}

void PresSpace::Refresh() {
  uint64_t generation = target->Generation();
  if (stateKnown_ && generation == generation_) return;
  // The generation is read first: a change racing with the reads below shows as a new
  // generation at the next call, so a stale clip never outlives one call.
  POINTL origin = target->Origin();
  gfx::Region clip = target->Clip();
  origin_.x = std::clamp(origin.x, -kCoordLimit, kCoordLimit);
  origin_.y = std::clamp(origin.y, -kCoordLimit, kCoordLimit);
  clip.Intersect(gfx::Box{0, 0, surface.width, surface.height});
  clip_ = std::move(clip);
  generation_ = generation;
  stateKnown_ = true;
}

gfx::Box PresSpace::DeviceBox(const RECTL& r) const {
  gfx::Box b{ClampDevice(DeviceX(r.xLeft)), ClampDevice(DeviceY(r.yBottom)),
             ClampDevice(DeviceX(r.xRight)), ClampDevice(DeviceY(r.yTop))};
  return b.Empty() ? gfx::Box{} : b;
}

std::optional<gfx::Pen> PresSpace::ForegroundPen(LONG colorAttr, LONG mixAttr) const {
  auto rgb = colors.Resolve(colorAttr, ColorTable::Role::kForeground);
  if (!rgb) return std::nullopt;
  // The default has to be resolved here, because ApplyMix would treat a leftover 0 as leave alone.
  return gfx::Pen{*rgb, mixAttr == FM_DEFAULT ? gfx::kMixOverpaint : int32_t(mixAttr), false};
}

std::optional<gfx::Pen> PresSpace::BackgroundPen(LONG colorAttr, LONG mixAttr) const {
  auto rgb = colors.Resolve(colorAttr, ColorTable::Role::kBackground);
  if (!rgb) return std::nullopt;
  return gfx::Pen{*rgb, mixAttr == BM_DEFAULT ? gfx::kMixLeaveAlone : int32_t(mixAttr), false};
}

void PresSpace::MoveTo(const POINTL& p) {
  position = p;
  lineContinues = false;
  lineStep = 0;
}

// A character set without an entry in logicalFonts falls back to the default font.
const FontRequest& PresSpace::CurrentRequest() const {
  if (charSet != LCID_DEFAULT)
    if (auto it = logicalFonts.find(charSet); it != logicalFonts.end()) return it->second.request;
  return defaultFont;
}

const ActiveFont* PresSpace::Font() {
  if (!active_) {
    active_ = Resolve(CurrentRequest(), charBox);
    // A failure leaves active_ empty, so the next call tries again.
    if (!active_) return Fail(PMERR_FONT_NOT_LOADED, nullptr);
  }
  return &*active_;
}

}  // namespace pm::gpi
