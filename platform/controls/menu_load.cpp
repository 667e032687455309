/*
 * Turns menu templates into menu windows. The items lie in one flat array, an item's children
 * right behind it and each child followed by its own, so checking and building both walk it with
 * one shared index. WinLoadMenu and WinCreateMenu check the template, then hand it as control data
 * to a new WC_MENU window; BuildFromTemplate puts the items into a menu.
 */
#include "controls/menu_load.h"

#include <limits>

#include "controls/menu_items.h"
#include "dialogs/resources.h"
#include "kernel/lock.h"
#include "win/classes.h"
#include "win/core.h"

namespace pm::controls {
namespace {

// Steps over count items and everything below them. An item with cSubItems 2 and two plain
// children moves the index by 3. The depth limit also bounds the recursion here and in AddItems.
bool CountItems(const EMUMENUTEMPLATE& t, ULONG* at, ULONG count, int depth) {
  for (ULONG k = 0; k < count; ++k) {
    if (*at >= t.cItems) return false;
    const EMUMENUITEM& item = t.aItems[(*at)++];
    if (item.cSubItems && (depth >= kMaxMenuDepth || !CountItems(t, at, item.cSubItems, depth + 1)))
      return false;
  }
  return true;
}

bool AddItems(const MenuPtr& menu, const EMUMENUTEMPLATE& t, ULONG* at, ULONG count) {
  for (ULONG k = 0; k < count && *at < t.cItems; ++k) {
    const EMUMENUITEM& e = t.aItems[(*at)++];
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    mi.afStyle = e.afStyle;
    mi.afAttribute = e.afAttribute;
    mi.id = e.id;
    // A template item without text is a separator, unless something else draws it.
    if (!(mi.afStyle & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW)))
      mi.afStyle |= e.pszText ? MIS_TEXT : MIS_SEPARATOR;
    if (e.cSubItems || (e.afStyle & MIS_SUBMENU)) {
      // A submenu's window carries the id of its item, as the owner hears in WM_MENUEND.
      HWND sub = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, menu->hwnd,
                                 HWND_BOTTOM, e.id, nullptr, nullptr);
      MenuPtr subMenu = MenuOf(sub);
      // The recursion moves the shared index past the children, so this loop goes on with the next
      // sibling. With cSubItems 0 the submenu stays empty.
      if (!subMenu || !AddItems(subMenu, t, at, e.cSubItems)) return false;
      mi.afStyle |= MIS_SUBMENU;
      mi.hwndSubMenu = sub;
    }
    if (InsertItem(menu, mi, e.pszText) == MIT_ERROR) return false;
  }
  return true;
}

// Frames get an action bar; the desktop and the object window (where pop-up menus wait) are
// nobody's owner.
struct ParentKind {
  bool frame = false;
  bool system = false;
};

ParentKind KindOf(HWND parent) {
  // The answer is copied out while the lock is held; the window record is not touched afterwards.
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(parent);
  if (!w) return {};
  return ParentKind{(win::ClassOf(*w).style & CS_FRAME) != 0,
                    (w->flags & (win::kWindowDesktop | win::kWindowObject)) != 0};
}

HWND CreateMenuWindow(HWND parent, const EMUMENUTEMPLATE& menuTemplate) {
  if (!TemplateValid(menuTemplate)) return win::Fail(PMERR_INVALID_RESOURCE_FORMAT, HWND(0));
  ParentKind kind = KindOf(parent);
  // Under a frame the menu shows at once as its action bar; elsewhere it starts as a hidden
  // pull-down.
  ULONG style = kind.frame ? WS_VISIBLE | MS_ACTIONBAR : 0;
  HWND owner = kind.system ? NULLHANDLE : parent;
  return WinCreateWindow(parent, WC_MENU, nullptr, style, 0, 0, 0, 0, owner, HWND_TOP, FID_MENU,
                         const_cast<EMUMENUTEMPLATE*>(&menuTemplate), nullptr);
}

}  // namespace

bool TemplateValid(const EMUMENUTEMPLATE& menuTemplate) {
  if (menuTemplate.cItems && !menuTemplate.aItems) return false;
  ULONG at = 0;
  // The template does not say how many items are at the top level, so they are taken one by one
  // until the array is used up. No items at all is valid.
  while (at < menuTemplate.cItems)
    if (!CountItems(menuTemplate, &at, 1, 0)) return false;
  return true;
}

bool BuildFromTemplate(const MenuPtr& menu, const EMUMENUTEMPLATE& menuTemplate) {
  if (!TemplateValid(menuTemplate)) return false;
  ULONG at = 0;
  // The count is only an upper limit; the end of the array stops the loop.
  return AddItems(menu, menuTemplate, &at, std::numeric_limits<ULONG>::max());
}

}  // namespace pm::controls

using namespace pm;
using namespace pm::controls;

extern "C" {

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  if (!win::Ready()) return 0;
  const EMUMENUTEMPLATE* menuTemplate = res::FindMenu(hmod, idMenu);
  if (!menuTemplate) return win::Fail(PMERR_RESOURCE_NOT_FOUND, HWND(0));
  return CreateMenuWindow(hwndFrame, *menuTemplate);
}

HWND WinCreateMenu(HWND hwndParent, PVOID pvmt) {
  if (!win::Ready()) return 0;
  if (!pvmt) return win::Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  return CreateMenuWindow(hwndParent, *static_cast<const EMUMENUTEMPLATE*>(pvmt));
}

}  // extern "C"
