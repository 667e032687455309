// sampleapp's dialog of every control kind, kept as a template in dialog units.
#include <algorithm>

#include "sampleapp.h"

namespace sampleapp {
namespace {

constexpr ULONG kVisible = WS_VISIBLE;
// Tab stops in the template use this, and an item adds WS_GROUP itself where a new group begins.
// "Radio 1" has WS_GROUP and "Radio 2" has neither it nor a tab stop, so the two exclude each
// other, and the group ends at "User", the next item with WS_GROUP.
constexpr ULONG kTab = WS_VISIBLE | WS_TABSTOP;

// The frame first, then its children; the frame item's cChildren counts them.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, kDialogTitle, FS_DLGBORDER | FS_NOBYTEALIGN | WS_VISIBLE, 230, 10, 300, 230,
     kDialogId, 29, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv", nullptr},
    // Buttons of every kind.
    {WC_BUTTON, "Plain", BS_PUSHBUTTON | WS_VISIBLE, 8, 206, 44, 12, kPlainButtonId, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | kTab | WS_GROUP, 56, 206, 44, 12, DID_OK, 0, 0,
     nullptr, nullptr},
    {WC_BUTTON, "~Check", BS_AUTOCHECKBOX | kTab | WS_GROUP, 8, 190, 60, 10, 110, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "~Three", BS_AUTO3STATE | kTab, 70, 190, 60, 10, 111, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "~Radio 1", BS_AUTORADIOBUTTON | kTab | WS_GROUP, 8, 178, 60, 10, 112, 0, 0,
     nullptr, nullptr},
    {WC_BUTTON, "R~adio 2", BS_AUTORADIOBUTTON | kVisible, 70, 178, 60, 10, 113, 0, 0, nullptr,
     nullptr},
    {WC_BUTTON, "User", BS_USERBUTTON | kTab | WS_GROUP, 136, 190, 40, 20, 114, 0, 0, nullptr,
     nullptr},
    // Statics of every kind, one without text.
    {WC_STATIC, "Text static", SS_TEXT | DT_LEFT | DT_VCENTER | kVisible, 8, 162, 80, 10, 120, 0, 0,
     nullptr, nullptr},
    {WC_STATIC, "Group", SS_GROUPBOX | kVisible, 180, 150, 110, 70, 121, 0, 0, nullptr, nullptr},
    {WC_STATIC, "#3", SS_SYSICON | kVisible, 190, 180, 20, 20, 122, 0, 0, nullptr, nullptr},
    {WC_STATIC, nullptr, SS_FGNDRECT | kVisible, 220, 190, 20, 10, 123, 0, 0, nullptr, nullptr},
    {WC_STATIC, nullptr, SS_HALFTONEFRAME | kVisible, 250, 190, 30, 20, 124, 0, 0, nullptr,
     nullptr},
    {WC_STATIC, nullptr, SS_TEXT | kVisible, 190, 160, 90, 10, kNoTextStaticId, 0, 0, nullptr,
     nullptr},
    // Entry fields: one holding the client's handle, one empty.
    {WC_ENTRYFIELD, nullptr, ES_MARGIN | ES_AUTOSCROLL | kTab | WS_GROUP, 90, 162, 80, 10,
     kHandleFieldId, 0, 0, nullptr, nullptr},
    {WC_ENTRYFIELD, nullptr, ES_MARGIN | kTab, 90, 148, 80, 10, 125, 0, 0, nullptr, nullptr},
    // Lists and text.
    {WC_LISTBOX, nullptr, LS_NOADJUSTPOS | kTab | WS_GROUP, 8, 96, 80, 48, 130, 0, 0, nullptr,
     nullptr},
    {WC_MLE, nullptr, MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP | kTab, 94, 96, 80, 48, 131, 0, 0,
     nullptr, nullptr},
    {WC_SCROLLBAR, nullptr, SBS_HORZ | kVisible, 8, 84, 166, 8, 132, 0, 0, nullptr, nullptr},
    {WC_SCROLLBAR, nullptr, SBS_VERT | kVisible, 180, 96, 8, 48, 133, 0, 0, nullptr, nullptr},
    // The rarer classes.
    // A drop-down box spans its entry field and its open list, over the controls below.
    {WC_COMBOBOX, nullptr, CBS_DROPDOWN | kTab, 8, 24, 80, 56, kComboId, 0, 0, nullptr, nullptr},
    {WC_SPINBUTTON, nullptr, SPBS_NUMERICONLY | SPBS_MASTER | kTab, 94, 66, 50, 12, 141, 0, 0,
     nullptr, nullptr},
    {WC_CONTAINER, "Container", CCS_SINGLESEL | kTab, 194, 96, 96, 48, 142, 0, 0, nullptr, nullptr},
    {WC_SLIDER, nullptr, SLS_HORIZONTAL | kTab, 8, 40, 120, 16, 143, 0, 0, nullptr, nullptr},
    {WC_VALUESET, nullptr, VS_RGB | kTab, 134, 36, 60, 24, 144, 0, 0, nullptr, nullptr},
    {WC_NOTEBOOK, "Notebook", BKS_SPIRALBIND | kTab, 200, 36, 90, 56, 145, 0, 0, nullptr, nullptr},
    {WC_APPSTAT, "Status", kVisible, 8, 20, 60, 12, 146, 0, 0, nullptr, nullptr},
    {WC_KBDSTAT, nullptr, kVisible, 70, 20, 40, 12, 147, 0, 0, nullptr, nullptr},
    {WC_PECIC, nullptr, kVisible, 112, 20, 40, 12, 148, 0, 0, nullptr, nullptr},
    {WC_DBE_KKPOPUP, nullptr, kVisible, 154, 20, 40, 12, 149, 0, 0, nullptr, nullptr},
};
// This checks only the length of the array. The 29 in the frame item is a separate literal, so
// adding or removing a control means changing that count and this assertion together.
static_assert(sizeof kItems / sizeof kItems[0] == 30, "the frame and its 29 children");

const EMUDLGTEMPLATE kDialogs[] = {{kDialogId, sizeof kItems / sizeof kItems[0], kItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

const char* const kListItems[] = {"First item", "Second item", "Third item", "Fourth item"};

// WM_INITDLG arrives while WinLoadDlg is still running, so the controls are filled before
// CreateControlsDialog moves the dialog or returns.
MRESULT EXPENTRY DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      char handle[11];
      // mp2 is the create parameter given to WinLoadDlg, here a window handle carried as a
      // pointer, not an address to read. The 11 characters are "0x", eight digits and the
      // terminating null, as in "0x80000012".
      FormatHandle(HWND(ULONG_PTR(PVOIDFROMMP(mp2))), handle);
      WinSetDlgItemText(hwnd, kHandleFieldId, handle);
      for (const char* item : kListItems) {
        // LIT_END appends, so both lists keep the order of kListItems. The combination box takes
        // the same list box message as the list box.
        WinSendDlgItemMsg(hwnd, 130, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
        WinSendDlgItemMsg(hwnd, kComboId, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
      }
      const char* text = "A multi-line entry field\nwith two lines of text.";
      WinSetDlgItemText(hwnd, 131, text);
      // The position is 10 in a range of 0 to 100. The vertical bar, 133, is sent no such message.
      WinSendDlgItemMsg(hwnd, 132, SBM_SETSCROLLBAR, MPFROMSHORT(10), MPFROM2SHORT(0, 100));
      // FALSE says that the focus was not set here, which leaves the choice of the first control
      // to the system.
      return MRFROMLONG(FALSE);
    }
    // WinDefDlgProc would dismiss the dialog on a command, so the message must not reach it.
    case WM_COMMAND:
      // The dialog stays for inspection: its buttons change nothing.
      return nullptr;
    // Closing only hides the window. The dialog and its controls still exist, so their handles
    // stay valid until the dialog is destroyed along with its owner.
    case WM_CLOSE:
      WinShowWindow(hwnd, FALSE);
      return nullptr;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// The dialog is modeless: WinLoadDlg returns once it is loaded, and the caller's message loop
// serves it from then on. NULLHANDLE looks for the template in the program's own resources. If
// loading fails, the null handle is returned and nothing is moved.
HWND CreateControlsDialog(HWND owner, HWND handleToShow) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, DialogProc, NULLHANDLE, kDialogId,
                           PVOIDFROMMP(MPFROMHWND(handleToShow)));
  // The template places it by its owner; the bottom right of the screen keeps it clear of the
  // other frames.
  SWP swp;
  // The query supplies the dialog's width in pels, which the template gives only in dialog units.
  if (dialog && WinQueryWindowPos(dialog, &swp)) {
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    // On a screen 1024 pels wide, a dialog of 400 goes to x = 1024 - 400 - 10 = 614. One wider
    // than the screen would get a negative x, so 0 keeps its left edge in view. PM counts y from
    // the bottom, so 10 is just above the lower edge. With SWP_MOVE alone, the zero sizes are
    // ignored.
    WinSetWindowPos(dialog, HWND_TOP, std::max<LONG>(cx - swp.cx - 10, 0), 10, 0, 0, SWP_MOVE);
  }
  return dialog;
}

}  // namespace sampleapp
