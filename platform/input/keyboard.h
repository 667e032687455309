// The keyboard's state as input is routed: the system keyboard state table, the keys the router
// has seen go down (to tell a repeat from a new press) and the physical state by scan code. The
// functions work on the record they are given, so that they can be tested on their own; the
// router passes the arena's record with the lock held.
#pragma once

#include <pm/pminput.h>

#include "input/input_root.h"

namespace pm::input {

struct CharParams {
  MPARAM mp1;  // (KC_ flags, repeat count, scan code)
  MPARAM mp2;  // (character, virtual key)
};

// A key that goes down or up as the router routes it: the tables follow, and the answer is the
// WM_CHAR parameters PM gives for it.
CharParams RouteKey(KeyboardState& keys, uint16_t vkey, uint8_t scan, uint16_t chr, bool down);

// A WM_CHAR that a playback hook supplied: the tables follow its flags and codes.
void ApplyChar(KeyboardState& keys, MPARAM mp1, MPARAM mp2);

// The mouse buttons held, as VK_BUTTON1 to VK_BUTTON3 of the table.
void RouteButtons(KeyboardState& keys, uint32_t buttons);

// KC_SHIFT, KC_CTRL and KC_ALT for the shift keys the router has routed down.
USHORT ModifierFlags(const KeyboardState& keys);

// A key as it was injected, before the router got to it (WinGetPhysKeyState).
void NotePhysicalKey(KeyboardState& keys, uint8_t scan, bool down);

}  // namespace pm::input
