// The title bar (#9): the frame control that shows the frame's title in the active or inactive
// colours and moves the frame when it is dragged.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

// Makes FID_TITLEBAR of the frame, owned by it, showing `title`.
HWND CreateTitleBar(HWND frame, PCSZ title);

}  // namespace pm::controls
