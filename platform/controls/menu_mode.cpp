/*
 * Runs the menu mode: which menus are open, which item is selected, and what the owner hears about
 * it. The root menu holds a session whose list of open windows starts with the root at level 0,
 * and each further level is the submenu of the item selected one level up. Selecting, opening and
 * choosing work on a root and a level. Messages to the owner run its code, which may end the mode
 * or destroy menus, so the functions test Alive and the menus again after sending.
 */
#include "controls/menu_mode.h"

#include <algorithm>

#include "controls/menu_layout.h"
#include "controls/menu_owner.h"
#include "controls/menu_paint.h"

namespace pm::controls {
namespace {

bool Alive(const MenuPtr& root) {
  return root && !root->destroyed && root->session;
}

USHORT WindowId(HWND hwnd) {
  return WinQueryWindowUShort(hwnd, QWS_ID);
}

// An index of -1 or one past the items is ignored, so callers can pass an old selection unchecked.
// The item is redrawn only when the attribute really changes.
void SetHilite(const MenuPtr& menu, int index, bool on) {
  if (index < 0 || size_t(index) >= menu->items.size()) return;
  USHORT& attr = menu->items[size_t(index)].attr;
  USHORT old = attr;
  attr = on ? USHORT(attr | MIA_HILITED) : USHORT(attr & ~MIA_HILITED);
  if (attr != old) RedrawItem(menu, index);
}

void ClearSelection(const MenuPtr& menu) {
  // The selection is already gone when the redraw runs.
  int old = menu->selected;
  menu->selected = -1;
  SetHilite(menu, old, false);
}

// A submenu leaves the screen: back under the object window, where submenus wait.
void HideSubmenu(HWND hwnd) {
  MenuPtr sub = MenuOf(hwnd);
  // No longer open first, so that hiding it is not taken for the program closing it.
  if (sub) sub->sessionRoot = NULLHANDLE;
  WinShowWindow(hwnd, FALSE);
  WinSetParent(hwnd, HWND_OBJECT, FALSE);
  // Hiding and moving the window can run other code, so the menu is tested again before it is
  // touched. WM_MENUEND goes out last, when the submenu is off the screen.
  if (sub && !sub->destroyed) ClearSelection(sub);
  NotifyMenuOwner(hwnd, WM_MENUEND, MPFROMSHORT(WindowId(hwnd)), MPFROMHWND(hwnd));
}

// Where a pull-down of `size` goes for an item (desktop coordinates of its corners): below an
// action-bar item (above with MS_VERTICALFLIP, or when there is no room below), to the right
// of a pull-down item (to the left when there is no room); always on the screen.
POINTL PullDownPlace(const Menu& parent, const RECTL& item, SIZEL size) {
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  POINTL at;
  if (parent.Horizontal()) {
    at.x = item.xLeft;
    // On a screen 600 high, an item from y 40 to 58 and a pull-down 100 high give below = -60,
    // which does not fit, and above = 58, which does, so it opens upwards. When neither fits, the
    // preferred side wins and the limits at the end move it.
    LONG below = item.yBottom - size.cy, above = item.yTop;
    bool fitsBelow = below >= 0, fitsAbove = above + size.cy <= cyScreen;
    if (parent.style & MS_VERTICALFLIP)
      at.y = fitsAbove || !fitsBelow ? above : below;
    else
      at.y = fitsBelow || !fitsAbove ? below : above;
  } else {
    at.x = item.xRight + kPullDownBorder;
    if (at.x + size.cx > cxScreen) at.x = item.xLeft - kPullDownBorder - size.cx;
    // The submenu's top border goes above the item's top edge, so its first item is level with the
    // item that opened it.
    at.y = item.yTop + kPullDownBorder - size.cy;
  }
  // The lower limit is applied last: a menu larger than the screen starts at 0 and runs off at the
  // right or the top.
  at.x = std::max<LONG>(0, std::min(at.x, cxScreen - size.cx));
  at.y = std::max<LONG>(0, std::min(at.y, cyScreen - size.cy));
  return at;
}

bool ShowPullDown(const MenuPtr& parent, int index, const MenuPtr& sub) {
  // Both layouts may send WM_MEASUREITEM, so the menus and the index are checked after them and
  // before the rectangle is read.
  SIZEL size = NaturalSize(sub);
  EnsureLayout(parent);
  if (sub->destroyed || parent->destroyed || size_t(index) >= parent->items.size()) return false;
  RECTL r = parent->items[size_t(index)].rect;
  POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
  WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, corners, 2);
  POINTL at =
      PullDownPlace(*parent, RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y}, size);
  // Moved to the desktop first, because the position worked out is in desktop coordinates.
  if (!WinSetParent(sub->hwnd, HWND_DESKTOP, FALSE)) return false;
  return WinSetWindowPos(sub->hwnd, HWND_TOP, at.x, at.y, size.cx, size.cy,
                         SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
}

int LevelOf(const MenuPtr& root, HWND hwnd) {
  if (!Alive(root)) return -1;
  const std::vector<HWND>& open = root->session->open;
  auto it = std::find(open.begin(), open.end(), hwnd);
  return it == open.end() ? -1 : int(it - open.begin());
}

// The item chosen: the owner agrees (WM_MENUSELECT with fPost TRUE answered TRUE), the menu
// mode ends unless the item keeps it (MIA_NODISMISS), and the command goes to the owner.
void Commit(const MenuPtr& root, HWND menu, const MenuItem& item, bool pointer) {
  // Looked up before the owner is asked, since its answer may come after the menu is gone.
  HWND target = NotifyTarget(menu);
  MRESULT agreed =
      NotifyMenuOwner(menu, WM_MENUSELECT, MPFROM2SHORT(item.id, TRUE), MPFROMHWND(menu));
  if (!LONGFROMMR(agreed)) return;
  ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
              : (item.style & MIS_HELP)     ? WM_HELP
                                            : WM_COMMAND;
  // The owner hears WM_MENUEND before the command arrives.
  if (!(item.attr & MIA_NODISMISS) && Alive(root)) EndSession(root);
  PostCommand(target, msg, item.id, pointer);
}

}  // namespace

bool InSession(const MenuPtr& root) {
  return Alive(root);
}

// The root is found again from its handle each time. The result is null for a menu that is not
// open in a running menu mode.
MenuPtr SessionRootOf(const MenuPtr& menu) {
  if (!menu || !menu->sessionRoot) return nullptr;
  MenuPtr root = MenuOf(menu->sessionRoot);
  return Alive(root) ? root : nullptr;
}

MenuPtr LevelMenu(const MenuPtr& root, size_t level) {
  if (!Alive(root) || level >= root->session->open.size()) return nullptr;
  return MenuOf(root->session->open[level]);
}

size_t LevelCount(const MenuPtr& root) {
  return Alive(root) ? root->session->open.size() : 0;
}

bool StartSession(const MenuPtr& root, bool popup, ULONG buttons) {
  // A mode already running is kept as it is; the popup and buttons arguments are then ignored.
  if (Alive(root)) return true;
  // A sessionRoot without a session of its own means the menu is open as a submenu in another
  // root's mode.
  if (!root || root->destroyed || root->sessionRoot || !WinIsWindowVisible(root->hwnd))
    return false;
  MenuSession session;
  session.open = {root->hwnd};
  session.popup = popup;
  session.buttons = buttons;
  // Must be read before the focus moves to the menu, as EndSession gives the focus back to this
  // window.
  session.focusBefore = WinQueryFocus(HWND_DESKTOP);
  root->session = std::move(session);
  root->sessionRoot = root->hwnd;
  // The keys come to the menu while it runs; the frame stays the active window.
  if (root->session->focusBefore != root->hwnd)
    WinFocusChange(HWND_DESKTOP, root->hwnd, FC_NOSETACTIVE);
  // The focus change sends messages that may end the mode, and then the capture must not be taken.
  if (!Alive(root)) return false;
  WinSetCapture(HWND_DESKTOP, root->hwnd);
  NotifyMenuOwner(root->hwnd, WM_INITMENU, MPFROMSHORT(WindowId(root->hwnd)),
                  MPFROMHWND(root->hwnd));
  return Alive(root);
}

bool StartMenuMode(const MenuPtr& root, bool showSubmenu, bool resume) {
  if (!StartSession(root, false, 0)) return false;
  // An existing selection is kept. Otherwise resume asks for the item selected when the last mode
  // ended, if it can still be selected, and failing that the first selectable one.
  if (root->selected < 0) {
    int index = -1;
    if (resume && root->lastSelected >= 0 && size_t(root->lastSelected) < root->items.size() &&
        Selectable(root->items[size_t(root->lastSelected)]))
      index = root->lastSelected;
    else
      index = NextSelectable(*root, -1, 1, false);
    if (index >= 0) SelectAt(root, 0, index);
  }
  if (showSubmenu && Alive(root)) OpenSubmenu(root, 0, OpenSelect::kFirst);
  return true;
}

void EndSession(const MenuPtr& root, bool restoreFocus, bool dismiss) {
  if (!Alive(root)) return;
  // The session is taken off the root before anything is sent, so a nested call finds no menu mode
  // and returns at once.
  MenuSession session = std::move(*root->session);
  root->session.reset();
  // Closes the deepest level first and leaves out the root: with three open menus it hides levels
  // 2 and 1.
  for (size_t level = session.open.size(); level-- > 1;) HideSubmenu(session.open[level]);
  if (root->destroyed) return;
  // Saved before ClearSelection below sets it to -1; StartMenuMode resumes from it.
  root->lastSelected = root->selected;
  root->sessionRoot = NULLHANDLE;
  if (WinQueryCapture(HWND_DESKTOP) == root->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (session.popup && dismiss) WinShowWindow(root->hwnd, FALSE);
  ClearSelection(root);
  // The focus is returned only while the menu still has it, so a window that took it meanwhile
  // keeps it. If the earlier window is gone, the menu's notify target gets it.
  if (restoreFocus && WinQueryFocus(HWND_DESKTOP) == root->hwnd) {
    HWND back = session.focusBefore;
    if (!back || back == root->hwnd || !WinIsWindow(0, back)) back = NotifyTarget(root->hwnd);
    WinFocusChange(HWND_DESKTOP, back, FC_NOSETACTIVE);
  }
  NotifyMenuOwner(root->hwnd, WM_MENUEND, MPFROMSHORT(WindowId(root->hwnd)),
                  MPFROMHWND(root->hwnd));
}

// An index of -1 just drops the selection. Selecting the same item again does nothing and leaves
// its submenu open.
void SelectAt(const MenuPtr& root, size_t level, int index) {
  MenuPtr menu = LevelMenu(root, level);
  if (!menu || menu->selected == index) return;
  if (index >= 0 && size_t(index) >= menu->items.size()) return;
  // Deeper menus hang from the old selection, so they close before it changes.
  CloseBelow(root, level);
  if (!Alive(root) || menu->destroyed) return;
  int old = menu->selected;
  // Set before the redraws, so both already see the new selection.
  menu->selected = index;
  SetHilite(menu, old, false);
  SetHilite(menu, index, true);
  if (index >= 0)
    NotifyMenuOwner(menu->hwnd, WM_MENUSELECT, MPFROM2SHORT(menu->items[size_t(index)].id, FALSE),
                    MPFROMHWND(menu->hwnd));
}

bool OpenSubmenu(const MenuPtr& root, size_t level, OpenSelect select) {
  MenuPtr menu = LevelMenu(root, level);
  if (!menu || menu->selected < 0) return false;
  int index = menu->selected;
  // A copy, because closing menus and telling the owner may change the item list.
  const MenuItem item = menu->items[size_t(index)];
  if (!item.submenu || !Choosable(item)) return false;
  // The submenu is already open: it stays, and gets a selection only if one is wanted and it has
  // none.
  if (MenuPtr open = LevelMenu(root, level + 1); open && open->hwnd == item.submenu) {
    if (select != OpenSelect::kNone && open->selected < 0)
      SelectAt(root, level + 1,
               NextSelectable(*open, -1, select == OpenSelect::kLast ? -1 : 1, false));
    return true;
  }
  CloseBelow(root, level);
  MenuPtr sub = MenuOf(item.submenu);
  // A submenu already open in some menu mode is refused, as is the root itself, so a window is in
  // the open list only once.
  if (!Alive(root) || !sub || sub->sessionRoot || sub == root) return false;
  // Sent before the submenu is measured, so that items the owner adds or removes now count in its
  // size.
  NotifyMenuOwner(sub->hwnd, WM_INITMENU, MPFROMSHORT(item.id), MPFROMHWND(sub->hwnd));
  // The owner may have changed anything while it prepared the submenu.
  if (!Alive(root) || menu->destroyed || sub->destroyed || menu->selected != index ||
      LevelCount(root) != level + 1 || menu->items[size_t(index)].submenu != sub->hwnd)
    return false;
  ClearSelection(sub);
  if (!ShowPullDown(menu, index, sub)) return false;
  // The submenu joins the session only once it is on the screen, so a failure above leaves the
  // list of open menus as it was.
  sub->sessionRoot = root->hwnd;
  root->session->open.push_back(sub->hwnd);
  WinUpdateWindow(sub->hwnd);
  if (select != OpenSelect::kNone)
    SelectAt(root, level + 1,
             NextSelectable(*sub, -1, select == OpenSelect::kLast ? -1 : 1, false));
  return Alive(root);
}

void CloseBelow(const MenuPtr& root, size_t level) {
  while (Alive(root) && root->session->open.size() > level + 1) {
    HWND hwnd = root->session->open.back();
    // Taken off the list before it is hidden, so a nested call cannot close it a second time.
    // Alive is tested each round, as the owner may end the mode on WM_MENUEND.
    root->session->open.pop_back();
    HideSubmenu(hwnd);
  }
}

void Choose(const MenuPtr& root, size_t level, int index, bool pointer) {
  MenuPtr menu = LevelMenu(root, level);
  if (!menu || index < 0 || size_t(index) >= menu->items.size()) return;
  if (menu->selected != index) SelectAt(root, level, index);
  if (!Alive(root) || menu->destroyed || size_t(index) >= menu->items.size()) return;
  const MenuItem item = menu->items[size_t(index)];
  if (!Choosable(item)) return;
  if (item.submenu) {
    // With MS_CONDITIONALCASCADE, choosing the item carries out the submenu's default without
    // opening it. Other submenus open, with their first item selected for the keyboard and none
    // for the pointer.
    MenuPtr sub = MenuOf(item.submenu);
    if (sub && (sub->style & MS_CONDITIONALCASCADE))
      ChooseDefault(root, sub->hwnd, pointer);
    else
      OpenSubmenu(root, level, pointer ? OpenSelect::kNone : OpenSelect::kFirst);
    return;
  }
  Commit(root, menu->hwnd, item, pointer);
}

void ChooseDefault(const MenuPtr& root, HWND submenu, bool pointer) {
  MenuPtr sub = MenuOf(submenu);
  if (!sub) return;
  int index = -1;
  // A default id that matches no item ends in nothing being chosen; the search for a first
  // choosable item is only for menus without one.
  if (sub->defaultId) {
    for (size_t i = 0; i < sub->items.size() && index < 0; ++i)
      if (sub->items[i].id == *sub->defaultId) index = int(i);
  } else {
    for (size_t i = 0; i < sub->items.size() && index < 0; ++i)
      if (Choosable(sub->items[i]) && !sub->items[i].submenu) index = int(i);
  }
  if (index < 0 || !Choosable(sub->items[size_t(index)]) || sub->items[size_t(index)].submenu)
    return;
  Commit(root, sub->hwnd, sub->items[size_t(index)], pointer);
}

void MoveTo(const MenuPtr& root, size_t level, int index, bool open, OpenSelect select) {
  SelectAt(root, level, index);
  if (open && Alive(root)) OpenSubmenu(root, level, select);
}

int NextSelectable(const Menu& menu, int from, int step, bool wrap) {
  int n = int(menu.items.size());
  if (n == 0) return -1;
  // Without a starting item the search begins just outside the list, so the first one tried is 0
  // going forward or the last going back.
  int start = from >= 0 ? from : (step > 0 ? -1 : n);
  for (int k = 1; k <= n; ++k) {
    int i = start + step * k;
    if (i < 0 || i >= n) {
      if (!wrap) return -1;
      // The second addition handles negative remainders: with 4 items, 4 becomes 0 and -1 becomes
      // 3. After n steps the search is back at its start, so a lone selectable item finds itself.
      i = ((i % n) + n) % n;
    }
    if (Selectable(menu.items[size_t(i)])) return i;
  }
  return -1;
}

void ForgetItem(const MenuPtr& menu, int index) {
  // Only the selected item matters here: open submenus hang from it, so they close before the
  // selection is dropped.
  if (menu->selected != index) return;
  if (MenuPtr root = SessionRootOf(menu)) {
    int level = LevelOf(root, menu->hwnd);
    if (level >= 0) CloseBelow(root, size_t(level));
  }
  if (!menu->destroyed && menu->selected == index) ClearSelection(menu);
}

// The whole menu mode ends even when the menu is just one of its submenus.
void MenuGone(const MenuPtr& menu) {
  if (MenuPtr root = SessionRootOf(menu)) EndSession(root);
}

MRESULT ModeMessage(const MenuPtr& menu, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MM_STARTMENUMODE:
      // A menu open as a submenu cannot start a mode of its own; the root may get this again while
      // its mode runs.
      if (menu->sessionRoot && menu->sessionRoot != menu->hwnd) return MRFROMLONG(FALSE);
      return MRFROMLONG(StartMenuMode(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)));

    case MM_ENDMENUMODE:
      if (MenuPtr root = SessionRootOf(menu)) EndSession(root, true, SHORT1FROMMP(mp1));
      return MRFROMLONG(TRUE);

    case MM_SELECTITEM: {
      USHORT id = SHORT1FROMMP(mp1);
      bool dismissed = SHORT2FROMMP(mp2);
      MenuPtr root = SessionRootOf(menu);
      // The cast brings MIT_NONE to the 16 bits that an id has in the message.
      if (id == USHORT(MIT_NONE)) {
        int level = LevelOf(root, menu->hwnd);
        if (level >= 0) CloseBelow(root, size_t(level));
        if (!menu->destroyed) ClearSelection(menu);
        return MRFROMLONG(TRUE);
      }
      auto ref = FindItem(menu, id, SHORT2FROMMP(mp1));
      if (!ref) return MRFROMLONG(FALSE);
      // The item may be in another menu than the one asked, so the level is that of the menu
      // holding it.
      int level = LevelOf(root, ref->menu->hwnd);
      if (level < 0) {
        // Not open in a menu mode: the item shows selected, and is the selection when it is.
        ClearSelection(ref->menu);
        ref->menu->selected = ref->index;
        SetHilite(ref->menu, ref->index, true);
        NotifyMenuOwner(ref->menu->hwnd, WM_MENUSELECT, MPFROM2SHORT(id, FALSE),
                        MPFROMHWND(ref->menu->hwnd));
        return MRFROMLONG(TRUE);
      }
      MoveTo(root, size_t(level), ref->index, !dismissed, OpenSelect::kNone);
      return MRFROMLONG(TRUE);
    }

    case MM_QUERYSELITEMID: {
      if (menu->selected < 0) return MRFROMSHORT(MIT_NONE);
      USHORT id = menu->items[size_t(menu->selected)].id;
      // Follows the selection down through the open submenus and reports the deepest one. The
      // depth limit ends the walk even if menus led back to each other.
      if (SHORT2FROMMP(mp1)) {
        MenuPtr at = menu;
        for (int depth = 0; depth < kMaxMenuDepth && at->selected >= 0; ++depth) {
          MenuPtr sub = MenuOf(at->items[size_t(at->selected)].submenu);
          if (!sub || !sub->sessionRoot || sub->selected < 0) break;
          id = sub->items[size_t(sub->selected)].id;
          at = sub;
        }
      }
      return MRFROMSHORT(id);
    }
  }
  return nullptr;
}

}  // namespace pm::controls
