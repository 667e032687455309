/*
 * Answers the item messages of a menu and keeps its items, selection indexes and submenu owners in
 * step as items come, change and go. ItemMessage looks the item up with FindItem, which may find
 * it in a submenu, so changes go to the menu in the returned reference and not to the one that got
 * the message. Inserting, deleting and changing items end in ItemsChanged, which counts up the
 * version and resizes or repaints a visible menu. Some calls on the way can end with the menu
 * destroyed, so `destroyed` is checked after them.
 */
#include "controls/menu_items.h"

#include <cstring>

#include "controls/listbox_param_text.h"
#include "controls/menu_layout.h"
#include "controls/menu_mode.h"
#include "controls/menu_paint.h"
#include "kernel/lock.h"
#include "win/classes.h"
#include "win/core.h"

namespace pm::controls {
namespace {

// The records and texts of the item messages; those of another process have passed the pointer
// table's checks before the menu sees them. A text is still read only within what its pointer may
// reach: whether MM_INSERTITEM has one depends on a record its sender may change meanwhile.
std::optional<std::string> ParamText(const char* p) {
  std::string text;
  // A null pointer is an empty text and not a failure; nullopt stands for a text that could not be
  // read.
  if (p && !ReadParamText(p, &text)) return std::nullopt;
  return text;
}

// Copies the record out once, so that the checks and the later use see the same values even if the
// sender changes its memory. False for a null pointer.
template <class T>
bool ParamRecord(MPARAM mp, T* out) {
  if (!mp) return false;
  std::memcpy(out, PVOIDFROMMP(mp), sizeof(T));
  return true;
}

template <class T>
bool WriteRecord(MPARAM mp, const T& value) {
  if (!mp) return false;
  std::memcpy(PVOIDFROMMP(mp), &value, sizeof(T));
  return true;
}

// The window record is looked at under the lock and just a bool leaves the function, so the lock
// is released before the caller sends the frame a message.
bool IsFrame(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w && (win::ClassOf(*w).style & CS_FRAME);
}

// A window can become the submenu of a menu's item when it is a menu of this thread that is
// neither the menu itself nor one the menu belongs to: a submenu is owned by its menu, so the
// owner chain is the way up.
bool UsableSubmenu(const MenuPtr& menu, HWND submenu) {
  MenuPtr sub = MenuOf(submenu);
  if (!sub || sub == menu) return false;
  HWND at = menu->hwnd;
  // Walks from the menu up through its owners; meeting `submenu` there would make a menu its own
  // descendant. The depth limit ends the walk even if the owners form a ring.
  for (int depth = 0; at && depth <= kMaxMenuDepth; ++depth) {
    if (at == sub->hwnd) return false;
    at = WinQueryWindow(at, QW_OWNER);
  }
  return true;
}

// An item does not store its position, so the caller passes the index at which it was found.
MENUITEM RecordOf(const MenuItem& item, int position) {
  MENUITEM mi{};
  mi.iPosition = SHORT(position);
  mi.afStyle = item.style;
  mi.afAttribute = item.attr;
  mi.id = item.id;
  mi.hwndSubMenu = item.submenu;
  mi.hItem = item.handle;
  return mi;
}

bool HasText(USHORT style) {
  return !(style & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW));
}

MRESULT QueryItemText(const MenuPtr& menu, MPARAM mp1, MPARAM mp2) {
  SHORT max = SHORT(SHORT2FROMMP(mp1));
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  // Without room not even the zero can be written, so the buffer is left alone and need not be
  // valid.
  if (max <= 0) return MRFROMSHORT(0);
  if (!buffer) return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMSHORT(0));
  auto ref = FindItem(menu, SHORT1FROMMP(mp1), true);
  size_t n = 0;
  if (ref) {
    const std::string& text = ref->item().text;
    // `max` includes the zero: with 5, "Options" is copied as "Opti" plus the zero and the answer
    // is 4. When no item was found, n stays 0 and the buffer gets an empty string.
    n = std::min(text.size(), size_t(max) - 1);
    std::memcpy(buffer, text.data(), n);
  }
  buffer[n] = 0;
  return MRFROMSHORT(n);
}

// MM_DELETEITEM and MM_REMOVEITEM: the items left in the menu that held the item.
MRESULT DeleteItem(const MenuPtr& menu, MPARAM mp1, bool destroySubmenu) {
  auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
  if (!ref) return MRFROMSHORT(menu->items.size());
  // The holder and the index are kept apart from `ref`, because the item they name is about to be
  // erased.
  MenuPtr holder = ref->menu;
  int index = ref->index;
  ForgetItem(holder, index);
  // ForgetItem may leave the menu destroyed or with fewer items, so both are checked before the
  // index is used.
  if (holder->destroyed || size_t(index) >= holder->items.size()) return MRFROMSHORT(0);
  HWND submenu = holder->items[size_t(index)].submenu;
  holder->items.erase(holder->items.begin() + index);
  // Both indexes follow their items: after deleting item 2, an index of 3 becomes 2, an index of 2
  // becomes -1, and 1 or -1 stays.
  for (int* at : {&holder->selected, &holder->lastSelected})
    if (*at > index)
      --*at;
    else if (*at == index)
      *at = -1;
  // The item is out of the list by now, so the menu no longer refers to the submenu while that is
  // destroyed or released. A handle that is no menu any more is skipped.
  if (submenu && MenuOf(submenu)) {
    if (destroySubmenu)
      WinDestroyWindow(submenu);
    else
      WinSetOwner(submenu, NULLHANDLE);  // no longer goes away with the menu
  }
  if (!holder->destroyed) ItemsChanged(holder);
  return MRFROMSHORT(holder->items.size());
}

// The item is found by the id in the record. The position in the record is not used, and the item
// keeps its place, id and text.
MRESULT SetItem(const MenuPtr& menu, MPARAM mp1, MPARAM mp2) {
  MENUITEM mi;
  if (!ParamRecord(mp2, &mi)) return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMLONG(FALSE));
  auto ref = FindItem(menu, mi.id, SHORT2FROMMP(mp1));
  if (!ref) return MRFROMLONG(FALSE);
  MenuItem& item = ref->item();
  // The submenu handle counts only together with MIS_SUBMENU; without that style the item ends up
  // with no submenu.
  HWND submenu = (mi.afStyle & MIS_SUBMENU) ? mi.hwndSubMenu : NULLHANDLE;
  if (submenu && submenu != item.submenu && !UsableSubmenu(ref->menu, submenu))
    return win::Fail(PMERR_INVALID_HWND, MRFROMLONG(FALSE));
  if (item.submenu != submenu) {
    ForgetItem(ref->menu, ref->index);
    if (ref->menu->destroyed) return MRFROMLONG(FALSE);
    if (submenu) WinSetOwner(submenu, ref->menu->hwnd);
  }
  // Fetched anew, since the earlier reference points into a vector that may have changed during
  // ForgetItem.
  MenuItem& now = ref->item();
  now.style = mi.afStyle;
  now.attr = mi.afAttribute;
  now.submenu = submenu;
  now.handle = mi.hItem;
  ItemsChanged(ref->menu);
  return MRFROMLONG(TRUE);
}

MRESULT SetItemAttr(const MenuPtr& menu, MPARAM mp1, MPARAM mp2) {
  auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
  if (!ref) return MRFROMLONG(FALSE);
  USHORT mask = SHORT1FROMMP(mp2), values = SHORT2FROMMP(mp2);
  MenuItem& item = ref->item();
  // Bits outside the mask keep their state and are ignored in `values`: attributes 0x5 with mask
  // 0x4 and values 0x3 give 0x1. An unchanged result causes no redraw.
  USHORT attr = USHORT((item.attr & ~mask) | (values & mask));
  if (attr != item.attr) {
    item.attr = attr;
    RedrawItem(ref->menu, ref->index);
  }
  return MRFROMLONG(TRUE);
}

// Valid for choosing: an item the selection can rest on, enabled, in submenus whose items are
// enabled all the way down to it.
MRESULT IsItemValid(const MenuPtr& menu, MPARAM mp1) {
  USHORT id = SHORT1FROMMP(mp1);
  bool include = SHORT2FROMMP(mp1);
  auto ref = FindItem(menu, id, include);
  if (!ref || !Choosable(ref->item())) return MRFROMLONG(FALSE);
  // The path holds the items passed on the way down, so a disabled item above makes this one
  // invalid although it is enabled itself.
  if (include)
    for (const ItemRef& step : PathToItem(menu, id))
      if (step.item().attr & MIA_DISABLED) return MRFROMLONG(FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT SetDefaultItem(const MenuPtr& menu, MPARAM mp1) {
  USHORT id = SHORT1FROMMP(mp1);
  auto ref = FindItem(menu, id, false);
  if (!ref) return MRFROMLONG(FALSE);
  // A conditional cascade shows its default item checked.
  if (menu->style & MS_CONDITIONALCASCADE) {
    // The default is kept as an id, not an index, so inserts and deletions do not shift it; the
    // item it names may be gone, hence the second test. The old mark goes before the new one is
    // set, so choosing the same item again leaves it checked.
    if (menu->defaultId)
      if (auto old = FindItem(menu, *menu->defaultId, false)) old->item().attr &= ~MIA_CHECKED;
    ref->item().attr |= MIA_CHECKED;
    RedrawMenu(menu);
  }
  menu->defaultId = id;
  return MRFROMLONG(TRUE);
}

}  // namespace

// Returns the position the item got or MIT_ERROR. The checks come before the first change, so a
// refused position or submenu leaves the menu as it was.
SHORT InsertItem(const MenuPtr& menu, const MENUITEM& record, const char* text) {
  SHORT count = SHORT(menu->items.size());
  SHORT position = record.iPosition;
  // MIT_END is negative and must be handled before the test for negative positions. A position
  // beyond the end appends: in a menu of three items, 9 becomes 3.
  if (position == MIT_END || position > count) position = count;
  if (position < 0) return win::Fail(PMERR_INVALID_PARAMETERS, SHORT(MIT_ERROR));
  MenuItem item;
  item.id = record.id;
  item.style = record.afStyle;
  item.attr = record.afAttribute;
  item.handle = record.hItem;
  if (record.afStyle & MIS_SUBMENU) {
    if (!UsableSubmenu(menu, record.hwndSubMenu))
      return win::Fail(PMERR_INVALID_HWND, SHORT(MIT_ERROR));
    item.submenu = record.hwndSubMenu;
    WinSetOwner(item.submenu, menu->hwnd);
  }
  if (HasText(item.style) && text) item.text = text;
  menu->items.insert(menu->items.begin() + position, std::move(item));
  // An index at or after the new item moves up: inserting at 2 turns 2 into 3. An index of -1
  // stays, as the position is never negative here.
  for (int* at : {&menu->selected, &menu->lastSelected})
    if (*at >= position) ++*at;
  ItemsChanged(menu);
  return position;
}

void ItemsChanged(const MenuPtr& menu) {
  // Counted before the visibility test, so that changes to a hidden menu are not missed.
  ++menu->version;
  if (!WinIsWindowVisible(menu->hwnd)) return;
  if (menu->sessionRoot && menu->sessionRoot != menu->hwnd && !menu->Horizontal()) {
    // An open pull-down keeps its top left corner and takes the size its items need.
    SWP swp{};
    WinQueryWindowPos(menu->hwnd, &swp);
    // Window coordinates grow upwards, so a new height moves y: at y 100 and height 80 the top is
    // at 180, and a height of 100 gives y 80 with the same top.
    SIZEL size = NaturalSize(menu);
    if (menu->destroyed) return;
    WinSetWindowPos(menu->hwnd, NULLHANDLE, swp.x, swp.y + swp.cy - size.cy, size.cx, size.cy,
                    SWP_MOVE | SWP_SIZE);
  } else if (menu->style & MS_ACTIONBAR) {
    RECTL r{};
    WinQueryWindowRect(menu->hwnd, &r);
    HWND parent = WinQueryWindow(menu->hwnd, QW_PARENT);
    // The rectangle starts at 0, so yTop is the present height of the bar. The frame is asked to
    // lay itself out again just when the items need another height at this width.
    if (ActionBarHeight(menu, r.xRight) != r.yTop && IsFrame(parent))
      WinSendMsg(parent, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  }
  if (!menu->destroyed) WinInvalidateRect(menu->hwnd, nullptr, FALSE);
}

MRESULT ItemMessage(const MenuPtr& menu, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MM_INSERTITEM: {
      MENUITEM mi;
      if (!ParamRecord(mp1, &mi))
        return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMSHORT(MIT_ERROR));
      std::optional<std::string> text;
      // For a style without text mp2 is not looked at, so it may hold anything.
      if (HasText(mi.afStyle)) {
        text = ParamText(static_cast<const char*>(PVOIDFROMMP(mp2)));
        if (!text) return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMSHORT(MIT_ERROR));
      }
      return MRFROMSHORT(InsertItem(menu, mi, text ? text->c_str() : nullptr));
    }

    // The two differ in the submenu: MM_DELETEITEM destroys its window, MM_REMOVEITEM gives it up
    // and leaves it alive.
    case MM_DELETEITEM:
      return DeleteItem(menu, mp1, true);
    case MM_REMOVEITEM:
      return DeleteItem(menu, mp1, false);

    case MM_QUERYITEM: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      if (!ref) return MRFROMLONG(FALSE);
      if (!WriteRecord(mp2, RecordOf(ref->item(), ref->index)))
        return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMLONG(FALSE));
      return MRFROMLONG(TRUE);
    }

    case MM_SETITEM:
      return SetItem(menu, mp1, mp2);

    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(menu->items.size());

    case MM_QUERYITEMTEXT:
      return QueryItemText(menu, mp1, mp2);

    case MM_QUERYITEMTEXTLENGTH: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), true);
      return MRFROMSHORT(ref ? ref->item().text.size() : 0);
    }

    case MM_SETITEMTEXT: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), true);
      if (!ref) return MRFROMLONG(FALSE);
      std::optional<std::string> text = ParamText(static_cast<const char*>(PVOIDFROMMP(mp2)));
      if (!text) return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMLONG(FALSE));
      ref->item().text = std::move(*text);
      ItemsChanged(ref->menu);
      return MRFROMLONG(TRUE);
    }

    case MM_SETITEMHANDLE: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), true);
      if (!ref) return MRFROMLONG(FALSE);
      ref->item().handle = ULONG_PTR(mp2);
      ItemsChanged(ref->menu);
      return MRFROMLONG(TRUE);
    }

    case MM_ITEMPOSITIONFROMID: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      // The index counts within the menu that holds the item, which may be a submenu.
      return MRFROMSHORT(ref ? ref->index : MIT_NONE);
    }

    case MM_ITEMIDFROMPOSITION: {
      SHORT position = SHORT(SHORT1FROMMP(mp1));
      if (position < 0 || size_t(position) >= menu->items.size()) return MRFROMSHORT(MIT_ERROR);
      return MRFROMSHORT(menu->items[size_t(position)].id);
    }

    case MM_QUERYITEMATTR: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return MRFROMSHORT(ref ? ref->item().attr & SHORT1FROMMP(mp2) : 0);
    }

    case MM_SETITEMATTR:
      return SetItemAttr(menu, mp1, mp2);
    case MM_ISITEMVALID:
      return IsItemValid(menu, mp1);

    case MM_QUERYITEMRECT: {
      auto ref = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      if (!ref) return MRFROMLONG(FALSE);
      // The rectangle is up to date only after the layout, which may in turn destroy the menu or
      // change its items; hence the checks before `ref` is used again.
      EnsureLayout(ref->menu);
      if (ref->menu->destroyed || size_t(ref->index) >= ref->menu->items.size())
        return MRFROMLONG(FALSE);
      if (!WriteRecord(mp2, ref->item().rect))
        return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMLONG(FALSE));
      return MRFROMLONG(TRUE);
    }

    case MM_QUERYDEFAULTITEMID:
      // Until a default is set, the first item stands in for it.
      if (menu->defaultId) return MRFROMSHORT(*menu->defaultId);
      return MRFROMSHORT(menu->items.empty() ? USHORT(MIT_NONE) : menu->items.front().id);

    case MM_SETDEFAULTITEMID:
      return SetDefaultItem(menu, mp1);
  }
  return nullptr;
}

}  // namespace pm::controls
