// The frame's own window words and the questions about a frame that its parts ask: which frame
// a control belongs to and which frame controls a frame has.
#include "controls/frame.h"

#include "kernel/lock.h"
#include "win/core.h"

namespace pm::controls {

ULONG FrameState(HWND frame) {
  return WinQueryWindowULong(frame, kQwlState);
}

void SetFrameState(HWND frame, ULONG bits, bool on) {
  WinSetWindowBits(frame, kQwlState, on ? bits : 0, bits);
}

ULONG CreateFlags(HWND frame) {
  return WinQueryWindowULong(frame, kQwlCreateFlags);
}

bool IsFrameWindow(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w && (win::ClassOf(*w).style & CS_FRAME);
}

HWND FrameOf(HWND control) {
  HWND owner = WinQueryWindow(control, QW_OWNER);
  if (owner && IsFrameWindow(owner)) return owner;
  HWND parent = WinQueryWindow(control, QW_PARENT);
  return parent && IsFrameWindow(parent) ? parent : 0;
}

ULONG PresentControls(HWND frame) {
  ArenaLock lock;
  win::WindowRecord* f = win::FindWindow(frame);
  if (!f) return 0;
  ULONG present = 0;
  auto& windows = win::Root().windows;
  for (win::WindowRecord* c = windows.Find(f->firstChild); c; c = windows.Find(c->next))
    for (const FrameControlId& fc : kFrameControls)
      if (c->id == fc.id && !(c->flags & win::kWindowDestroying)) present |= fc.bit;
  return present;
}

}  // namespace pm::controls
