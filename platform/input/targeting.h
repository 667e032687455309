// Which window an input message goes to: mouse messages to the capture window or to the window
// under the pointer (asking windows of CS_HITTEST classes with WM_HITTEST), keys to the focus
// window, else the active window.
#pragma once

#include <pm/pminput.h>

namespace pm::input {

struct Target {
  HWND hwnd = 0;
  HMQ hmq = 0;
  POINTL local{0, 0};     // the pointer in the window's coordinates
  SHORT hit = HT_NORMAL;  // answer of the hit test
  bool captured = false;
};

// The window for a mouse message at `ptl` (desktop coordinates). False when the message is to be
// discarded: the window under the pointer is disabled (or has a disabled ancestor) or answers
// HT_DISCARD or HT_ERROR. Lock not held: WM_HITTEST is sent.
bool MouseTarget(POINTL ptl, Target* target);

// The window for a key; false when there is neither a focus nor an active window. Takes the lock.
bool KeyTarget(Target* target);

// The top-level window of `hwnd` when it is not the active one: a press there activates it
// first. 0 otherwise. Takes the lock.
HWND InactiveTopLevel(HWND hwnd);

}  // namespace pm::input
