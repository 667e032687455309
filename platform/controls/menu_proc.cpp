// The window procedure of the menu class (#4), registered in every process of the desktop.
#include "controls/control_base.h"
#include "controls/menu_items.h"
#include "controls/menu_layout.h"
#include "controls/menu_load.h"
#include "controls/menu_mode.h"
#include "controls/menu_paint.h"

namespace pm::controls {
namespace {

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  MenuPtr menu = CreateMenuData(hwnd, cs ? cs->flStyle & 0xFFFF : 0);
  // The control data of a menu is its template.
  if (auto* menuTemplate = static_cast<const EMUMENUTEMPLATE*>(PVOIDFROMMP(mp1));
      menuTemplate && !BuildFromTemplate(menu, *menuTemplate)) {
    DropMenuData(hwnd);
    return MRFROMLONG(TRUE);
  }
  return MRFROMLONG(FALSE);
}

// An action bar that its frame sizes keeps its top edge and takes the height its rows need at
// the width it is given.
void AdjustActionBar(const MenuPtr& menu, SWP* swp) {
  if (!(swp->fl & SWP_SIZE) || !(menu->style & MS_ACTIONBAR) || (menu->style & MS_TITLEBUTTON))
    return;
  LONG cy = ActionBarHeight(menu, swp->cx);
  if (cy == swp->cy) return;
  if (!(swp->fl & SWP_MOVE)) {
    SWP now{};
    WinQueryWindowPos(menu->hwnd, &now);
    swp->x = now.x;
    swp->y = now.y;
    swp->fl |= SWP_MOVE;
  }
  swp->y += swp->cy - cy;
  swp->cy = cy;
}

bool IsMouseMessage(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_BUTTON1MOTIONSTART && msg <= WM_BUTTON3CLICK);
}

MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, mp1, mp2);
  MenuPtr menu = MenuOf(hwnd);
  if (!menu) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg >= MM_INSERTITEM && msg <= MM_QUERYITEMRECT) {
    switch (msg) {
      case MM_STARTMENUMODE:
      case MM_ENDMENUMODE:
      case MM_SELECTITEM:
      case MM_QUERYSELITEMID:
        return ModeMessage(menu, msg, mp1, mp2);
      default:
        return ItemMessage(menu, msg, mp1, mp2);
    }
  }
  if (IsMouseMessage(msg)) {
    if (msg == WM_MOUSEMOVE || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON3DBLCLK)) {
      MRESULT used = MenuMouse(menu, msg, mp1);
      if (LONGFROMMR(used)) return used;
    } else if (SessionRootOf(menu)) {
      return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  switch (msg) {
    case MM_QUERYDEFAULTITEMID:
    case MM_SETDEFAULTITEMID:
      return ItemMessage(menu, msg, mp1, mp2);

    case WM_DESTROY:
      MenuGone(menu);
      DropMenuData(hwnd);
      return nullptr;

    case WM_PAINT:
      PaintMenu(menu);
      return nullptr;

    // Keys the menu does not use are not passed to the owner: the frame hands the menu the keys
    // its own client did not use.
    case WM_CHAR:
      return MenuChar(menu, mp1, mp2);
    case WM_MATCHMNEMONIC:
      return MatchMnemonic(menu, mp1);

    case WM_SETFOCUS:
      // Something else took the keyboard: the menu mode running here is over.
      if (!SHORT1FROMMP(mp2) && menu->session) EndSession(menu, false);
      return nullptr;

    case WM_SHOW:
      if (!SHORT1FROMMP(mp1) && menu->sessionRoot) MenuGone(menu);
      return nullptr;

    case WM_ADJUSTWINDOWPOS: {
      auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      if (swp) AdjustActionBar(menu, swp);
      return nullptr;
    }

    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;

    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      ItemsChanged(menu);
      return nullptr;

    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MENU);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Registration {
  Registration() { RegisterControlClass(kMenuClassNumber, MenuProc, CS_SAVEBITS, sizeof(PVOID)); }
} gRegistration;

}  // namespace
}  // namespace pm::controls
