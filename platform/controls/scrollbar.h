// The scroll bar class (#8). This header is shared by the scroll bar's own files: its record
// and how it draws. Other code talks to scroll bars with SBM_ messages and hears from them by
// WM_VSCROLL and WM_HSCROLL.
#pragma once

#include <pm/pm.h>

#include <cstdint>

#include "controls/scrollbar_geometry.h"

namespace pm::controls {

enum ScrollBarFlags : uint8_t {
  kScrollTracking = 0x01,     // the thumb is being dragged
  kScrollPointerOver = 0x02,  // the pointer is over the part that is held
  kScrollFocused = 0x04,
  kScrollFocusPhase = 0x08,  // the focused thumb blinks: this is its inverted phase
  kScrollKeyDown = 0x10,     // a scrolling key is held; its release ends the scroll
};

// The record in the window words.
struct ScrollBarState {
  ScrollRange range;
  SHORT trackPos;  // where the dragged thumb stands for
  SHORT grab;      // from the thumb's leading edge to where the pointer holds it
  ScrollPart pressed;
  uint8_t flags;
};

ScrollGeometry GeometryOf(HWND hwnd, const ScrollBarState& s, SHORT thumbPos);
void PaintScrollBar(HWND hwnd, HPS hps, const ScrollBarState& s, ULONG style);

}  // namespace pm::controls
