/* The help manager: help instances, the help tables that map windows and controls to help
 * panels, the HM_ messages an application sends to its instance and the notifications the
 * instance sends back, and the HMERR_ codes of both. Help panels come from help libraries that
 * pmipfc compiles from help source at build time. */
#ifndef PM_PMHELP_H
#define PM_PMHELP_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* A help subtable is an array of USHORT: the number of USHORTs in each entry (2 or more), then
 * the entries (control or menu item id, help panel id, and any values of the application's own),
 * ended by a 0 in place of an id. */
typedef USHORT HELPSUBTABLE;
typedef HELPSUBTABLE* PHELPSUBTABLE;

/* One entry per frame or dialog window id, ended by an entry whose idAppWindow is 0. */
typedef struct _HELPTABLE {
  USHORT idAppWindow;
  PHELPSUBTABLE phstHelpSubTable; /* NULL: every control gets the extended help panel */
  USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;

/* The help table of a HELPINIT is a HELPTABLE pointer or, in its place, a resource id of
 * hmodHelpTableModule: 0xFFFF0000 | id. cb is sizeof(HELPINIT). */
typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;     /* CMIC_HIDE_PANEL_ID or CMIC_SHOW_PANEL_ID */
  PSZ pszHelpLibraryName; /* one or more file names separated by blanks */
} HELPINIT, *PHELPINIT;

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
/* Ties the instance to an application frame or dialog and the windows it owns; a
 * hwndHelpInstance of NULLHANDLE unties whatever instance the window had. */
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
/* The instance tied to the window or to the nearest window above it: its parents, then the
 * owners of its top-level window. */
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);
BOOL APIENTRY WinLoadHelpTable(HWND hwndHelpInstance, ULONG idHelpTable, HMODULE Module);
BOOL APIENTRY WinCreateHelpTable(HWND hwndHelpInstance, PHELPTABLE phtHelpTable);

/* ---- Messages to the help instance ----
 * Each answers 0 when it succeeded and an HMERR_ code otherwise, except HM_DISMISS_WINDOW and
 * HM_SET_ACTIVE_WINDOW (TRUE or FALSE) and HM_QUERY (the value asked for). */
#define HM_MSG_BASE 0x0220
#define HM_DISMISS_WINDOW 0x0221
/* mp1: the panel's resource id (0: the help for help panel) or its name; mp2: HM_RESOURCEID
 * or HM_PANELNAME. */
#define HM_DISPLAY_HELP 0x0222
#define HM_EXT_HELP 0x0223
#define HM_GENERAL_HELP HM_EXT_HELP
/* mp1: the window that help requests are taken to come from (NULLHANDLE: the active window
 * again); mp2: the window that the help window is placed beside. */
#define HM_SET_ACTIVE_WINDOW 0x0224
/* mp1: MPFROMSHORT(id of the help table resource); mp2: MPFROMLONG(its module). */
#define HM_LOAD_HELP_TABLE 0x0225
/* mp1: a PHELPTABLE. */
#define HM_CREATE_HELP_TABLE 0x0226
#define HM_SET_HELP_WINDOW_TITLE 0x0227
/* mp1: CMIC_HIDE_PANEL_ID, CMIC_SHOW_PANEL_ID or CMIC_TOGGLE_PANEL_ID. */
#define HM_SET_SHOW_PANEL_ID 0x0228
/* mp1: MPFROMSHORT(the panel shown in place of the help for help panel). */
#define HM_REPLACE_HELP_FOR_HELP 0x0229
#define HM_REPLACE_USING_HELP HM_REPLACE_HELP_FOR_HELP
#define HM_HELP_INDEX 0x022a
#define HM_HELP_CONTENTS 0x022b
#define HM_KEYS_HELP 0x022c
#define HM_SET_HELP_LIBRARY_NAME 0x022d
/* mp1: MPFROM2SHORT(selection, HMQW_ value). */
#define HM_QUERY 0x023c

/* ---- Notifications from the help manager to the application window ---- */
/* mp1: the HMERR_ code. */
#define HM_ERROR 0x022e
/* mp1: MPFROMSHORT(HLPM_ context); mp2: MPFROM2SHORT(topic id, subtopic id). TRUE: the
 * application dealt with it; FALSE: the extended help panel is shown. */
#define HM_HELPSUBITEM_NOT_FOUND 0x022f
/* The answer is the resource id of the keys help panel. */
#define HM_QUERY_KEYS_HELP 0x0230
#define HM_TUTORIAL 0x0231
#define HM_EXT_HELP_UNDEFINED 0x0232
#define HM_ACTIONBAR_COMMAND 0x0233
#define HM_INFORM 0x0234

#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

/* What HM_QUERY can name: the help window, its index and contents views, the instance, and the
 * view that shows the current panel. */
#define HMQW_COVERPAGE 0x0001
#define HMQW_INDEX 0x0002
#define HMQW_TOC 0x0003
#define HMQW_SEARCH 0x0004
#define HMQW_VIEWPAGES 0x0005
#define HMQW_LIBRARY 0x0006
#define HMQW_VIEWPORT 0x0007
#define HMQW_OBJCOM_WINDOW 0x0008
#define HMQW_INSTANCE 0x0009
#define HMQW_ACTIVEVIEWPORT 0x000a

/* ---- Error codes (HELPINIT's ulReturnCode, HM_ERROR, the answers of HM_ messages) ---- */
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001UL
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002UL
#define HMERR_INVALID_ASSOC_HELP_INST 0x00001003UL
#define HMERR_INVALID_DESTROY_HELP_INST 0x00001004UL
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005UL
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006UL
#define HMERR_INVALID_QUERY_APP_WND 0x00001007UL
#define HMERR_HELP_INST_CALLED_INVALID 0x00001008UL
#define HMERR_HELPTABLE_UNDEFINE 0x00001009UL
#define HMERR_HELP_INSTANCE_UNDEFINE 0x0000100aUL
#define HMERR_HELPITEM_NOT_FOUND 0x0000100bUL
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x0000100cUL
#define HMERR_HELPSUBITEM_NOT_FOUND 0x0000100dUL
#define HMERR_INDEX_NOT_FOUND 0x00002001UL
#define HMERR_CONTENT_NOT_FOUND 0x00002002UL
#define HMERR_OPEN_LIB_FILE 0x00002003UL
#define HMERR_READ_LIB_FILE 0x00002004UL
#define HMERR_CLOSE_LIB_FILE 0x00002005UL
#define HMERR_INVALID_LIB_FILE 0x00002006UL
#define HMERR_NO_MEMORY 0x00002007UL
#define HMERR_ALLOCATE_SEGMENT 0x00002008UL
#define HMERR_FREE_MEMORY 0x00002009UL
#define HMERR_PANEL_NOT_FOUND 0x00002010UL
#define HMERR_DATABASE_NOT_OPEN 0x00002011UL
#define HMERR_LOAD_DLL 0x00002013UL

PM_EXTERN_C_END

#endif
