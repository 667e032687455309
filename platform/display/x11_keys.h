// X keysyms as PM keys: the virtual key and the character of WM_CHAR. Pure translation, with no
// connection to a display, so that it can be tested on its own.
#pragma once

#include <cstdint>

namespace pm::display {

struct PmKey {
  uint16_t vkey = 0;  // VK_, 0 for a key without one (letters, digits, punctuation)
  uint16_t chr = 0;   // the character in the default code page, 0 for none
};

// The PM key of a keysym as XLookupString gives it for the key and its Shift, Caps Lock and
// Num Lock state (Ctrl and Alt left out: PM reports the character of the key and flags the
// modifiers). Both fields are 0 for a keysym PM knows neither way; the scan code may still do.
PmKey TranslateKeysym(unsigned long keysym);

}  // namespace pm::display
