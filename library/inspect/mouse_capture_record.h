// The record of the mouse capture in the library's shared data: which window serves, in which
// process, with which pointers and triggers. The procedure the window had before it was
// subclassed is not here: it is an address in that window's process, and kept there.
#pragma once

#include <pm/pm.h>

#include "inspect/trigger_table.h"

namespace vimb {

struct MouseCapture {
  HWND hwnd;
  PID pid;  // the process whose window serves
  SHORT capturePointerId;
  SHORT startIndex;
  SHORT endIndex;
  HPOINTER currentPointer;
  HPOINTER normalPointer;
  TriggerTable triggers;
};

}  // namespace vimb
