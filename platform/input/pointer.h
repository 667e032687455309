// Pointers: the system pointers (SPTR_*), copies of them that processes own, the pointer shown
// and its hide level. Records are kept so that they can carry an image once pointers are drawn
// and an origin once they are loaded from resources.
#pragma once

#include <pm/pminput.h>

#include "input/input_root.h"

namespace pm::input {

// Creates the system pointers' records and shows the arrow. Lock held (desktop creation).
void CreateSystemPointers(PointerState& pointers);

// The system's own handle of a SPTR_ pointer, 0 for an id without one. Lock held.
HPOINTER SystemPointer(LONG id);

// For a display frontend: the record of the pointer shown, false when none shows (no pointer
// set, or hidden). Takes the lock.
bool ShownPointer(PointerRecord* record);

}  // namespace pm::input
