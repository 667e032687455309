// Walks over the window tree for a caller's function (EnumWindows, EnumChildWindows), the one
// window of a class and title (FindWindow), and the frame around a window (WinFrameFromWindow).
#include <vimb/vimbcore.h>
#include <vimb/vimbctl.h>
#include <vimb/vimbinsp.h>

#include <cstring>

#include "inspect/window_walk.h"

using namespace vimb;

extern "C" {

ULONG EnumWindows(HWND hwndStart, PFNENUMWINDOW pfn, ULONG_PTR ulUser) {
  if (!hwndStart || !pfn) return 0;
  PLISTHEADER stack = WindowStackCreate();
  if (!stack) {
    ReportError("EnumWindows", 3, 0);
    return 0;
  }
  ListAdd(stack, nullptr, &hwndStart);
  HWND w = NULLHANDLE;
  while (ListPop(&w, stack) == 0) {
    if (pfn(w, ulUser)) break;
    PushChildren(stack, w, "EnumWindows");
  }
  ListDestroy(stack);
  return 0;
}

ULONG EnumChildWindows(HWND hwndParent, PFNENUMWINDOW pfn, ULONG_PTR ulUser) {
  if (!hwndParent || !pfn) return 0;
  HENUM henum = WinBeginEnumWindows(hwndParent);
  if (!henum) {
    // A window that went away while it was walked has no children left: nothing to report.
    if (WindowExists(hwndParent)) ReportError("EnumChildWindows", 1, 0);
    return 0;
  }
  for (HWND child = WinGetNextWindow(henum); child; child = WinGetNextWindow(henum)) {
    if (pfn(child, ulUser)) break;
    EnumChildWindows(child, pfn, ulUser);
  }
  if (!WinEndEnumWindows(henum)) return ReportError("EnumChildWindows", 2, 0);
  return TRUE;
}

HWND FindWindow(HWND hwndStart, PCSZ pszClassName, PCSZ pszTitle) {
  // A name cut to the room of the criteria would match windows that the whole name does not.
  if ((pszClassName && strnlen(pszClassName, FIND_CLASSNAME_SIZE) >= FIND_CLASSNAME_SIZE) ||
      (pszTitle && strnlen(pszTitle, FIND_TEXT_SIZE) >= FIND_TEXT_SIZE))
    return NULLHANDLE;
  FindCriteria criteria{};
  if (pszClassName && *pszClassName) {
    TextCopy(criteria.className, pszClassName, FIND_CLASSNAME_SIZE);
    criteria.flags |= WWF_CLASS;
  }
  if (pszTitle && *pszTitle) {
    TextCopy(criteria.text, pszTitle, FIND_TEXT_SIZE);
    criteria.flags |= WWF_TEXT;
  }
  criteria.maxCount = 1;
  FindResult result;
  return WinWindowFind(&result, hwndStart, &criteria) ? result.hwnd[0] : NULLHANDLE;
}

HWND WinFrameFromWindow(HWND hwnd) {
  if (!hwnd) return NULLHANDLE;
  HWND desktop = WinQueryDesktopWindow(WinQueryAnchorBlock(hwnd), NULLHANDLE);
  for (HWND w = hwnd; w; w = WinQueryWindow(w, QW_PARENT)) {
    if (w == desktop || w == HWND_DESKTOP) return w;
    CHAR name[CLASSNAME_SIZE] = {};
    WinQueryClassName(w, CLASSNAME_SIZE, name);
    if (ClassNameQueryIndex(name) == CLASSINDEX_FRAME) return w;
  }
  return NULLHANDLE;
}

}  // extern "C"
