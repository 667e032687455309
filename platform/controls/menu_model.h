// What a menu window (#4) holds: its items, its selection and, for the menu whose menu mode is
// running, the session of that menu mode. Every menu window of this process has one Menu,
// created with the window and dropped when it is destroyed; it lives in the process that owns
// the window and is used only on the window's thread. Item searches across submenus go
// through the submenus' own Menu objects, so submenus must belong to the same thread.
#pragma once

#include <pm/pm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pm::controls {

inline constexpr uint32_t kMenuClassNumber = 4;
// Submenus inside submenus deeper than this are not followed: a guard against a chain that a
// program built into a loop with MM_SETITEM.
inline constexpr int kMaxMenuDepth = 16;

struct MenuItem {
  USHORT id = 0;
  USHORT style = 0;  // MIS_
  USHORT attr = 0;   // MIA_
  HWND submenu = NULLHANDLE;
  ULONG_PTR handle = 0;  // hItem
  std::string text;
  // Set by the layout: the item's size, for texts the widths of the parts before and after a
  // tab, and where the item is in the menu window's coordinates.
  SIZEL size{};
  LONG cxLeft = 0;
  LONG cxRight = 0;
  RECTL rect{};
};

// The menu mode of a menu that the user is working in: kept by the menu it started in (the
// root). The open menus are the root and the submenus shown from it, each one the submenu of
// the item selected in the one before.
struct MenuSession {
  std::vector<HWND> open;
  HWND focusBefore = NULLHANDLE;
  bool buttonDown = false;  // a mouse button went down in the menu and is still down
  bool popup = false;       // started by WinPopupMenu: the root hides when the mode ends
  ULONG buttons = 0;        // popup: the mouse buttons that may choose (EMU_BUTTON bits)
};

struct Menu {
  HWND hwnd = NULLHANDLE;
  ULONG style = 0;  // MS_
  std::vector<MenuItem> items;
  int selected = -1;      // index of the selected item, -1 for none
  int lastSelected = -1;  // the selection when menu mode last ended (MM_STARTMENUMODE resume)
  std::optional<USHORT> defaultId;
  // Every change of the items bumps the version; the items are measured for one version and
  // placed for one version and window size.
  uint32_t version = 1;
  uint32_t measuredVersion = 0;
  uint32_t placedVersion = 0;
  SIZEL placedSize{-1, -1};
  LONG textHeight = 0;  // of the menu's font, when measured
  SIZEL natural{0, 0};  // the size a pull-down needs for its items
  // The root of the menu mode this menu is open in, NULLHANDLE when it is not open in one.
  HWND sessionRoot = NULLHANDLE;
  std::optional<MenuSession> session;  // only in the root
  bool destroyed = false;

  bool Horizontal() const { return style & (MS_ACTIONBAR | MS_TITLEBUTTON); }
};

using MenuPtr = std::shared_ptr<Menu>;

// The Menu of a menu window of the calling thread; nullptr for anything else (another thread's
// menu, a window of another class, a stale handle). Holding the pointer keeps the object alive
// while a message goes out to user code, which may destroy the window: check `destroyed`.
MenuPtr MenuOf(HWND hwnd);
MenuPtr CreateMenuData(HWND hwnd, ULONG style);
void DropMenuData(HWND hwnd);

// True when the window is a menu window (of any process). Lock not held.
bool IsMenuWindow(HWND hwnd);

// An item found by id: the menu that holds it (the given one or a submenu) and its index.
struct ItemRef {
  MenuPtr menu;
  int index = -1;
  MenuItem& item() const { return menu->items[size_t(index)]; }
};
// The menu's own items first, then (with includeSubmenus) each submenu in position order.
std::optional<ItemRef> FindItem(const MenuPtr& menu, USHORT id, bool includeSubmenus);
// The menus along the way to an item found with includeSubmenus, as items: each entry is the
// item whose submenu leads on. Empty when the item is the menu's own.
std::vector<ItemRef> PathToItem(const MenuPtr& menu, USHORT id);

// The window that hears of what happens in a menu: the first owner along the owner chain that is
// no menu (a submenu's owner is the menu it belongs to). NULLHANDLE when there is none.
HWND NotifyTarget(HWND menu);

// Items the selection can rest on, and items that can be chosen.
bool Selectable(const MenuItem& item);
bool Choosable(const MenuItem& item);
// The character after the item's first '~', 0 when it has none.
char Mnemonic(const std::string& text);
// The text as shown: without the mnemonic marker, and split at the first tab.
std::string ShownText(const std::string& text);

}  // namespace pm::controls
