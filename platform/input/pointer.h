// Pointers: the system pointers (SPTR_*), copies of them and pointers of their own that processes
// own, the pointer shown and its hide level. Every pointer carries an image in the arena
// (pointer_image.h); a copy of a system pointer shares the system's image.
#pragma once

#include <pm/pminput.h>

#include "gpi/image.h"
#include "input/input_root.h"

namespace pm::input {

// Creates the system pointers' records and shows the arrow. Lock held (desktop creation).
void CreateSystemPointers(PointerState& pointers);

// The system's own handle of a SPTR_ pointer, 0 for an id without one. Lock held.
HPOINTER SystemPointer(LONG id);

// A pointer of the calling process with a copy of `image`, loaded from resource `resourceId` of
// `module` (both 0 for one made from rows); 0 when the table or the arena is full. Lock held.
HPOINTER CreateProcessPointer(const gfx::Image& image, POINTL hotspot, HMODULE module,
                              ULONG resourceId);

// For a display frontend: the record of the pointer shown, false when none shows (no pointer
// set, or hidden). Takes the lock.
bool ShownPointer(PointerRecord* record);

}  // namespace pm::input
