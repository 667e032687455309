// The keys with which PM itself switches between programs, whatever window has the focus:
// Alt+Esc (the next top-level window) and Ctrl+Esc (the Window List). The router's thread;
// lock not held.
#pragma once

#include "input/keyboard.h"

namespace pm::input {

// Does what the key does when it is one of them going down; true when it was, and the key is
// then no program's.
bool SwitchKey(const CharParams& params);

}  // namespace pm::input
