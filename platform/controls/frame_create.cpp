// Making frames: WinCreateStdWindow, WinCreateFrameControls and what the frame does on
// WM_CREATE and WM_DESTROY (its styles from the creation flags, its frame controls, its icon and
// its switch-list entry).
#include <algorithm>
#include <cstring>

#include "controls/frame.h"
#include "controls/minmax.h"
#include "controls/sysmenu.h"
#include "controls/titlebar.h"
#include "dialogs/resources.h"
#include "win/classes.h"
#include "win/core.h"
#include "win/marshal.h"

namespace pm::controls {
namespace {

// Creation flags and the frame styles that stand for the same thing.
struct FlagStyle {
  ULONG fcf;
  ULONG fs;
};
// StylesOfFlags and FlagsOfStyles both walk this table, so a row added here works in both
// directions.
constexpr FlagStyle kFlagStyles[] = {
    {FCF_SIZEBORDER, FS_SIZEBORDER},
    {FCF_DLGBORDER, FS_DLGBORDER},
    {FCF_BORDER, FS_BORDER},
    {FCF_TASKLIST, FS_TASKLIST},
    {FCF_NOMOVEWITHOWNER, FS_NOMOVEWITHOWNER},
    {FCF_ICON, FS_ICON},
    {FCF_ACCELTABLE, FS_ACCELTABLE},
    {FCF_SHELLPOSITION, FS_SHELLPOSITION},
    {FCF_SYSMODAL, FS_SYSMODAL},
    {FCF_NOBYTEALIGN, FS_NOBYTEALIGN},
    {FCF_SCREENALIGN, FS_SCREENALIGN},
    {FCF_MOUSEALIGN, FS_MOUSEALIGN},
    {FCF_AUTOICON, FS_AUTOICON},
};

// WinCreateFrameControls records only these bits in the frame's creation flags; border, icon and
// task-list flags passed to it are not stored there.
constexpr ULONG kControlFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON |
                                FCF_MAXBUTTON | FCF_HIDEBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL;

// Shell positions cascade from the top left and start again after this many steps.
constexpr LONG kCascadeCount = 10;

// An existing scroll bar counts as success. A new one has no size until the frame is formatted.
bool MakeScrollBar(HWND frame, USHORT id, ULONG style) {
  if (WinWindowFromID(frame, id)) return true;
  return WinCreateWindow(frame, WC_SCROLLBAR, "", style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                         id, nullptr, nullptr) != 0;
}

// The frame controls that `fcf` asks for and the frame lacks; resources come from hmod's
// idResources, and none are loaded when it is 0.
bool MakeControls(HWND frame, ULONG fcf, PCSZ title, HMODULE hmod, ULONG idResources) {
  // &= does not short-circuit, so after one failure the remaining controls are still attempted and
  // the result stays false.
  bool ok = true;
  if ((fcf & FCF_TITLEBAR) && !WinWindowFromID(frame, FID_TITLEBAR))
    ok &= CreateTitleBar(frame, title) != 0;
  if ((fcf & FCF_SYSMENU) && !WinWindowFromID(frame, FID_SYSMENU)) ok &= CreateSysMenu(frame) != 0;
  // The three button flags share one FID_MINMAX window, so CreateMinMax gets the whole flag word
  // to tell them apart.
  if ((fcf & (FCF_MINBUTTON | FCF_MAXBUTTON | FCF_HIDEBUTTON)) &&
      !WinWindowFromID(frame, FID_MINMAX))
    ok &= CreateMinMax(frame, fcf) != 0;
  if (fcf & FCF_VERTSCROLL) ok &= MakeScrollBar(frame, FID_VERTSCROLL, SBS_VERT);
  if (fcf & FCF_HORZSCROLL) ok &= MakeScrollBar(frame, FID_HORZSCROLL, SBS_HORZ);
  // Without a resource id the menu is skipped and this is no failure; WinCreateStdWindow relies on
  // that when it creates the frame.
  if ((fcf & FCF_MENU) && idResources && !WinWindowFromID(frame, FID_MENU))
    ok &= WinLoadMenu(frame, hmod, idResources) != 0;
  return ok;
}

bool LoadIcon(HWND frame, HMODULE hmod, ULONG idResources) {
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, idResources);
  if (!icon) return false;
  WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), nullptr);
  // This bit hands the pointer to the frame: DestroyFrame destroys the icon only when it is set.
  SetFrameState(frame, kStateIconOwned, true);
  return true;
}

void AddSwitchEntry(HWND frame, PCSZ title) {
  SWCNTRL sw{};
  sw.hwnd = frame;
  sw.uchVisibility = SWL_VISIBLE;
  sw.fbJump = SWL_JUMPABLE;
  sw.bProgType = PROG_PM;
  // strncpy writes no terminator when the title fills the count; the byte after it is still zero
  // from the initialization of sw.
  std::strncpy(sw.szSwtitle, title ? title : "", MAXNAMEL + 3);
  // Failing to get an entry does not stop the creation: the word is left alone and DestroyFrame
  // then finds nothing to remove.
  if (HSWITCH h = WinAddSwitchEntry(&sw)) WinSetWindowULong(frame, kQwlSwitch, h);
}

// Where the shell puts a new main window: cascading from the top left of its parent, on the
// first step that no other frame there starts at.
RECTL ShellPlace(HWND frame) {
  HWND parent = WinQueryWindow(frame, QW_PARENT);
  RECTL area{};
  WinQueryWindowRect(parent, &area);
  // A window's own rectangle starts at 0,0, so its right and top are the width and height.
  LONG cxArea = area.xRight, cyArea = area.yTop;
  // One step is a title bar and a border high, which leaves the title of the frame behind
  // uncovered.
  LONG step = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + FrameBorder(frame).cy;
  LONG cx = cxArea * 3 / 5, cy = cyArea * 3 / 5;
  std::vector<POINTL> taken;
  HENUM e = WinBeginEnumWindows(parent);
  for (HWND h; (h = WinGetNextWindow(e));) {
    SWP swp;
    // The new frame is itself a child of this parent and must not count as occupying a step. PM's
    // y grows upwards, so the top left corner recorded below is y + cy.
    if (h != frame && IsFrameWindow(h) && WinQueryWindowPos(h, &swp))
      taken.push_back({swp.x, swp.y + swp.cy});
  }
  WinEndEnumWindows(e);
  LONG n = 0;
  for (; n < kCascadeCount; ++n) {
    // With a step of 30 in an area 800 high, the corners tried are (30, 770), (60, 740) and so on;
    // only an exact match counts as taken.
    POINTL corner{step * (n + 1), cyArea - step * (n + 1)};
    if (std::none_of(taken.begin(), taken.end(),
                     [&](const POINTL& p) { return p.x == corner.x && p.y == corner.y; }))
      break;
  }
  // When all ten steps are taken n is 10, which wraps to 0 and puts the frame on the first step
  // again.
  n %= kCascadeCount;
  LONG x = step * (n + 1), top = cyArea - step * (n + 1);
  // In an area of 1000 by 800 with a step of 30, the first place is 600 by 480 with its bottom at
  // 290.
  return RECTL{x, top - cy, x + cx, top};
}

}  // namespace

// Flags without a row in the table, such as FCF_TITLEBAR, contribute no style.
ULONG StylesOfFlags(ULONG fcf) {
  ULONG fs = 0;
  for (const FlagStyle& f : kFlagStyles)
    if (fcf & f.fcf) fs |= f.fs;
  return fs;
}

ULONG FlagsOfStyles(ULONG fs) {
  ULONG fcf = 0;
  for (const FlagStyle& f : kFlagStyles)
    if (fs & f.fs) fcf |= f.fcf;
  return fcf;
}

// Answers WM_CREATE, where TRUE refuses the window and FALSE lets it go on. A null data is
// accepted and means no flags and no resources, but a structure that is too small is refused.
MRESULT CreateFrame(HWND frame, const FRAMECDATA* data, const CREATESTRUCT* cs) {
  if (data && data->cb < sizeof(FRAMECDATA))
    return win::Fail(PMERR_INVALID_PARAMETERS, MRFROMLONG(TRUE));
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  // Flags and styles are merged before either is used, so a frame made with just FS_TASKLIST gets
  // its switch entry like one made with FCF_TASKLIST. The next line writes the union back into the
  // style.
  ULONG fcf = (data ? data->flCreateFlags : 0) | FlagsOfStyles(style);
  WinSetWindowBits(frame, QWL_STYLE, StylesOfFlags(fcf), StylesOfFlags(fcf));
  WinSetWindowULong(frame, kQwlCreateFlags, fcf);
  PCSZ title = cs ? cs->pszText : nullptr;
  ULONG idResources = data ? data->idResources : 0;
  HMODULE hmod = data ? data->hmodResources : 0;
  if (!MakeControls(frame, fcf, title, hmod, idResources)) return MRFROMLONG(TRUE);
  if ((fcf & FCF_ICON) && idResources && !LoadIcon(frame, hmod, idResources))
    return MRFROMLONG(TRUE);
  // The entry comes after the steps that can refuse the frame, so a refused one has not been added
  // to the switch list here.
  if (fcf & FCF_TASKLIST) AddSwitchEntry(frame, title);
  UpdateSysMenu(frame);
  return MRFROMLONG(FALSE);
}

void DestroyFrame(HWND frame) {
  // Each word or state bit is cleared once its resource is released, so a second call would not
  // release it again.
  if (HSWITCH h = WinQueryWindowULong(frame, kQwlSwitch)) {
    WinRemoveSwitchEntry(h);
    WinSetWindowULong(frame, kQwlSwitch, 0);
  }
  if (FrameState(frame) & kStateIconOwned) {
    WinDestroyPointer(HPOINTER(WinQueryWindowULong(frame, kQwlIcon)));
    SetFrameState(frame, kStateIconOwned, false);
  }
  // An icon the frame does not own is only forgotten, since whoever set it still has the handle.
  WinSetWindowULong(frame, kQwlIcon, 0);
  ForgetHiddenChildren(frame);
}

}  // namespace pm::controls

using namespace pm;
using namespace pm::controls;

extern "C" {

BOOL WinCreateFrameControls(HWND hwndFrame, PFRAMECDATA pfcdata, PCSZ pszTitle) {
  if (!pfcdata || pfcdata->cb < sizeof(FRAMECDATA))
    return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!IsFrameWindow(hwndFrame)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  ULONG fcf = pfcdata->flCreateFlags;
  // Data and mask are the same, so bits are only added and the flags from the frame's creation
  // survive.
  WinSetWindowBits(hwndFrame, kQwlCreateFlags, fcf & kControlFlags, fcf & kControlFlags);
  if (!MakeControls(hwndFrame, fcf, pszTitle, pfcdata->hmodResources, pfcdata->idResources))
    return FALSE;
  UpdateSysMenu(hwndFrame);
  WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(fcf), nullptr);
  return TRUE;
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
  // Cleared before the first check, so the caller reads 0 after every failure; the handle is
  // stored only at the end.
  if (phwndClient) *phwndClient = 0;
  if (!pflCreateFlags) return win::Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  ULONG fcf = *pflCreateFlags;
  // A null class asks for a frame without a client, whereas a class whose name comes out empty is
  // an error.
  bool hasClient = pszClientClass && (!win::ClassNameOf(pszClientClass).empty());
  if (pszClientClass && !hasClient) return win::Fail(PMERR_INVALID_STRING_PARM, HWND(0));
  // A resource the flags name must exist, or there is no frame at all.
  if ((fcf & FCF_MENU) && !res::FindMenu(hmod, idResources))
    return win::Fail(PMERR_RESOURCE_NOT_FOUND, HWND(0));
  if ((fcf & FCF_ICON) && !res::FindPointer(hmod, idResources))
    return win::Fail(PMERR_RESOURCE_NOT_FOUND, HWND(0));

  // The frame's own creation loads nothing: its resources come from a module whose handle
  // does not fit FRAMECDATA, so they are loaded here.
  FRAMECDATA data{sizeof(FRAMECDATA), fcf, 0, 0};
  // WS_VISIBLE is held back so that the frame appears once, with its menu, client and place ready.
  // The resource id also serves as the frame's window id.
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~ULONG(WS_VISIBLE), 0, 0,
                               0, 0, NULLHANDLE, HWND_TOP, idResources, &data, nullptr);
  if (!frame) return 0;
  // The error is set after the window is destroyed, so nothing that runs during destruction can
  // replace it. Destroying the frame takes its children with it.
  auto fail = [&](ERRORID error) {
    WinDestroyWindow(frame);
    return win::Fail(error, HWND(0));
  };
  if ((fcf & FCF_MENU) && !WinLoadMenu(frame, hmod, idResources))
    return fail(PMERR_RESOURCE_NOT_FOUND);
  if ((fcf & FCF_ICON) && !LoadIcon(frame, hmod, idResources))
    return fail(PMERR_RESOURCE_NOT_FOUND);
  HWND client = 0;
  if (hasClient) {
    // The client shows whenever its frame does, whatever its style says.
    client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0,
                             frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      // The client's own error must be read before fail destroys the frame; when none was
      // recorded, a general one stands in.
      ERRORID error = ERRORIDERROR(WinGetLastError(WinQueryAnchorBlock(frame)));
      return fail(error ? error : PMERR_INVALID_PARAMETERS);
    }
  }
  // The menu and the client were added after the frame's creation, so it is told now to take them
  // into its layout.
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(fcf), nullptr);
  ULONG fl = 0;
  RECTL place{};
  if (fcf & FCF_SHELLPOSITION) {
    place = ShellPlace(frame);
    fl |= SWP_MOVE | SWP_SIZE;
  }
  if (flStyle & WS_VISIBLE) {
    fl |= SWP_SHOW;
    // Only a frame directly on the desktop is activated; one inside another window is shown
    // without taking the activation.
    if (WinQueryWindow(frame, QW_PARENT) == WinQueryDesktopWindow(0, 0)) fl |= SWP_ACTIVATE;
  }
  // Without FCF_SHELLPOSITION place is all zeros, which does no harm because neither SWP_MOVE nor
  // SWP_SIZE is set then.
  if (fl)
    WinSetWindowPos(frame, HWND_TOP, place.xLeft, place.yBottom, place.xRight - place.xLeft,
                    place.yTop - place.yBottom, fl);
  // The messages sent above run window procedures that may destroy the frame, so its handle is
  // checked again before it is returned.
  if (!WinIsWindow(0, frame)) return win::Fail(PMERR_INVALID_HWND, HWND(0));
  if (phwndClient) *phwndClient = client;
  return frame;
}

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  if (!prcl) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!WinIsWindow(0, hwndFrame)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  // Asking by message instead of calling CalcFrameRect directly lets a subclassed frame answer for
  // its own border. The answer decides the return value.
  return LONGFROMMR(win::SendRecordMessage(hwndFrame, WM_CALCFRAMERECT, prcl, sizeof(RECTL),
                                           MPFROMLONG(fClient))) != 0;
}

}  // extern "C"
