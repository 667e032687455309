/*
 * Walks a window tree recursively for pending update regions; after one unpainted child, later
 * siblings are enumerated but not queried.
 */
#include "support/painted.h"

namespace pm::test {

bool Painted(HWND hwnd) {
  RECTL update{};
  if (WinQueryUpdateRect(hwnd, &update)) return false;
  bool painted = true;
  HENUM henum = WinBeginEnumWindows(hwnd);
  while (HWND child = WinGetNextWindow(henum)) painted = painted && Painted(child);
  WinEndEnumWindows(henum);
  return painted;
}

}  // namespace pm::test
