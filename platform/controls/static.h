// The static class (#5): text, group boxes, icons and images, filled and framed rectangles. This
// header is shared by the static's own files; other code creates statics and sends SM_ messages.
#pragma once

#include <pm/pm.h>

#include <cstdint>

#include "controls/button_common.h"

namespace pm::controls {

enum StaticFlags : uint16_t {
  kStaticOwnsImage = 0x0001,    // the image was loaded from the text and goes with it
  kStaticSizePending = 0x0002,  // SS_AUTOSIZE: the first placement takes the size it needs
};

// The record in the window words.
struct StaticState {
  HPOINTER image;
  uint16_t flags;
  uint16_t reserved;
};

inline constexpr ULONG kStaticTypeMask = 0x000F;

inline ULONG StaticType(ULONG style) {
  return style & kStaticTypeMask;
}
inline bool StaticShowsImage(ULONG style) {
  ULONG type = StaticType(style);
  return type == SS_ICON || type == SS_SYSICON || type == SS_BITMAP;
}
// Group boxes and frames draw only their outline: the controls they surround show through, and
// the mouse reaches those controls through them.
inline bool StaticIsOutline(ULONG style) {
  ULONG type = StaticType(style);
  return type == SS_GROUPBOX || type == SS_FGNDFRAME || type == SS_HALFTONEFRAME ||
         type == SS_BKGNDFRAME;
}

// The DT_ flags a text static draws with: its style's text flags, with the contradictory pairs
// resolved (centre before right, vertical centre before bottom).
ULONG StaticTextFlags(ULONG style);

void PaintStatic(HWND hwnd, HPS hps, const StaticState& s, ULONG style);
// The size SS_AUTOSIZE gives the static; `width` is the width it was created with, which a
// word-breaking text keeps.
SIZEL StaticFitSize(HWND hwnd, const StaticState& s, ULONG style, LONG width);

}  // namespace pm::controls
