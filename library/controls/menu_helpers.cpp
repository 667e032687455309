// Menu helpers: checking, enabling, deleting, renaming and finding menu items.
#include <vimb/vimb.h>

#include "controls/menu_items.h"
#include "controls/text_compare.h"

namespace {

// MM_SETITEMATTR takes the attributes to change in its low half and their new values in its
// high half.
constexpr ULONG kCheck = 0x20002000;
constexpr ULONG kUncheck = 0xDFFF2000;
constexpr ULONG kDisable = 0x40004000;
constexpr ULONG kEnable = 0xBFFF4000;

// Texts of items are read with room for this many characters, the zero included.
constexpr SHORT kItemTextMax = 255;

BOOL SetAttribute(HWND menu, USHORT id, ULONG change) {
  return BOOL(
      LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMLONG(change))));
}

BOOL QueryItem(HWND menu, USHORT id, MENUITEM* item) {
  return BOOL(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(item))));
}

}  // namespace

namespace vimb {

USHORT MenuItemId(HWND menu, UCHAR selector, USHORT item, PCSZ function, USHORT number) {
  switch (selector) {
    case MENU_BYID:
      return item;
    case MENU_BYPOSITION:
      return SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(item), MPVOID));
    default:
      ReportError(function, number, 0);
      return 0;
  }
}

BOOL MenuSetEnabled(HWND menu, USHORT id, BOOL enable) {
  return SetAttribute(menu, id, enable ? kEnable : kDisable);
}

}  // namespace vimb

extern "C" {

BOOL MenuItemCheck(HWND hwndMenu, UCHAR selector, USHORT item, BOOL fCheck) {
  USHORT id = vimb::MenuItemId(hwndMenu, selector, item, "MenuItemCheck", 1);
  BOOL done = SetAttribute(hwndMenu, id, fCheck ? kCheck : kUncheck);
  if (!done) ReportError("MenuItemCheck", 2, 0);
  return done;
}

BOOL MenuItemEnable(HWND hwndMenu, UCHAR selector, USHORT item, BOOL fEnable) {
  USHORT id = vimb::MenuItemId(hwndMenu, selector, item, "MenuItemEnable", 1);
  BOOL done = vimb::MenuSetEnabled(hwndMenu, id, fEnable);
  if (!done) ReportError("MenuItemEnable", 2, 0);
  return done;
}

SHORT MenuItemDelete(HWND hwndMenu, UCHAR selector, USHORT item) {
  USHORT id = vimb::MenuItemId(hwndMenu, selector, item, "MenuItemDelete", 1);
  return SHORT(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), MPVOID)));
}

BOOL MenuItemModify(HWND hwndMenu, UCHAR selector, USHORT item, USHORT usNewId, PCSZ pszText) {
  USHORT id = vimb::MenuItemId(hwndMenu, selector, item, "MenuItemModify", 1);
  MENUITEM record{};
  if (!QueryItem(hwndMenu, id, &record)) {
    // Writing back a record that was never read would wipe the style and attributes of
    // whichever item has the new id.
    ReportError("MenuItemModify", 2, 0);
  } else {
    record.id = usNewId;
    if (!WinSendMsg(hwndMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&record)))
      ReportError("MenuItemModify", 3, 0);
  }
  BOOL done = BOOL(LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(usNewId),
                                         MPFROMP(const_cast<PSZ>(pszText)))));
  if (!done) ReportError("MenuItemModify", 4, 0);
  return done;
}

HWND MenuItemQueryWindow(HWND hwndMenu, UCHAR selector, USHORT item) {
  USHORT id = vimb::MenuItemId(hwndMenu, selector, item, "MenuItemQueryWindow", 1);
  MENUITEM record{};
  if (!QueryItem(hwndMenu, id, &record)) {
    ReportError("MenuItemQueryWindow", 2, 0);
    return NULLHANDLE;
  }
  return record.hwndSubMenu;
}

ULONG MenuQueryItem(HWND hwndMenu, UCHAR selector, PCSZ pszText, PUSHORT pusResult) {
  if (!pusResult) {
    ReportError("MenuQueryItem", 1, 0);
    return 0;
  }
  if (!pszText) return 0;
  SHORT count = SHORT(SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  for (SHORT position = 0; position < count; ++position) {
    USHORT id =
        SHORT1FROMMR(WinSendMsg(hwndMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID));
    CHAR text[kItemTextMax];
    if (!SHORT1FROMMR(
            WinSendMsg(hwndMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, kItemTextMax), MPFROMP(text))))
      continue;
    if (!vimb::EqualNoCase(text, pszText)) continue;
    *pusResult = selector == MENU_BYPOSITION ? USHORT(position) : id;
    return 1;
  }
  return 0;
}

}  // extern "C"
