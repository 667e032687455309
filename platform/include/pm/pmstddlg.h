/* The standard file dialog: WinFileDlg with the FILEDLG record, WinDefFileDlgProc for custom
 * dialog procedures, WinFreeFileDlgList, and the FDS_, FDM_ and DID_ values of the dialog. */
#ifndef PM_PMSTDDLG_H
#define PM_PMSTDDLG_H

#include <pm/pmdlg.h>

PM_EXTERN_C_BEGIN

/* A table of string pointers: (*papsz)[i] is the i-th string. */
typedef PSZ APSZ[1];
typedef APSZ* PAPSZ;

/* FILEDLG.fl */
#define FDS_CENTER 0x00000001L          /* centred over the owner (else the desktop) */
#define FDS_CUSTOM 0x00000002L          /* template usDlgId of module hMod */
#define FDS_FILTERUNION 0x00000004L     /* a file shows when its name or its type matches */
#define FDS_HELPBUTTON 0x00000008L      /* a Help push button (DID_HELP_PB) */
#define FDS_APPLYBUTTON 0x00000010L     /* Apply (DID_APPLY_PB): OK that keeps the dialog open */
#define FDS_PRELOAD_VOLINFO 0x00000020L /* accepted; volumes are always read when shown */
#define FDS_MODELESS 0x00000040L        /* refused: FDS_ERR_INVALID_DIALOG */
#define FDS_INCLUDE_EAS 0x00000080L     /* accepted; the host keeps no extended attributes */
#define FDS_OPEN_DIALOG 0x00000100L     /* the name chosen must exist */
#define FDS_SAVEAS_DIALOG 0x00000200L   /* a new name is accepted */
#define FDS_MULTIPLESEL 0x00000400L     /* several files may be chosen (papszFQFilename) */
#define FDS_ENABLEFILELB 0x00000800L    /* the file list of a Save As dialog takes input */

/* FILEDLG.lSRC: why WinFileDlg could not run or what went wrong. */
#define FDS_SUCCESSFUL 0
#define FDS_ERR_DEALLOCATE_MEMORY 1
#define FDS_ERR_FILTER_TRUNC 2
#define FDS_ERR_INVALID_DIALOG 3
#define FDS_ERR_INVALID_DRIVE 4
#define FDS_ERR_INVALID_FILTER 5
#define FDS_ERR_INVALID_PATHFILE 6
#define FDS_ERR_OUT_OF_MEMORY 7
#define FDS_ERR_PATH_TOO_LONG 8
#define FDS_ERR_TOO_MANY_FILE_TYPES 9
#define FDS_ERR_INVALID_VERSION 10
#define FDS_ERR_INVALID_CUSTOM_HANDLE 11
#define FDS_ERR_DIALOG_LOAD_ERROR 12
#define FDS_ERR_DRIVE_ERROR 13

/* The items of the dialog; a custom template (FDS_CUSTOM) uses the same ids. */
#define DID_FILE_DIALOG 256
#define DID_FILENAME_TXT 257
#define DID_FILENAME_ED 258
#define DID_DRIVE_TXT 259
#define DID_DRIVE_CB 260
#define DID_FILTER_TXT 261
#define DID_FILTER_CB 262
#define DID_DIRECTORY_TXT 263
#define DID_DIRECTORY_LB 264
#define DID_FILES_TXT 265
#define DID_FILES_LB 266
#define DID_HELP_PB 267
#define DID_APPLY_PB 268
#define DID_OK_PB DID_OK
#define DID_CANCEL_PB DID_CANCEL

/* What the dialog asks its procedure (pfnDlgProc); WinDefFileDlgProc gives the default answers.
 * FDM_FILTER: mp1 a file name, mp2 the type selected ("" for all files); TRUE shows the file.
 * FDM_VALIDATE: mp1 the fully qualified name about to be returned, mp2 MPFROM2SHORT(the item it
 *   came from: DID_FILENAME_ED or DID_FILES_LB, 0); TRUE accepts it, FALSE keeps the dialog.
 * FDM_ERROR: mp1 MPFROMSHORT(an FDS_ERR_ code), before the dialog tells the user; 0 shows the
 *   message box, any other answer stands for the box's answer and no box is shown. */
#define FDM_FILTER (WM_USER + 40)
#define FDM_VALIDATE (WM_USER + 41)
#define FDM_ERROR (WM_USER + 42)

/* The record of a file dialog, in PM's field order. Pointers take the host's width, so the
 * record is larger than OS/2's 328 bytes: set cbSize with sizeof(FILEDLG). */
typedef struct _FILEDLG {
  ULONG cbSize;                /* sizeof(FILEDLG) */
  ULONG fl;                    /* FDS_ flags */
  ULONG ulUser;                /* the caller's own */
  LONG lReturn;                /* out: DID_OK, DID_CANCEL, or the id of a custom command */
  LONG lSRC;                   /* out: FDS_SUCCESSFUL or an FDS_ERR_ code */
  PSZ pszTitle;                /* NULL: "Open" or "Save As" */
  PSZ pszOKButton;             /* NULL: "OK" */
  PFNWP pfnDlgProc;            /* NULL: WinDefFileDlgProc alone */
  PSZ pszIType;                /* the type selected first, one of papszITypeList */
  PAPSZ papszITypeList;        /* NULL-terminated table of .TYPE names, or NULL */
  PSZ pszIDrive;               /* the drive to start on ("D:"), or NULL */
  PAPSZ papszIDriveList;       /* NULL-terminated table of the drives to offer, or NULL for all */
  HMODULE hMod;                /* with FDS_CUSTOM: the module of the template */
  CHAR szFullFile[CCHMAXPATH]; /* in: the name or pattern to start with; out: the name chosen */
  PAPSZ papszFQFilename;       /* out with FDS_MULTIPLESEL: the names chosen (WinFreeFileDlgList) */
  ULONG ulFQFCount;            /* out: how many names were chosen */
  USHORT usDlgId;              /* with FDS_CUSTOM: the template's id */
  SHORT x;                     /* where the dialog goes in its parent without FDS_CENTER */
  SHORT y;
  SHORT sEAType; /* out: the index of the type selected in papszITypeList, -1 for all */
} FILEDLG, *PFILEDLG;

/* Runs the file dialog modally on the calling thread. The dialog's window keeps pfild in
 * QWL_USER, and its procedure receives WM_INITDLG with mp2 = pfild. Answers TRUE when the dialog
 * ran (lReturn says how it ended), 0 when it could not, with the PM error set and lSRC telling
 * why when the record is readable. */
HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
MRESULT APIENTRY WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Frees a papszFQFilename table that WinFileDlg made; NULL is accepted. FALSE, with
 * PMERR_INVALID_PARAMETERS, for anything else. */
BOOL APIENTRY WinFreeFileDlgList(PAPSZ papszFQFilename);

PM_EXTERN_C_END

#endif
