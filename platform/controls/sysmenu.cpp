// The system menu: a title-button menu (#4) with one owner-drawn item, SC_SYSMENU, whose
// submenu holds PM's system commands. The items are system commands, so that choosing one
// reaches the frame as WM_SYSCOMMAND.
#include "controls/sysmenu.h"

#include <algorithm>

#include "controls/frame.h"
#include "controls/minmax.h"

namespace pm::controls {
namespace {

struct SysItem {
  USHORT id;  // 0 for a separator
  PCSZ text;
};
constexpr SysItem kSysItems[] = {
    {SC_RESTORE, "~Restore\tAlt+F5"},
    {SC_MOVE, "~Move\tAlt+F7"},
    {SC_SIZE, "~Size\tAlt+F8"},
    {SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
    {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"},
    {SC_HIDE, "~Hide\tAlt+F11"},
    {0, nullptr},
    {SC_CLOSE, "~Close\tAlt+F4"},
};

// The reply's low half is read back as signed because MIT_ERROR is negative; left as a USHORT it
// would never compare equal.
bool Insert(HWND menu, USHORT id, USHORT style, HWND submenu, PCSZ text) {
  MENUITEM mi{};
  mi.iPosition = MIT_END;
  mi.afStyle = style;
  mi.id = id;
  mi.hwndSubMenu = submenu;
  return SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &mi, MPFROMP(text)))) != MIT_ERROR;
}

// TRUE makes the menu search its submenus too, which is needed because callers pass the
// title-button menu while the commands sit one level down. The mask limits the change to
// MIA_DISABLED.
void Enable(HWND menu, USHORT id, bool enable) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
}

}  // namespace

HWND CreateSysMenu(HWND frame) {
  HWND menu = WinCreateWindow(frame, WC_MENU, "", MS_TITLEBUTTON | WS_VISIBLE, 0, 0, 0, 0, frame,
                              HWND_TOP, FID_SYSMENU, nullptr, nullptr);
  if (!menu) return 0;
  HWND submenu = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, menu, HWND_TOP,
                                 SC_SYSMENU, nullptr, nullptr);
  bool ok = submenu != 0;
  for (const SysItem& item : kSysItems) {
    if (!ok) break;
    ok = item.id ? Insert(submenu, item.id, MIS_TEXT | MIS_SYSCOMMAND, 0, item.text)
                 : Insert(submenu, 0, MIS_SEPARATOR, 0, nullptr);
  }
  ok = ok &&
       Insert(menu, SC_SYSMENU, MIS_OWNERDRAW | MIS_SUBMENU | MIS_SYSCOMMAND, submenu, nullptr);
  if (!ok) {
    if (submenu) WinDestroyWindow(submenu);
    WinDestroyWindow(menu);
    return 0;
  }
  // Close is the default item: a double click on the system menu's button chooses it.
  WinSendMsg(submenu, MM_SETDEFAULTITEMID, MPFROMSHORT(SC_CLOSE), nullptr);
  // Hide applies only to frames with a hide button until the program enables it.
  Enable(menu, SC_HIDE, CreateFlags(frame) & FCF_HIDEBUTTON);
  return menu;
}

// Sets the items from the frame's present style, so it has to run again after the state changes. A
// maximized frame, for example, gets Restore enabled and Move, Size and Maximize disabled. Hide is
// left alone, which preserves a program's own setting.
void UpdateSysMenu(HWND frame) {
  HWND menu = WinWindowFromID(frame, FID_SYSMENU);
  if (!menu) return;
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  ULONG fcf = CreateFlags(frame);
  bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  Enable(menu, SC_RESTORE, minimized || maximized);
  Enable(menu, SC_MOVE, !maximized);
  Enable(menu, SC_SIZE, (style & FS_SIZEBORDER) && !minimized && !maximized);
  Enable(menu, SC_MINIMIZE, (fcf & FCF_MINBUTTON) && !minimized);
  Enable(menu, SC_MAXIMIZE, (fcf & FCF_MAXBUTTON) && !maximized);
}

void OpenSysMenu(HWND frame) {
  if (HWND menu = WinWindowFromID(frame, FID_SYSMENU))
    WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
}

// The query returns the attribute masked with MIA_DISABLED, so zero means enabled. A frame without
// a system menu has nothing to disable a command, and every command passes.
bool SysCommandEnabled(HWND frame, USHORT command) {
  HWND menu = WinWindowFromID(frame, FID_SYSMENU);
  if (!menu) return true;
  return !LONGFROMMR(
      WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMLONG(MIA_DISABLED)));
}

MRESULT MeasureSysMenuButton(OWNERITEM* item) {
  LONG size = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  item->rclItem = RECTL{0, 0, size, size};
  return MRFROM2SHORT(size, size);
}

MRESULT DrawSysMenuButton(OWNERITEM* item) {
  HPS hps = item->hps;
  const RECTL& r = item->rclItem;
  bool pressed = item->fsAttribute & MIA_HILITED;
  DrawTitleButtonFace(hps, r, pressed);
  // PM's bar: a light bar with a dark edge across the middle of the button.
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  // Pressed, the bar moves one pel right and one down, which is minus in y. On a 24 by 24 button
  // at the origin it spans x 6 to 18 and y 10 to 14 when not pressed.
  LONG shift = pressed ? 1 : 0;
  LONG left = r.xLeft + w / 4 + shift, right = r.xRight - w / 4 + shift;
  LONG bottom = r.yBottom + h / 2 - 2 - shift, top = bottom + std::max<LONG>(3, h / 6);
  // GpiBox includes its corner points, so the exclusive right and top edges lose one pel.
  POINTL from{left, bottom}, to{right - 1, top - 1};
  GpiSetColor(hps, SYSCLR_BUTTONLIGHT);
  GpiMove(hps, &from);
  GpiBox(hps, DRO_FILL, &to, 0, 0);
  GpiSetColor(hps, CLR_BLACK);
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
  // Clearing the highlight in both fields tells the menu that it is already drawn; otherwise the
  // menu would add its own highlighting over the pressed face.
  item->fsAttribute &= ~ULONG(MIA_HILITED);
  item->fsAttributeOld &= ~ULONG(MIA_HILITED);
  return MRFROMLONG(TRUE);
}

}  // namespace pm::controls
