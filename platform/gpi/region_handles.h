// Region handles (HRGN) of this process: what GpiCreateRegion makes and the window manager's
// WinInvalidateRegion, WinValidateRegion and WinQueryUpdateRegion read and fill.
#pragma once

#include <pm/pmgpi.h>

#include "gpi/region.h"

namespace pm::gpi {

// The region of a handle, in the coordinates it was made in; false for no region of ours.
bool RegionOfHandle(HRGN hrgn, gfx::Region* region);
// Replaces the region of a handle; false for no region of ours.
bool SetRegionOfHandle(HRGN hrgn, const gfx::Region& region);
// RGN_NULL, RGN_RECT or RGN_COMPLEX.
LONG Complexity(const gfx::Region& region);

}  // namespace pm::gpi
