// The mouse in menus: a press on an action-bar item starts menu mode with its pull-down open;
// while the mode runs the mouse is captured by the root, the selection follows the pointer,
// releasing the button on an item chooses it, and a press outside every open menu ends the
// mode.
#include "controls/menu_layout.h"
#include "controls/menu_mode.h"

namespace pm::controls {
namespace {

struct Hit {
  int level = -1;  // -1: outside every open menu
  int index = -1;  // -1: on no item of that menu
};

Hit HitTest(const MenuPtr& root, POINTL desktop) {
  for (size_t level = LevelCount(root); level-- > 0;) {
    MenuPtr menu = LevelMenu(root, level);
    if (!menu) continue;
    RECTL r{};
    WinQueryWindowRect(menu->hwnd, &r);
    POINTL local = desktop;
    WinMapWindowPoints(HWND_DESKTOP, menu->hwnd, &local, 1);
    if (local.x >= r.xLeft && local.x < r.xRight && local.y >= r.yBottom && local.y < r.yTop)
      return Hit{int(level), ItemAt(menu, local)};
  }
  return Hit{};
}

// The mouse buttons that work the menu: button 1, and for pop-ups those WinPopupMenu named.
int ButtonOf(ULONG msg) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
      return EMU_BUTTON1;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK:
      return EMU_BUTTON2;
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
    case WM_BUTTON3DBLCLK:
      return EMU_BUTTON3;
  }
  return 0;
}

bool Works(const MenuPtr& root, int button) {
  ULONG buttons = root->session && root->session->buttons ? root->session->buttons : EMU_BUTTON1;
  return button & buttons;
}

bool IsConditional(HWND submenu) {
  MenuPtr sub = MenuOf(submenu);
  return sub && (sub->style & MS_CONDITIONALCASCADE);
}

void Press(const MenuPtr& root, Hit hit, bool doubleClick) {
  MenuPtr menu = LevelMenu(root, size_t(hit.level));
  if (!menu || hit.index < 0) return;
  const MenuItem item = menu->items[size_t(hit.index)];
  if (!Selectable(item)) return;
  if (hit.level == 0 && root->Horizontal()) {
    if (doubleClick && (root->style & MS_TITLEBUTTON) && item.submenu) {
      if (MenuPtr sub = MenuOf(item.submenu); sub && sub->defaultId)
        ChooseDefault(root, item.submenu, true);
      return;
    }
    // A press on the item whose pull-down is open closes the menu again.
    if (!doubleClick && hit.index == root->selected && LevelCount(root) > 1) {
      EndSession(root);
      return;
    }
    MoveTo(root, 0, hit.index, true, OpenSelect::kNone);
    return;
  }
  MoveTo(root, size_t(hit.level), hit.index, item.submenu && !IsConditional(item.submenu),
         OpenSelect::kNone);
}

void Hover(const MenuPtr& root, Hit hit) {
  MenuPtr menu = LevelMenu(root, size_t(hit.level));
  if (!menu || hit.index < 0) return;
  const MenuItem item = menu->items[size_t(hit.index)];
  if (!Selectable(item)) return;
  size_t level = size_t(hit.level);
  if (level == 0 && root->Horizontal()) {
    if (hit.index == root->selected) return;
    bool open = LevelCount(root) > 1 || root->session->buttonDown;
    MoveTo(root, 0, hit.index, open, OpenSelect::kNone);
    return;
  }
  if (hit.index == menu->selected) {
    // Back on the item from further down: what is open below its own submenu closes.
    MenuPtr below = LevelMenu(root, level + 1);
    CloseBelow(root, below && below->hwnd == item.submenu ? level + 1 : level);
    return;
  }
  MoveTo(root, level, hit.index, item.submenu && Choosable(item) && !IsConditional(item.submenu),
         OpenSelect::kNone);
}

void Release(const MenuPtr& root, Hit hit, POINTL desktop, bool wasDown) {
  if (hit.level < 0) {
    if (wasDown) EndSession(root);
    return;
  }
  MenuPtr menu = LevelMenu(root, size_t(hit.level));
  if (!menu || hit.index < 0 || !wasDown) return;
  const MenuItem item = menu->items[size_t(hit.index)];
  if (!item.submenu) {
    Choose(root, size_t(hit.level), hit.index, true);
    return;
  }
  if (hit.level == 0 && root->Horizontal()) return;
  if (IsConditional(item.submenu)) {
    // A conditional cascade opens from its arrow; the rest of the item chooses its default.
    POINTL local = desktop;
    WinMapWindowPoints(HWND_DESKTOP, menu->hwnd, &local, 1);
    if (local.x >= item.rect.xRight - kArrowArea)
      MoveTo(root, size_t(hit.level), hit.index, true, OpenSelect::kNone);
    else
      Choose(root, size_t(hit.level), hit.index, true);
  }
}

}  // namespace

MRESULT MenuMouse(const MenuPtr& menu, ULONG msg, MPARAM mp1) {
  POINTL desktop{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(menu->hwnd, HWND_DESKTOP, &desktop, 1);
  int button = ButtonOf(msg);
  bool down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN;
  bool dbl = msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
  bool up = msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP;

  MenuPtr root = SessionRootOf(menu);
  if (!root) {
    // Out of menu mode only a press on a shown menu matters: it starts the mode there.
    if (!(down || dbl) || button != EMU_BUTTON1 || menu->sessionRoot) return MRFROMLONG(FALSE);
    if (!StartSession(menu, false, 0)) return MRFROMLONG(TRUE);
    root = menu;
    root->session->buttonDown = true;
    Press(root, HitTest(root, desktop), false);
    return MRFROMLONG(TRUE);
  }

  Hit hit = HitTest(root, desktop);
  if (msg == WM_MOUSEMOVE) {
    Hover(root, hit);
    return MRFROMLONG(FALSE);  // the default procedure still sets the pointer
  }
  if (down || dbl) {
    if (hit.level < 0) {
      EndSession(root);
    } else if (Works(root, button)) {
      root->session->buttonDown = true;
      Press(root, hit, dbl);
    }
    return MRFROMLONG(TRUE);
  }
  if (up && Works(root, button)) {
    bool wasDown = root->session->buttonDown;
    root->session->buttonDown = false;
    Release(root, hit, desktop, wasDown);
  }
  return MRFROMLONG(TRUE);
}

}  // namespace pm::controls
