// Pushing a window's children for the depth-first walks.
#include "inspect/window_walk.h"

#include <vimb/vimbcore.h>

namespace vimb {

PLISTHEADER WindowStackCreate() {
  return ListCreate(LIST_ADD_STACK, LIST_KEY_ULONG, 0, sizeof(HWND));
}

bool WindowExists(HWND w) {
  return WinIsWindow(WinQueryAnchorBlock(HWND_DESKTOP), w) != FALSE;
}

void PushChildren(PLISTHEADER stack, HWND w, PCSZ function) {
  HENUM henum = WinBeginEnumWindows(w);
  if (!henum) {
    if (WindowExists(w)) ReportError(function, 1, 0);
    return;
  }
  for (HWND child = WinGetNextWindow(henum); child; child = WinGetNextWindow(henum))
    ListAdd(stack, nullptr, &child);
  if (!WinEndEnumWindows(henum)) ReportError(function, 2, 0);
}

}  // namespace vimb
