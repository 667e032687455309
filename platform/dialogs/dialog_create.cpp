#include "dialogs/dialog_create.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog_focus.h"
#include "dialogs/dialog_items.h"
#include "dialogs/dialog_state.h"
#include "dialogs/dialog_units.h"
#include "dialogs/resources.h"
#include "win/classes.h"
#include "win/core.h"

namespace pm::dialogs {
namespace {

// More windows than any dialog has: a template beyond it is taken as garbage.
constexpr ULONG kMaxTemplateItems = 4096;

// The frame creation flags that make a frame load resources of its own. A dialog frame loads
// none: its menu, icon and accelerators come from the program (WinLoadMenu, WM_SETICON).
constexpr ULONG kResourceFlags = FCF_MENU | FCF_ICON | FCF_ACCELTABLE;

// The items must form exactly one tree in preorder: every item but the first is a child that
// some earlier item announced in cChildren, and no announced child is missing.
bool WellFormed(const DLGTEMPLATE& t) {
  if (!t.aItems || t.cItems == 0 || t.cItems > kMaxTemplateItems) return false;
  ULONG expected = 1;
  for (ULONG i = 0; i < t.cItems; ++i) {
    const EMUDLGITEM& item = t.aItems[i];
    if (expected == 0 || !item.pszClass || item.cChildren > t.cItems) return false;
    expected = expected - 1 + item.cChildren;
  }
  return expected == 0;
}

// A PRESPARAMS block holding PP_FONTNAMESIZE, or an empty vector for no font.
std::vector<ULONG> FontParams(PCSZ font) {
  if (!font || !*font) return {};
  ULONG cbValue = ULONG(std::strlen(font) + 1);
  ULONG words = 3 + (cbValue + sizeof(ULONG) - 1) / sizeof(ULONG);
  std::vector<ULONG> block(words, 0);
  block[0] = 2 * sizeof(ULONG) + cbValue;  // PRESPARAMS.cb: the PARAM records that follow
  block[1] = PP_FONTNAMESIZE;
  block[2] = cbValue;
  std::memcpy(&block[3], font, cbValue);
  return block;
}

bool IsFrameClass(PCSZ pszClass) {
  return win::ClassNameOf(pszClass) == "#1";
}

HWND CreateItem(const EMUDLGITEM& item, HWND parent, HWND owner, LONG x, LONG y, LONG cx, LONG cy,
                ULONG style) {
  std::vector<ULONG> params = FontParams(item.pszFont);
  FRAMECDATA fcd{sizeof(FRAMECDATA), item.flCreateFlags & ~ULONG(kResourceFlags), 0, 0};
  PVOID ctlData = const_cast<PVOID>(item.pCtlData);
  if (!ctlData && IsFrameClass(item.pszClass)) ctlData = &fcd;
  return WinCreateWindow(parent, item.pszClass, item.pszText, style, x, y, cx, cy, owner,
                         HWND_BOTTOM, item.id, ctlData, params.empty() ? nullptr : params.data());
}

// Where the template's coordinates start, in desktop coordinates: the owner's lower-left corner,
// the screen's with FS_SCREENALIGN, or the pointer with FS_MOUSEALIGN.
POINTL TemplateOrigin(HWND owner, ULONG style) {
  POINTL origin{0, 0};
  if (style & FS_MOUSEALIGN) {
    WinQueryPointerPos(HWND_DESKTOP, &origin);
  } else if (!(style & FS_SCREENALIGN) && owner && owner != HWND_DESKTOP &&
             owner != WinQueryDesktopWindow(0, 0)) {
    WinMapWindowPoints(owner, HWND_DESKTOP, &origin, 1);
  }
  return origin;
}

// Destroys a half-made dialog without losing the error that stopped it.
HWND Abandon(HWND frame) {
  ERRORID error = WinGetLastError(win::Self().hab);
  WinDestroyWindow(frame);
  win::SetError(ERRORIDERROR(error));
  return 0;
}

HWND CreateFromTemplate(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE& t,
                        PVOID pCreateParams) {
  const EMUDLGITEM& f = t.aItems[0];
  HWND frame = CreateItem(f, hwndParent, hwndOwner, 0, 0, 0, 0, f.flStyle & ~ULONG(WS_VISIBLE));
  if (!frame) return 0;
  // The dialog procedure sees everything from here on, including what the items send their
  // owner while they are created (owner-drawn list boxes measure their items then).
  if (!AdoptAsDialog(frame, pfnDlgProc)) return Abandon(frame);

  // The template gives the area inside the frame's border, title bar and menu; the frame grows
  // around it.
  DialogScale scale = ScaleOfWindow(frame);
  RECTL r{0, 0, scale.ToPelsX(f.cx), scale.ToPelsY(f.cy)};
  if (!LONGFROMMR(WinSendMsg(frame, WM_CALCFRAMERECT, MPFROMP(&r), MPFROMLONG(FALSE))))
    r = RECTL{0, 0, scale.ToPelsX(f.cx), scale.ToPelsY(f.cy)};
  POINTL at = TemplateOrigin(hwndOwner, f.flStyle);
  at.x += scale.ToPelsX(f.x);
  at.y += scale.ToPelsY(f.y);
  WinMapWindowPoints(HWND_DESKTOP, hwndParent, &at, 1);
  if (!WinSetWindowPos(frame, NULLHANDLE, at.x + r.xLeft, at.y + r.yBottom, r.xRight - r.xLeft,
                       r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE))
    return Abandon(frame);
  if (!WinIsWindow(0, frame)) return win::Fail(PMERR_INVALID_HWND, HWND(0));

  struct Level {
    HWND hwnd;
    POINTL origin;  // of the items' coordinates, in the window's own coordinates
    ULONG remaining;
  };
  std::vector<Level> levels{{frame, {-r.xLeft, -r.yBottom}, f.cChildren}};
  for (ULONG i = 1; i < t.cItems; ++i) {
    while (levels.back().remaining == 0) levels.pop_back();
    Level& parent = levels.back();
    --parent.remaining;
    const EMUDLGITEM& item = t.aItems[i];
    HWND hwnd = CreateItem(item, parent.hwnd, frame, parent.origin.x + scale.ToPelsX(item.x),
                           parent.origin.y + scale.ToPelsY(item.y), scale.ToPelsX(item.cx),
                           scale.ToPelsY(item.cy), item.flStyle);
    if (!hwnd) return Abandon(frame);
    if (item.cChildren) levels.push_back({hwnd, {0, 0}, item.cChildren});
  }
  NoteDefaultButton(frame);
  // A procedure that destroys its dialog in WM_INITDLG leaves nothing to return.
  if (!InitDialog(frame, pCreateParams, f.flStyle & WS_VISIBLE))
    return win::Fail(PMERR_INVALID_HWND, HWND(0));
  return frame;
}

}  // namespace

bool AdoptAsDialog(HWND frame, PFNWP dlgProc) {
  PFNWP frameProc = WinSubclassWindow(frame, dlgProc ? dlgProc : WinDefDlgProc);
  if (!frameProc) return false;
  RegisterDialog(frame, frameProc);
  // Anyone may tell a dialog from another frame by its flags.
  ChangeDialogFlags(frame, FF_DIALOGBOX, 0);
  return true;
}

void NoteDefaultButton(HWND dlg) {
  for (const DialogItem& item : ItemsOf(dlg)) {
    if (item.Usable() && (DialogCodeOf(item.hwnd) & DLGC_DEFAULT)) {
      SetDialogWindow(dlg, QWL_DEFBUTTON, item.hwnd);
      WithDialog(dlg, [&](DialogRecord& r) { r.defaultLook = item.hwnd; });
      return;
    }
  }
}

bool InitDialog(HWND dlg, PVOID createParams, bool show) {
  HWND focus = FirstFocusItem(dlg);
  BOOL focusSet = LONGFROMMR(WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(focus), MPFROMP(createParams)));
  if (!WinIsWindow(0, dlg)) return false;
  if (!focusSet && focus && WinIsWindow(0, focus)) SetDialogWindow(dlg, QWL_HWNDFOCUSSAVE, focus);
  if (!show || (QueryDialogFlags(dlg) & FF_DLGDISMISSED)) return true;
  WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  if (!focusSet) GiveFocusToSaved(dlg);
  return true;
}

}  // namespace pm::dialogs

using namespace pm;
using namespace pm::dialogs;

extern "C" {

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                  PVOID pCreateParams) {
  if (!win::Ready()) return 0;
  if (!pdlgt) return win::Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  if (!WellFormed(*pdlgt)) return win::Fail(PMERR_INVALID_RESOURCE_FORMAT, HWND(0));
  return CreateFromTemplate(hwndParent, hwndOwner, pfnDlgProc, *pdlgt, pCreateParams);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  if (!win::Ready()) return 0;
  const EMUDLGTEMPLATE* t = res::FindDialog(hmod, idDlg);
  if (!t) return win::Fail(PMERR_RESOURCE_NOT_FOUND, HWND(0));
  return WinCreateDlg(hwndParent, hwndOwner, pfnDlgProc, t, pCreateParams);
}

}  // extern "C"
