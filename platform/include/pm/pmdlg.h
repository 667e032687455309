/* The dialog manager and message boxes: WinLoadDlg, WinDlgBox, WinCreateDlg, WinProcessDlg,
 * WinDismissDlg, WinDefDlgProc, the dialog item calls, DID_, DLGC_ and EDI_ values,
 * WinMessageBox and WinMessageBox2 with the MB_ and MBID_ values. */
#ifndef PM_PMDLG_H
#define PM_PMDLG_H

#include <pm/pmres.h>
#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* Standard dialog item ids and results. */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

/* What a control answers to WM_QUERYDLGCODE, so that the dialog manager knows how to move the
 * focus and which keys to leave to it. */
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

/* Where WM_COMMAND came from: the low word of its second parameter. The frame and control
 * headers name the first ones too. */
#ifndef CMDSRC_OTHER
#define CMDSRC_OTHER 0
#endif
#ifndef CMDSRC_PUSHBUTTON
#define CMDSRC_PUSHBUTTON 1
#endif
#ifndef CMDSRC_MENU
#define CMDSRC_MENU 2
#endif
#ifndef CMDSRC_ACCELERATOR
#define CMDSRC_ACCELERATOR 3
#endif
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_PRINTDLG 6
#define CMDSRC_COLORDLG 7

/* ---- Dialogs ---- */

/* A dialog template is the EMUDLGTEMPLATE of <pm/pmres.h>; templates are constant data. */
typedef EMUDLGTEMPLATE DLGTEMPLATE;
typedef const DLGTEMPLATE* PDLGTEMPLATE;

/* Loads dialog template idDlg of module hmod (0: the calling program) and creates the dialog:
 * the frame with its items, subclassed by pfnDlgProc (NULL: WinDefDlgProc alone), which then
 * receives WM_INITDLG with mp2 = pCreateParams. The dialog shows at once only when its template
 * has WS_VISIBLE; WinProcessDlg shows it otherwise. */
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                           PVOID pCreateParams);
/* The modal loop: shows and activates the dialog, disables its owner (and the owner's top-level
 * window) until the dialog is dismissed, and answers the result given to WinDismissDlg. */
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
/* WinLoadDlg, WinProcessDlg and WinDestroyWindow in one; DID_ERROR when it cannot be loaded. */
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
/* Hides the dialog and ends its modal loop with usResult. */
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Dialog units to pels (fCalcWindowCoords TRUE) or back, with the dialog's font. */
BOOL APIENTRY WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

/* ---- Dialog items ---- */
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
LONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);

/* WinEnumDlgItem: the items in the order of the dialog's children, front to back. Tab items
 * have WS_TABSTOP; a group runs from an item with WS_GROUP to the item before the next one.
 * Hidden and disabled items are passed over. */
#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

/* Replaces %0 to %9 in pszSrc by the strings the window answers to WM_SUBSTITUTESTRING (mp1 the
 * digit); %% stands for %. Answers the length of the result written to pszDst. */
LONG APIENTRY WinSubstituteStrings(HWND hwnd, PCSZ pszSrc, LONG cchDstMax, PSZ pszDst);

/* ---- Message boxes ---- */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008

#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_CUAWARNING 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_CUACRITICAL 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_CUAWARNING
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_CUACRITICAL
#define MB_ERROR MB_CRITICAL
#define MB_CUSTOMICON 0x0080

#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200

#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xffff

/* The message box is a dialog frame whose text is the caption ("Error" when pszCaption is
 * NULL); its push buttons carry their MBID_ values as window ids, so that a script can find
 * and press them. It runs its own modal loop on the calling thread. */
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                             ULONG idWindow, ULONG flStyle);

/* WinMessageBox2: buttons of the caller's choice. */
#define MAX_MBDTEXT 70
typedef struct _MB2D {
  CHAR achText[MAX_MBDTEXT + 1]; /* the button's text, with ~ before its mnemonic */
  ULONG idButton;                /* its window id and the box's answer when it is pressed */
  LONG flStyle;                  /* BS_DEFAULT makes it the default button */
} MB2D, *PMB2D;

typedef struct _MB2INFO {
  ULONG cb;        /* sizeof(MB2INFO) + (cButtons - 1) * sizeof(MB2D) */
  HPOINTER hIcon;  /* with MB_CUSTOMICON in flStyle */
  ULONG cButtons;  /* 1 to 24 */
  ULONG flStyle;   /* MB_ icon, modality and movement flags */
  HWND hwndNotify; /* receives WM_HELP from buttons with BS_HELP */
  MB2D mb2d[1];
} MB2INFO, *PMB2INFO;

ULONG APIENTRY WinMessageBox2(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                              ULONG idWindow, PMB2INFO pmb2info);

PM_EXTERN_C_END

#endif
