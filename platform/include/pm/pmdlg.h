/* The dialog manager and message boxes: WinLoadDlg, WinDlgBox, WinProcessDlg, WinDismissDlg,
 * WinDefDlgProc, the dialog item calls, DID_ and DLGC_ values, WinMessageBox and the MB_ and MBID_
 * values. */
#ifndef PM_PMDLG_H
#define PM_PMDLG_H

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

PM_EXTERN_C_END

#endif
