// The gallery dialog's procedure: it gives every control some content and draws the user button
// and the owner-drawn list box itself.
#include <cstring>
#include <iterator>

#include "gallery.h"

namespace gallery {
namespace {

// This code gives the dialog's controls their content and paints the two pieces that the controls
// leave to their owner. On WM_INITDLG the procedure calls Fill, which stores each swatch's colour
// as the item handle in the owner-drawn list. Later WM_MEASUREITEM and WM_DRAWITEM messages for
// that list reach LineHeight and DrawSwatch, which reads the colour back from the handle, and
// BN_PAINT notifications reach DrawUserButton. Messages that are not answered here go on to
// WinDefDlgProc.
struct Swatch {
  const char* name;
  LONG color;
};
const Swatch kSwatches[] = {{"Red", CLR_RED},       {"Green", CLR_GREEN}, {"Blue", CLR_BLUE},
                            {"Yellow", CLR_YELLOW}, {"Pink", CLR_PINK},   {"Cyan", CLR_CYAN},
                            {"Brown", CLR_BROWN}};

const char* const kListItems[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon",
                                  "Zeta",  "Eta",  "Theta", "Iota"};

const char kMleText[] =
    "A multi-line entry field holds text that breaks into lines at the field's width and "
    "scrolls when there is more of it than the field shows.\nIt takes Tab itself.";

// Needs the controls to exist already, which WM_INITDLG guarantees. The selections are zero-based:
// index 2 is "Gamma" in the plain list and index 1 is "Green" in the owner-drawn one.
void Fill(HWND dlg) {
  WinSendDlgItemMsg(dlg, kCheckBox, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  WinSendDlgItemMsg(dlg, kThreeState, BM_SETCHECK, MPFROMSHORT(2), nullptr);
  WinSendDlgItemMsg(dlg, kRadio1, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  for (const char* item : kListItems)
    WinSendDlgItemMsg(dlg, kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  WinSendDlgItemMsg(dlg, kList, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  for (const Swatch& s : kSwatches) {
    // The insert returns the index of the new item, and the next message needs it to attach the
    // colour to that item.
    LONG at = LONGFROMMR(
        WinSendDlgItemMsg(dlg, kOwnerList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s.name)));
    WinSendDlgItemMsg(dlg, kOwnerList, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMLONG(s.color));
  }
  WinSendDlgItemMsg(dlg, kOwnerList, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  WinSetDlgItemText(dlg, kMle, kMleText);
  // The first parameter is the thumb's position, the second the range from 0 to 100.
  // SBM_SETTHUMBSIZE then gives the visible part and the total, so this thumb covers 20 of 100.
  WinSendDlgItemMsg(dlg, kHorzScroll, SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(0, 100));
  WinSendDlgItemMsg(dlg, kHorzScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 100), nullptr);
  WinSendDlgItemMsg(dlg, kVertScroll, SBM_SETSCROLLBAR, MPFROMSHORT(70), MPFROM2SHORT(0, 100));
  WinSendDlgItemMsg(dlg, kVertScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(30, 100), nullptr);
  for (const char* item : {"First choice", "Second choice", "Third choice"})
    WinSendDlgItemMsg(dlg, kCombo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
}

// The presentation space comes from the window itself, so the metrics are those of the font that
// window uses. It must be released again before returning.
LONG LineHeight(HWND hwnd) {
  FONTMETRICS fm{};
  HPS hps = WinGetPS(hwnd);
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  return fm.lMaxBaselineExt;
}

// A colour swatch and its name; the selected item is drawn in the highlight colours here, so the
// list box is told not to invert it.
MRESULT DrawSwatch(OWNERITEM* item) {
  RECTL r = item->rclItem;
  LONG back = item->fsState ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW;
  LONG fore = item->fsState ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
  WinFillRect(item->hps, &r, back);
  // The origin is at the bottom left. With a margin of 2, an item 20 high at (0, 0) gets a swatch
  // from (2, 2) to (34, 18): 16 high and twice as wide.
  RECTL swatch{r.xLeft + 2, r.yBottom + 2, r.xLeft + 2 + (r.yTop - r.yBottom - 4) * 2, r.yTop - 2};
  WinFillRect(item->hps, &swatch, LONG(item->hItem));
  WinDrawBorder(item->hps, &swatch, 1, 1, CLR_BLACK, 0, 0);
  char text[32] = {};
  WinSendMsg(item->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(item->idItem, sizeof text), MPFROMP(text));
  RECTL label{swatch.xRight + 4, r.yBottom, r.xRight, r.yTop};
  WinDrawText(item->hps, -1, text, &label, fore, back, DT_LEFT | DT_VCENTER);
  // The state is cleared only after the colours were chosen from it. Returning TRUE tells the list
  // box that the item has been drawn.
  item->fsState = item->fsStateOld = FALSE;
  return MRFROMLONG(TRUE);
}

// The user button draws a bevel and a centred label, pressed when it is hilited.
void DrawUserButton(const USERBUTTON* ub) {
  RECTL r;
  WinQueryWindowRect(ub->hwnd, &r);
  bool down = ub->fsState & BDS_HILITED;
  WinFillRect(ub->hps, &r, down ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONMIDDLE);
  // Swapping the light and the dark colour turns the raised bevel into a sunken one.
  WinDrawBorder(ub->hps, &r, 2, 2, down ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK,
                down ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT, 0);
  char text[16] = {};
  WinQueryWindowText(ub->hwnd, sizeof text, text);
  WinDrawText(ub->hps, -1, text, &r, CLR_DARKBLUE, 0, DT_CENTER | DT_VCENTER);
}

}  // namespace

MRESULT EXPENTRY GalleryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      Fill(hwnd);
      break;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kOwnerList)
        return MRFROM2SHORT(LineHeight(WinWindowFromID(hwnd, kOwnerList)) + 4, 0);
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kOwnerList)
        return DrawSwatch(static_cast<OWNERITEM*>(PVOIDFROMMP(mp2)));
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kUserButton && SHORT2FROMMP(mp1) == BN_PAINT) {
        DrawUserButton(static_cast<const USERBUTTON*>(PVOIDFROMMP(mp2)));
        return nullptr;
      }
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        // The push button in the template and the menu item share this id, so both arrive here.
        case kCmdMessageBox:
          WinMessageBox(HWND_DESKTOP, hwnd,
                        "This is a message box of the platform: a dialog "
                        "frame with an icon, its text broken into lines, and push buttons.",
                        "Gallery", 1, MB_OKCANCEL | MB_INFORMATION | MB_MOVEABLE);
          return nullptr;
        case kCmdAbout:
          WinMessageBox(HWND_DESKTOP, hwnd,
                        "The control gallery shows a dialog with a window "
                        "of every control kind.",
                        "About the gallery", 2, MB_OK | MB_NOICON);
          return nullptr;
        case kCmdExit:
          WinDismissDlg(hwnd, DID_CANCEL);
          return nullptr;
        // The default procedure would dismiss the dialog on a WM_COMMAND, so this button must be
        // answered here to leave it open. OK and Cancel are passed on and do close it.
        case kPush:
          return nullptr;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace gallery
