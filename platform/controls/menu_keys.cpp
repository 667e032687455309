// The keyboard of menus: what starts menu mode (F10, a lone Alt, Alt with a mnemonic of the
// action bar) and what the keys do while it runs.
#include <cctype>

#include "controls/frame.h"
#include "controls/menu_mode.h"
#include "controls/menu_owner.h"

namespace pm::controls {
namespace {

int FindMnemonic(const Menu& menu, USHORT ch, int after) {
  int n = int(menu.items.size());
  int wanted = std::toupper(static_cast<unsigned char>(ch));
  for (int k = 1; k <= n; ++k) {
    int i = ((after < 0 ? -1 : after) + k) % n;
    const MenuItem& item = menu.items[size_t(i)];
    char m = Mnemonic(item.text);
    if (m && Selectable(item) && std::toupper(static_cast<unsigned char>(m)) == wanted) return i;
  }
  return -1;
}

// The last item of another menu the selection can rest on, asked through its messages: that
// menu may be any menu window, also one kept by a program's own subclass.
USHORT LastSelectableId(HWND menu) {
  SHORT count = SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr)));
  for (SHORT pos = count - 1; pos >= 0; --pos) {
    USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), nullptr));
    MENUITEM mi{};
    if (WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi)) &&
        !(mi.afStyle & (MIS_SEPARATOR | MIS_STATIC)))
      return id;
  }
  return USHORT(MIT_NONE);
}

// Left from the first or right from the last item of an action bar: the owner may name the
// menu to go on in (the frame's system menu and back), WM_NEXTMENU; else the bar wraps.
void AlongBar(const MenuPtr& root, int step, bool reopen) {
  int next = NextSelectable(*root, root->selected, step, false);
  if (next < 0) {
    HWND other = HWNDFROMMP(NotifyMenuOwner(root->hwnd, WM_NEXTMENU, MPFROMHWND(root->hwnd),
                                            MPFROMSHORT(step < 0 ? TRUE : FALSE)));
    if (!InSession(root)) return;
    if (other && other != root->hwnd && IsMenuWindow(other)) {
      EndSession(root);
      if (step > 0) {
        WinSendMsg(other, MM_STARTMENUMODE, MPFROM2SHORT(reopen, FALSE), nullptr);
      } else {
        WinSendMsg(other, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), nullptr);
        WinSendMsg(other, MM_SELECTITEM, MPFROM2SHORT(LastSelectableId(other), FALSE),
                   MPFROM2SHORT(0, reopen ? FALSE : TRUE));
      }
      return;
    }
    next = NextSelectable(*root, root->selected, step, true);
  }
  if (next >= 0) MoveTo(root, 0, next, reopen, OpenSelect::kFirst);
}

void ChooseByMnemonic(const MenuPtr& root, size_t level, USHORT ch) {
  MenuPtr menu = LevelMenu(root, level);
  if (!menu) return;
  int index = FindMnemonic(*menu, ch, menu->selected);
  if (index < 0) return;
  if (Choosable(menu->items[size_t(index)]))
    Choose(root, level, index, false);
  else
    SelectAt(root, level, index);
}

MRESULT SessionKey(const MenuPtr& root, USHORT fs, USHORT ch, USHORT vk) {
  if (fs & KC_KEYUP) {
    if (vk == VK_ALT && (fs & KC_LONEKEY)) EndSession(root);
    return MRFROMLONG(TRUE);
  }
  // Alt+Space is the frame's key for its system menu in menu mode too, wherever the mode is:
  // after Esc from a pull-down the mode still runs on its button, with nothing open.
  if ((fs & KC_ALT) && !(fs & KC_CTRL) && (ch == ' ' || vk == VK_SPACE)) {
    HWND frame = FrameOf(root->hwnd);
    HWND sysMenu = frame ? WinWindowFromID(frame, FID_SYSMENU) : NULLHANDLE;
    if (sysMenu && IsMenuWindow(sysMenu)) {
      EndSession(root);
      WinSendMsg(sysMenu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
      return MRFROMLONG(TRUE);
    }
  }
  size_t level = LevelCount(root) - 1;
  MenuPtr menu = LevelMenu(root, level);
  if (!menu) return MRFROMLONG(TRUE);
  bool bar = root->Horizontal();
  int selected = menu->selected;
  const MenuItem* item = selected >= 0 ? &menu->items[size_t(selected)] : nullptr;
  switch (vk) {
    case VK_F10:
      EndSession(root);
      break;
    case VK_ESC:
      if (level > 0)
        CloseBelow(root, level - 1);
      else
        EndSession(root);
      break;
    case VK_LEFT:
      if (level >= 2 || (level == 1 && !bar))
        CloseBelow(root, level - 1);
      else if (bar)
        AlongBar(root, -1, level == 1);
      break;
    case VK_RIGHT:
      if (!(bar && level == 0) && item && item->submenu && Choosable(*item))
        OpenSubmenu(root, level, OpenSelect::kFirst);
      else if (bar)
        AlongBar(root, 1, level >= 1);
      break;
    case VK_UP:
    case VK_DOWN: {
      int step = vk == VK_DOWN ? 1 : -1;
      if (bar && level == 0) {
        OpenSubmenu(root, 0, step > 0 ? OpenSelect::kFirst : OpenSelect::kLast);
      } else {
        int next = NextSelectable(*menu, selected, step, true);
        if (next >= 0) SelectAt(root, level, next);
      }
      break;
    }
    case VK_HOME:
    case VK_END: {
      int next = NextSelectable(*menu, -1, vk == VK_HOME ? 1 : -1, false);
      if (next >= 0) MoveTo(root, level, next, false, OpenSelect::kNone);
      break;
    }
    case VK_ENTER:
    case VK_NEWLINE:
      if (selected >= 0) Choose(root, level, selected, false);
      break;
    case VK_F1:
      // Help on the selected item: the menu mode ends and the owner hears WM_HELP for the item,
      // which the help manager looks up in the window's help subtable.
      if (item && !(item->style & MIS_SEPARATOR)) {
        HWND target = NotifyTarget(menu->hwnd);
        USHORT id = item->id;
        EndSession(root);
        PostCommand(target, WM_HELP, id, false);
      }
      break;
    default:
      if (ch && (fs & (KC_CHAR | KC_ALT))) ChooseByMnemonic(root, level, ch);
      break;
  }
  return MRFROMLONG(TRUE);
}

MRESULT StartFromKey(const MenuPtr& menu, USHORT fs, USHORT ch, USHORT vk) {
  if (menu->sessionRoot || !WinIsWindowVisible(menu->hwnd)) return MRFROMLONG(FALSE);
  bool up = fs & KC_KEYUP;
  bool others = fs & (KC_SHIFT | KC_CTRL);
  if (vk == VK_ALT && up && (fs & KC_LONEKEY) && !others)
    return MRFROMLONG(StartMenuMode(menu, false, false));
  if (vk == VK_F10 && !up && !(fs & KC_PREVDOWN) && !others && !(fs & KC_ALT))
    return MRFROMLONG(StartMenuMode(menu, false, false));
  if (!up && (fs & KC_ALT) && ch && !(fs & KC_CTRL) && menu->Horizontal()) {
    int index = FindMnemonic(*menu, ch, -1);
    if (index < 0 || !StartSession(menu, false, 0)) return MRFROMLONG(FALSE);
    if (Choosable(menu->items[size_t(index)]))
      Choose(menu, 0, index, false);
    else
      SelectAt(menu, 0, index);
    return MRFROMLONG(TRUE);
  }
  return MRFROMLONG(FALSE);
}

}  // namespace

MRESULT MenuChar(const MenuPtr& menu, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2);
  USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  if (MenuPtr root = SessionRootOf(menu)) return SessionKey(root, fs, ch, vk);
  return StartFromKey(menu, fs, ch, vk);
}

MRESULT MatchMnemonic(const MenuPtr& menu, MPARAM mp1) {
  return MRFROMLONG(FindMnemonic(*menu, SHORT1FROMMP(mp1), -1) >= 0);
}

}  // namespace pm::controls
