// The step that the depth-first walks over the window tree share: the children of one window
// onto the walk's stack (a list in stack mode holding window handles).
#pragma once

#include <vimb/vimbcont.h>

#include <pm/pm.h>

namespace vimb {

// The list the walks keep their windows on: a stack of window handles.
PLISTHEADER WindowStackCreate();

// Pushes w's children in the order PM enumerates them, front to back, so that the back one is
// popped first. A window that is gone by now has no children to push, and that is no failure:
// windows come and go during a walk. Other failures are reported under `function`, numbers 1
// (the enumeration could not begin; w's children are skipped) and 2 (it could not end).
void PushChildren(PLISTHEADER stack, HWND w, PCSZ function);

// True when the window still exists; for telling a window that vanished from a failure.
bool WindowExists(HWND w);

}  // namespace vimb
