/* The frame window (#1) and its frame controls: the title bar (#9), the system menu, the min/max
 * buttons, the sizing border; WinCreateStdWindow and the FCF_, FS_, FID_ and SC_ values. */
#ifndef PM_PMFRAME_H
#define PM_PMFRAME_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* ---- Frame creation flags ---- */
#define FCF_TITLEBAR 0x00000001L
#define FCF_SYSMENU 0x00000002L
#define FCF_MENU 0x00000004L
#define FCF_SIZEBORDER 0x00000008L
#define FCF_MINBUTTON 0x00000010L
#define FCF_MAXBUTTON 0x00000020L
#define FCF_MINMAX 0x00000030L
#define FCF_VERTSCROLL 0x00000040L
#define FCF_HORZSCROLL 0x00000080L
#define FCF_DLGBORDER 0x00000100L
#define FCF_BORDER 0x00000200L
#define FCF_SHELLPOSITION 0x00000400L
#define FCF_TASKLIST 0x00000800L
#define FCF_NOBYTEALIGN 0x00001000L
#define FCF_NOMOVEWITHOWNER 0x00002000L
#define FCF_ICON 0x00004000L
#define FCF_ACCELTABLE 0x00008000L
#define FCF_SYSMODAL 0x00010000L
#define FCF_SCREENALIGN 0x00020000L
#define FCF_MOUSEALIGN 0x00040000L
#define FCF_HIDEBUTTON 0x01000000L
#define FCF_HIDEMAX 0x01000020L
#define FCF_AUTOICON 0x40000000L
#define FCF_DBE_APPSTAT 0x80000000L
#define FCF_STANDARD 0x0000CC3FL

/* ---- Frame styles ---- */
#define FS_ICON 0x00000001L
#define FS_ACCELTABLE 0x00000002L
#define FS_SHELLPOSITION 0x00000004L
#define FS_TASKLIST 0x00000008L
#define FS_NOBYTEALIGN 0x00000010L
#define FS_NOMOVEWITHOWNER 0x00000020L
#define FS_SYSMODAL 0x00000040L
#define FS_DLGBORDER 0x00000080L
#define FS_BORDER 0x00000100L
#define FS_SCREENALIGN 0x00000200L
#define FS_MOUSEALIGN 0x00000400L
#define FS_SIZEBORDER 0x00000800L
#define FS_AUTOICON 0x00001000L
#define FS_DBE_APPSTAT 0x00008000L
#define FS_STANDARD 0x0000000FL

/* ---- Frame flags (the QWS_FLAGS word) ---- */
#define FF_FLASHWINDOW 0x0001
#define FF_ACTIVE 0x0002
#define FF_FLASHHILITE 0x0004
#define FF_OWNERHIDDEN 0x0008
#define FF_DLGDISMISSED 0x0010
#define FF_OWNERDISABLED 0x0020
#define FF_SELECTED 0x0040
#define FF_NOACTIVATESWP 0x0080
#define FF_DIALOGBOX 0x0100

/* ---- Frame control ids ---- */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* ---- System commands (WM_SYSCOMMAND: mp1 = command, mp2 = (CMDSRC_ source, pointer flag)) */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_NEXTFRAME 0x8009
#define SC_NEXTWINDOW 0x8010
#define SC_TASKMANAGER 0x8011
#define SC_HELPKEYS 0x8012
#define SC_HELPINDEX 0x8013
#define SC_HELPEXTENDED 0x8014
#define SC_SWITCHPANELIDS 0x8015
#define SC_HIDE 0x802a

#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

/* ---- Title bar messages ---- */
#define TBM_SETHILITE 0x01e3 /* mp1 = TRUE to show the title active */
#define TBM_QUERYHILITE 0x01e4

/* ---- WM_QUERYFRAMEINFO answers ---- */
#define FI_FRAME 0x00000001L
#define FI_OWNERHIDE 0x00000002L
#define FI_ACTIVATEOK 0x00000004L
#define FI_NOMOVEWITHOWNER 0x00000008L

/* ---- Creation data of a frame made with WinCreateWindow(WC_FRAME): which frame controls to
 * make, and where the resources of FCF_MENU and FCF_ICON come from. Nothing is loaded when
 * idResources is 0. Module handles of this system do not fit hmodResources, so only the
 * program's own resources (hmodResources 0) can be named here; WinCreateStdWindow takes any
 * module. */
typedef struct _FRAMECDATA {
  USHORT cb; /* sizeof(FRAMECDATA) */
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

/* Makes a frame, its frame controls and (with a client class) its client window FID_CLIENT.
 * FCF_MENU loads menu idResources of hmod as the action bar and FCF_ICON pointer idResources
 * as the icon; the frame is not made when they do not exist. FCF_ACCELTABLE is accepted and
 * has no effect: there are no accelerator tables. */
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                 PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                 HMODULE hmod, ULONG idResources, PHWND phwndClient);
/* Makes the frame controls that pfcdata asks for and that the frame does not have yet. */
BOOL APIENTRY WinCreateFrameControls(HWND hwndFrame, PFRAMECDATA pfcdata, PCSZ pszTitle);
/* fClient TRUE: prcl is the frame's rectangle and becomes its client's; FALSE: the other way.
 * Rectangles are in the coordinates of the frame's parent. */
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

/* ---- Tracking a rectangle with the mouse or the keyboard ---- */
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200

typedef struct _TRACKINFO {
  LONG cxBorder; /* width and height of the tracking rectangle's edge */
  LONG cyBorder;
  LONG cxGrid; /* with TF_GRID the rectangle snaps to this grid */
  LONG cyGrid;
  LONG cxKeyboard; /* the step of one arrow key */
  LONG cyKeyboard;
  RECTL rclTrack;    /* where tracking starts; where it ended */
  RECTL rclBoundary; /* the rectangle stays in it with TF_ALLINBOUNDARY or TF_PARTINBOUNDARY */
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs; /* TF_ */
} TRACKINFO, *PTRACKINFO;

/* Lets the user move (TF_MOVE) or size (the TF_ edges) a rectangle given in the coordinates of
 * hwnd, drawn as an inverted outline over the screen (hps is not used). Tracking started with
 * mouse button 1 down ends when it goes up; otherwise Enter or a click ends it, and arrows move
 * the rectangle (for sizing, the first arrow picks the edge). TRUE when it ended, FALSE when it
 * was cancelled with Esc. */
BOOL APIENTRY WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);

PM_EXTERN_C_END

#endif
