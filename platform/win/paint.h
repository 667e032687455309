// Update regions of windows and the WM_PAINT they cause, and the visible regions that clip what
// is drawn into a window. A window's update region is kept in its arena record as disjoint
// rectangles in window coordinates; the arithmetic is the graphics engine's regions. All
// functions need the arena lock.
#pragma once

#include <pm/pmwin.h>

#include <vector>

#include "gpi/region.h"
#include "win/records.h"

namespace pm::win {

// The update region in window coordinates. Lock held.
gfx::Region UpdateRegion(const WindowRecord& w);

// Adds a region (window coordinates) to the update region of a showing window, clipped to the
// window; with `children`, each child gets the part that lies over it. Lock held.
void InvalidateWindow(WindowRecord& w, const gfx::Region& region, bool children);
// The whole window, or `rect` of it (window coordinates).
void InvalidateWindow(WindowRecord& w, const RECTL* rect, bool children);

// Removes a region (window coordinates) from the update region; with `children` from the
// children's too. Lock held.
void ValidateWindow(WindowRecord& w, const gfx::Region& region, bool children);
// Everything, or `rect` (window coordinates).
void ValidateWindow(WindowRecord& w, const RECTL* rect);

// Bounding box of the update region; false when it is empty. Lock held.
bool UpdateBounds(const WindowRecord& w, RECTL* bounds);

// Invalidates what becomes visible when the window goes away from where it is now: the part
// of its parent and of the siblings behind it that it covered. Lock held.
void ExposeArea(const WindowRecord& w);

// What the siblings of one parent hide of one another: for each visible child, the part of its
// rectangle (parent coordinates) under the visible siblings in front of it. Lock held.
struct SiblingCover {
  HWND hwnd;
  gfx::Region covered;
};
std::vector<SiblingCover> CoverAmongSiblings(const WindowRecord& parent);
// After a change of z-order among the children of one parent: invalidates in each child what
// `before` had covered and is uncovered now, and nothing else. Lock held.
void InvalidateUncovered(const std::vector<SiblingCover>& before,
                         const std::vector<SiblingCover>& after);

// Where drawing into the window may land now, in desktop coordinates: its rectangle within
// every ancestor, less the siblings in front of it and of every ancestor that clips its
// siblings, less its showing children when it clips them (WS_CLIPCHILDREN); a window with
// WS_PARENTCLIP draws in its parent's area. Empty for a window that is not showing. Lock held.
gfx::Region VisibleRegion(const WindowRecord& w);

}  // namespace pm::win
