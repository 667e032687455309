// Snapshots: writes part of a surface (the screen, usually) to a PNG file, top row first as
// image files are. EmuSnapshot and pmctl build on it.
#pragma once

#include <pm/pmtypes.h>

#include <cstdint>
#include <string>

#include "gpi/surface.h"

namespace pm::gfx {

// Writes `area` (device coordinates, clipped to the surface) of `surface` as an 8-bit RGB PNG
// to the host path `path`, through a temporary file renamed into place, so that a reader never
// sees half a file. The pels are copied under the surface's drawing lock, so the picture is one
// moment of the screen. Returns NO_ERROR, ERROR_INVALID_PARAMETER (no part of the area lies on
// the surface), ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED or ERROR_DISK_FULL.
uint32_t WritePng(const std::string& path, const Surface& surface, const RECTL& area);

}  // namespace pm::gfx
