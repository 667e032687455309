// What the frame does for system commands (WM_SYSCOMMAND, from its menus, its buttons and its
// keys) and the keys of PM's system accelerators that travel up to it.
#include "controls/frame.h"
#include "controls/sysmenu.h"

namespace pm::controls {
namespace {

struct SystemKey {
  USHORT vkey;
  USHORT modifiers;  // KC_ALT, KC_SHIFT, KC_CTRL exactly
  USHORT command;
};
constexpr SystemKey kSystemKeys[] = {
    {VK_SPACE, KC_ALT, SC_SYSMENU}, {VK_ESC, KC_SHIFT, SC_SYSMENU}, {VK_F4, KC_ALT, SC_CLOSE},
    {VK_F5, KC_ALT, SC_RESTORE},    {VK_F7, KC_ALT, SC_MOVE},       {VK_F8, KC_ALT, SC_SIZE},
    {VK_F9, KC_ALT, SC_MINIMIZE},   {VK_F10, KC_ALT, SC_MAXIMIZE},  {VK_F11, KC_ALT, SC_HIDE},
    {VK_F10, 0, SC_APPMENU},
};

void Place(HWND frame, ULONG fl) {
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, fl);
}

// A system key does what its command does, unless the frame has no use for it now.
bool Applies(HWND frame, USHORT command) {
  switch (command) {
    case SC_SYSMENU:
      return WinWindowFromID(frame, FID_SYSMENU) != 0;
    case SC_APPMENU:
      return WinWindowFromID(frame, FID_MENU) != 0;
    default:
      return SysCommandEnabled(frame, command);
  }
}

bool DisabledInSysMenu(HWND frame, USHORT command) {
  return command != SC_SYSMENU && command != SC_APPMENU && WinWindowFromID(frame, FID_SYSMENU) &&
         !SysCommandEnabled(frame, command);
}

void PostSysCommand(HWND frame, USHORT command) {
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

}  // namespace

MRESULT SysCommand(HWND frame, USHORT command, USHORT) {
  switch (command) {
    case SC_CLOSE: {
      HWND client = WinWindowFromID(frame, FID_CLIENT);
      WinPostMsg(client ? client : frame, WM_CLOSE, nullptr, nullptr);
      break;
    }
    case SC_MINIMIZE:
      Place(frame, SWP_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      Place(frame, SWP_MAXIMIZE | SWP_SHOW);
      break;
    case SC_RESTORE:
      Place(frame, SWP_RESTORE | SWP_SHOW);
      break;
    case SC_HIDE:
      Place(frame, SWP_HIDE | SWP_DEACTIVATE);
      break;
    case SC_MOVE:
      WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE | TF_SETPOINTERPOS), nullptr);
      break;
    // The first arrow key picks the edge to size.
    case SC_SIZE:
      WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_SETPOINTERPOS), nullptr);
      break;
    case SC_SYSMENU:
      OpenSysMenu(frame);
      break;
    case SC_APPMENU:
      if (HWND menu = WinWindowFromID(frame, FID_MENU))
        WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), nullptr);
      break;
    default:
      break;
  }
  return nullptr;
}

bool FrameKey(HWND frame, MPARAM mp1, MPARAM mp2) {
  // A disabled frame, such as the owner of a modal dialog, takes no input: the keys that the
  // dialog does not use and that travel up to it neither open its action bar nor choose its
  // items or its system commands, and they go no further.
  if (WinQueryWindowULong(frame, QWL_STYLE) & WS_DISABLED) return true;
  USHORT fs = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2), vkey = SHORT2FROMMP(mp2);
  USHORT modifiers = fs & (KC_ALT | KC_SHIFT | KC_CTRL);
  HWND menu = WinWindowFromID(frame, FID_MENU);
  if (fs & KC_KEYUP) {
    // Alt pressed and released alone selects the action bar.
    if ((fs & KC_VIRTUALKEY) && vkey == VK_ALT && (fs & KC_LONEKEY) && menu) {
      PostSysCommand(frame, SC_APPMENU);
      return true;
    }
    return false;
  }
  if (fs & KC_VIRTUALKEY)
    for (const SystemKey& key : kSystemKeys)
      if (key.vkey == vkey && key.modifiers == modifiers) {
        // The key belongs to this frame's system menu: with its item disabled it does nothing,
        // rather than travel on to the owner and close or minimize that.
        if (!Applies(frame, key.command)) return DisabledInSysMenu(frame, key.command);
        PostSysCommand(frame, key.command);
        return true;
      }
  // Alt with a character may be the mnemonic of an action-bar item.
  if (menu && (fs & KC_ALT) && !(fs & KC_CTRL) && ch)
    return LONGFROMMR(WinSendMsg(menu, WM_CHAR, mp1, mp2)) != 0;
  return false;
}

}  // namespace pm::controls
