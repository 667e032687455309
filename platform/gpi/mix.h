// The pel mixes of PM (FM_ and BM_ values): how a source colour combines with the pel already
// there. All sixteen are bitwise operations on the 24 colour bits; the values are OS/2's.
#pragma once

#include <cstdint>

#include "gpi/surface.h"

namespace pm::gfx {

enum Mix : int32_t {
  kMixDefault = 0,  // FM_DEFAULT: overpaint for the foreground, leave alone for the background
  kMixOr = 1,
  kMixOverpaint = 2,
  kMixXor = 4,
  kMixLeaveAlone = 5,
  kMixAnd = 6,
  kMixSubtract = 7,    // ~src & dst
  kMixMaskSrcNot = 8,  // src & ~dst
  kMixZero = 9,
  kMixNotMergeSrc = 10,  // ~(src | dst)
  kMixNotXorSrc = 11,    // ~(src ^ dst)
  kMixInvert = 12,       // ~dst
  kMixMergeSrcNot = 13,  // src | ~dst
  kMixNotCopySrc = 14,   // ~src
  kMixMergeNotSrc = 15,  // ~src | dst
  kMixNotMaskSrc = 16,   // ~(src & dst)
  kMixOne = 17,
};

// The foreground mixes: FM_DEFAULT .. FM_ONE, without 3, which OS/2 leaves unused.
constexpr bool ValidMix(int32_t mix) {
  return mix >= 0 && mix <= 17 && mix != 3;
}

// The result of mixing `src` into `dst`; kMixDefault must have been resolved by the caller.
constexpr uint32_t ApplyMix(int32_t mix, uint32_t dst, uint32_t src) {
  uint32_t r;
  switch (mix) {
    case kMixOr:
      r = src | dst;
      break;
    case kMixOverpaint:
      r = src;
      break;
    case kMixXor:
      r = src ^ dst;
      break;
    case kMixAnd:
      r = src & dst;
      break;
    case kMixSubtract:
      r = ~src & dst;
      break;
    case kMixMaskSrcNot:
      r = src & ~dst;
      break;
    case kMixZero:
      r = 0;
      break;
    case kMixNotMergeSrc:
      r = ~(src | dst);
      break;
    case kMixNotXorSrc:
      r = ~(src ^ dst);
      break;
    case kMixInvert:
      r = ~dst;
      break;
    case kMixMergeSrcNot:
      r = src | ~dst;
      break;
    case kMixNotCopySrc:
      r = ~src;
      break;
    case kMixMergeNotSrc:
      r = ~src | dst;
      break;
    case kMixNotMaskSrc:
      r = ~(src & dst);
      break;
    case kMixOne:
      r = ~0u;
      break;
    default:
      r = dst;
      break;  // leave alone
  }
  return r & kRgbMask;
}

// What to draw with: a colour already resolved to XRGB, a mix, and optionally a halftone, which
// draws only the pels whose x + y is even, like PM's greyed text.
struct Pen {
  uint32_t color = 0;
  int32_t mix = kMixOverpaint;
  bool halftone = false;

  bool Draws() const { return mix != kMixLeaveAlone; }
};

}  // namespace pm::gfx
