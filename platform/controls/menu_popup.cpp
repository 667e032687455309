// WinPopupMenu: a menu shown where the program says, in menu mode until the user is done.
#include <algorithm>

#include "controls/menu_layout.h"
#include "controls/menu_mode.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::controls;

namespace {

// PU_MOUSEBUTTON3DOWN doubles as the mask of the held-button field, so the values for buttons 1
// and 2 pass as well.
constexpr ULONG kPopupFlags = PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN |
                              PU_MOUSEBUTTON3DOWN | PU_SELECTITEM | PU_MOUSEBUTTON1 |
                              PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3 | PU_KEYBOARD;

bool ValidWindow(HWND hwnd) {
  ArenaLock lock;
  return win::FindWindow(hwnd) != nullptr;
}

// Looks only at the menu's own items, not into submenus; the first match wins, and -1 means none.
int OwnItem(const Menu& menu, LONG id) {
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i].id == USHORT(id)) return int(i);
  return -1;
}

// The mouse buttons that choose: those named, and the one held down while the menu comes up.
ULONG ChoosingButtons(ULONG fs) {
  ULONG buttons = 0;
  if (fs & PU_MOUSEBUTTON1) buttons |= EMU_BUTTON1;
  if (fs & PU_MOUSEBUTTON2) buttons |= EMU_BUTTON2;
  if (fs & PU_MOUSEBUTTON3) buttons |= EMU_BUTTON3;
  switch (fs & PU_MOUSEBUTTON3DOWN) {
    case PU_MOUSEBUTTON1DOWN:
      buttons |= EMU_BUTTON1;
      break;
    case PU_MOUSEBUTTON2DOWN:
      buttons |= EMU_BUTTON2;
      break;
    case PU_MOUSEBUTTON3DOWN:
      buttons |= EMU_BUTTON3;
      break;
  }
  // With no button named, button 1 chooses, so a menu brought up with PU_KEYBOARD alone still
  // works with the mouse.
  return buttons ? buttons : ULONG(EMU_BUTTON1);
}

}  // namespace

extern "C" {

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs) {
  if (!win::Ready()) return FALSE;
  if (fs & ~kPopupFlags) return win::Fail(PMERR_INVALID_FLAG, FALSE);
  MenuPtr menu = MenuOf(hwndMenu);
  if (!menu || !ValidWindow(hwndParent) || (hwndOwner && !ValidWindow(hwndOwner)))
    return win::Fail(PMERR_INVALID_HWND, FALSE);
  if (MenuPtr running = SessionRootOf(menu)) EndSession(running);
  // Ending the earlier menu mode notifies the owner, which may have destroyed the menu.
  if (menu->destroyed || !WinSetOwner(hwndMenu, hwndOwner) ||
      !WinSetParent(hwndMenu, hwndParent, FALSE))
    return win::Fail(PMERR_INVALID_HWND, FALSE);

  SIZEL size = NaturalSize(menu);
  int item = OwnItem(*menu, idItem);
  POINTL at{x, y};
  // The limits below are those of the screen, so the point is worked out in desktop coordinates
  // and turned back into the parent's before the move.
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
  // With PU_POSITIONONITEM the item lies under the point; otherwise the point is the menu's
  // lower left corner.
  if ((fs & PU_POSITIONONITEM) && item >= 0) {
    const RECTL& r = menu->items[size_t(item)].rect;
    at.x -= r.xLeft + kCheckArea / 2;
    // With y at 300 and an item from 40 to 60, the menu's bottom goes to 250 and the item's middle
    // lands on 300.
    at.y -= (r.yBottom + r.yTop) / 2;
  }
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // On a screen 640 wide, a menu 200 wide asked for at 500 moves to 440. The lower limit is
  // applied last, so a menu larger than the screen starts at 0 and runs off the right or the top.
  if (fs & PU_HCONSTRAIN) at.x = std::max<LONG>(0, std::min(at.x, cxScreen - size.cx));
  if (fs & PU_VCONSTRAIN) at.y = std::max<LONG>(0, std::min(at.y, cyScreen - size.cy));
  WinMapWindowPoints(HWND_DESKTOP, hwndParent, &at, 1);
  if (!WinSetWindowPos(hwndMenu, HWND_TOP, at.x, at.y, size.cx, size.cy,
                       SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW))
    return FALSE;
  WinUpdateWindow(hwndMenu);
  if (menu->destroyed || !StartSession(menu, true, ChoosingButtons(fs))) {
    if (!menu->destroyed) WinShowWindow(hwndMenu, FALSE);
    return win::Fail(PMERR_INVALID_HWND, FALSE);
  }
  // The press happened before the menu came up. Noting it here lets the coming release choose an
  // item, or end the mode when it falls outside.
  if (fs & PU_MOUSEBUTTON3DOWN) menu->session->buttonDown = true;
  if ((fs & PU_SELECTITEM) && item >= 0) SelectAt(menu, 0, item);
  return TRUE;
}

}  // extern "C"
