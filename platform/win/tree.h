// The window tree: z-order links among siblings, ancestry and coordinates. All functions need the
// arena lock.
#pragma once

#include "win/records.h"

namespace pm::win {

// Links `w` under `parent` behind `insertBehind` (HWND_TOP, HWND_BOTTOM or a sibling). Lock held.
void LinkWindow(WindowRecord& w, WindowRecord& parent, HWND insertBehind);
void UnlinkWindow(WindowRecord& w);

// True when `ancestor` is a parent, grandparent, ... of `w` (not `w` itself). Lock held.
bool IsDescendant(const WindowRecord& w, HWND ancestor);

// Position of the window's lower left corner in desktop coordinates. Lock held.
POINTL DesktopOrigin(const WindowRecord& w);

// True when the window and all its ancestors up to the desktop have WS_VISIBLE. Lock held.
bool VisibleChain(const WindowRecord& w);
// VisibleChain, and no ancestor is minimized: the window may have pels on the screen. Lock held.
bool Showing(const WindowRecord& w);

// Marks that positions, z-order or visibility changed (for clipping caches and waiters).
void TreeChanged();

}  // namespace pm::win
