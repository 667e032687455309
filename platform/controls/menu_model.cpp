#include "controls/menu_model.h"

#include "kernel/lock.h"
#include "win/core.h"
#include "win/window_state_map.h"

namespace pm::controls {
namespace {

win::WindowStateMap<Menu>& Menus() {
  return win::WindowStateMap<Menu>::Instance();
}

// Lock held.
bool IsMenuRecord(const win::WindowRecord& w) {
  return win::ClassOf(w).systemId == kMenuClassNumber && !(w.flags & win::kWindowDestroying);
}

// The menu's own items first, then (with includeSubmenus) each submenu in position order, so
// that an id of the menu itself is found before the same id further down.
bool Search(const MenuPtr& menu, USHORT id, bool includeSubmenus, int depth,
            std::vector<ItemRef>* path, ItemRef* found) {
  for (size_t i = 0; i < menu->items.size(); ++i)
    if (menu->items[i].id == id) {
      *found = ItemRef{menu, int(i)};
      return true;
    }
  if (!includeSubmenus || depth >= kMaxMenuDepth) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuPtr sub = menu->items[i].submenu ? MenuOf(menu->items[i].submenu) : nullptr;
    if (!sub || sub == menu) continue;
    if (path) path->push_back(ItemRef{menu, int(i)});
    if (Search(sub, id, true, depth + 1, path, found)) return true;
    if (path) path->pop_back();
  }
  return false;
}

}  // namespace

MenuPtr MenuOf(HWND hwnd) {
  ULONG style;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w || !IsMenuRecord(*w) || !win::OwnedByCaller(*w)) return nullptr;
    hwnd = w->self;
    style = w->style;
  }
  MenuPtr menu = Menus().Find(hwnd);
  // The menu styles may have been changed through QWL_STYLE since the last look.
  if (menu) menu->style = style & 0xFFFF;
  return menu;
}

MenuPtr CreateMenuData(HWND hwnd, ULONG style) {
  auto menu = std::make_shared<Menu>();
  menu->hwnd = hwnd;
  menu->style = style;
  // A handle of a window that went away with an earlier desktop may come back; its old data is
  // no longer anybody's.
  Menus().Put(hwnd, menu);
  return menu;
}

void DropMenuData(HWND hwnd) {
  if (MenuPtr menu = Menus().Take(hwnd)) menu->destroyed = true;
}

bool IsMenuWindow(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w && IsMenuRecord(*w);
}

std::optional<ItemRef> FindItem(const MenuPtr& menu, USHORT id, bool includeSubmenus) {
  ItemRef found;
  if (!menu || !Search(menu, id, includeSubmenus, 0, nullptr, &found)) return std::nullopt;
  return found;
}

std::vector<ItemRef> PathToItem(const MenuPtr& menu, USHORT id) {
  std::vector<ItemRef> path;
  ItemRef found;
  if (!menu || !Search(menu, id, true, 0, &path, &found)) path.clear();
  return path;
}

HWND NotifyTarget(HWND menu) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(menu);
  for (int depth = 0; w && depth <= kMaxMenuDepth; ++depth) {
    win::WindowRecord* owner = win::FindWindow(w->owner);
    if (!owner || (owner->flags & (win::kWindowDesktop | win::kWindowObject))) return NULLHANDLE;
    if (!IsMenuRecord(*owner)) return owner->self;
    w = owner;
  }
  return NULLHANDLE;
}

bool Selectable(const MenuItem& item) {
  return !(item.style & (MIS_SEPARATOR | MIS_STATIC));
}

bool Choosable(const MenuItem& item) {
  return Selectable(item) && !(item.attr & MIA_DISABLED);
}

char Mnemonic(const std::string& text) {
  size_t at = text.find('~');
  if (at == std::string::npos || at + 1 >= text.size() || text[at + 1] == '\t') return 0;
  return text[at + 1];
}

std::string ShownText(const std::string& text) {
  std::string shown = text.substr(0, text.find('\t'));
  size_t at = shown.find('~');
  if (at != std::string::npos) shown.erase(at, 1);
  return shown;
}

}  // namespace pm::controls
