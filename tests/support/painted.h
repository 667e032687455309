// Whether the windows a test looks at on the screen have been painted, for tests that read pels
// drawn by another thread or process: it paints in its own time.
#pragma once

#include <pm/pm.h>

namespace pm::test {

// True when neither the window nor any window inside it waits to be painted. A window takes its
// update region when it begins to paint, so the pels may still be on their way: wait for what
// the screen must show, with this as one of the conditions.
bool Painted(HWND hwnd);

}  // namespace pm::test
