// MenuItemInsert, and the library's empty menu that a new submenu item starts with.
#include <vimb/vimb.h>

#include "controls/menu_items.h"

namespace {

const EMUMENUTEMPLATE kEmptyMenu = {VIMB_EMPTY_MENU, 437, 0, nullptr};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, &kEmptyMenu, 0, nullptr, 0, nullptr, 0, nullptr};

// A new, empty submenu from the library's own resources; 0 when there is none.
HWND LoadEmptyMenu() {
  HMODULE module = NULLHANDLE;
  APIRET rc = DosQueryModuleHandle("VIMB", &module);
  if (rc != NO_ERROR) {
    ReportError("MenuItemInsert", 1, rc);
    return NULLHANDLE;
  }
  return WinLoadMenu(HWND_OBJECT, module, VIMB_EMPTY_MENU);
}

}  // namespace

EMU_MODULE_RESOURCES(kResources)

extern "C" SHORT MenuItemInsert(HWND hwndMenu, UCHAR selector, USHORT id, SHORT position,
                                USHORT style, PCSZ pszText, BOOL fEnable) {
  MENUITEM record{};
  record.afStyle = style;
  record.id = id;
  if (style & MIS_SUBMENU) record.hwndSubMenu = LoadEmptyMenu();
  switch (selector) {
    case MENU_BYPOSITION:
      record.iPosition = position;
      break;
    case MENU_BYID:
      record.iPosition =
          SHORT(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)));
      break;
    default:
      // Nothing says where the caller meant: after the last item is the harmless choice.
      ReportError("MenuItemInsert", 2, 0);
      record.iPosition = MIT_END;
      break;
  }
  SHORT inserted = SHORT(SHORT1FROMMR(
      WinSendMsg(hwndMenu, MM_INSERTITEM, MPFROMP(&record), MPFROMP(const_cast<PSZ>(pszText)))));
  if (inserted == MIT_ERROR) {
    ReportError("MenuItemInsert", 3, 0);
    // The submenu belongs to no item, so it would be nobody's to destroy.
    if (record.hwndSubMenu) WinDestroyWindow(record.hwndSubMenu);
    return inserted;
  }
  if (!vimb::MenuSetEnabled(hwndMenu, id, fEnable)) ReportError("MenuItemInsert", 5, 0);
  return inserted;
}
