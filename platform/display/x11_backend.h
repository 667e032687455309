// The X11 backend: a window of the desktop's size on the X display named by DISPLAY, redrawn
// from the frontend's frames, whose mouse and keyboard events become injected PM input. The X
// cursor is hidden over it: the frames carry the PM pointer.
#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace pm::display {

// Opens the display and maps the window, titled after the desktop. nullptr, with the reason in
// *why, when there is no display, it cannot be reached, or it has no 24-bit true-colour visual.
std::unique_ptr<Backend> OpenX11Backend(const std::string& desktopName, int32_t width,
                                        int32_t height, std::string* why);

}  // namespace pm::display
