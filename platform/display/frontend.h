// The display frontend: the host service that shows the desktop through a backend, chosen by
// the desktop's display setting (none, x11, or auto: x11 when DISPLAY is set and its server
// answers). Its loop composes frames from the framebuffer and the pointer whenever they change
// and lets the backend turn its input into PM input.
#pragma once

#include "display/backend.h"

namespace pm::display {

// Drives `backend` until the desktop ends (kGoOn) or the backend stops (kClosed, kLost).
// Publishes a round after every frame (display_record.h). Call without the arena lock.
PumpResult RunFrontend(Backend& backend);


}  // namespace pm::display
