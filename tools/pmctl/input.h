// Input injected into the desktop's system input queue, as a display frontend would give it.
#pragma once

#include <pm/pm.h>

namespace pmctl {

class Context;

// The mouse at (x, y) in desktop coordinates with the given EMU_BUTTON bits down.
void InjectMouse(Context& context, LONG x, LONG y, ULONG buttons);
void InjectKey(Context& context, ULONG vkey, ULONG scan, ULONG chr, bool down);

SIZEL ScreenSize();

}  // namespace pmctl
