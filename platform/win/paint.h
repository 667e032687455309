// Update regions of windows and the WM_PAINT they cause. A window's update region is kept in
// its arena record as a short list of rectangles in window coordinates. Lock held.
#pragma once

#include <pm/pmwin.h>

#include "win/records.h"

namespace pm::win {

// Adds `rect` (window coordinates; nullptr: the whole window) to the update region; with
// `children`, the children it covers too. Lock held.
void InvalidateWindow(WindowRecord& w, const RECTL* rect, bool children);

// Removes `rect` (nullptr: everything) from the update region. Lock held.
void ValidateWindow(WindowRecord& w, const RECTL* rect);

// Bounding box of the update region; false when it is empty. Lock held.
bool UpdateBounds(const WindowRecord& w, RECTL* bounds);

// Invalidates what becomes visible when the window goes away from where it is now: the part
// of its parent and of the siblings behind it that it covered. Lock held.
void ExposeArea(const WindowRecord& w);

}  // namespace pm::win
