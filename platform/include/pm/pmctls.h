/* The predefined controls: buttons (#3), statics (#5), entry fields (#6), scroll bars (#8), and the
 * styles of the rarer classes (combination box, spin button, container, slider, value set,
 * notebook). */
#ifndef PM_PMCTLS_H
#define PM_PMCTLS_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* Where a WM_COMMAND, WM_SYSCOMMAND or WM_HELP comes from (low 16 bits of mp2); the high 16 bits
 * are TRUE when the pointer caused it. */
#ifndef CMDSRC_PUSHBUTTON
#define CMDSRC_PUSHBUTTON 1
#endif
#ifndef CMDSRC_OTHER
#define CMDSRC_OTHER 0
#endif

/* ---- Buttons (#3) ---- */
#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE 5L
#define BS_AUTO3STATE 6L
#define BS_USERBUTTON 7L
#define BS_PRIMARYSTYLES 0x000FL
#define BS_TEXT 0x0010L
#define BS_MINIICON 0x0020L
#define BS_BITMAP 0x0040L
#define BS_ICON 0x0080L
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

/* Control data of WM_CREATE (optional): the first check and hilite state, and for BS_ICON and
 * BS_BITMAP the pointer to show instead of one named by the text. */
typedef struct _BTNCDATA {
  USHORT cb;
  USHORT fsCheckState;
  USHORT fsHiliteState;
  LHANDLE hImage;
} BTNCDATA, *PBTNCDATA;

/* BN_PAINT of a BS_USERBUTTON: the owner draws the button into hps (a presentation space of
 * the button's process, valid during the notification). */
typedef struct _USERBUTTON {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsStateOld;
} USERBUTTON, *PUSERBUTTON;

#define BDS_HILITED 0x0100
#define BDS_DISABLED 0x0200
#define BDS_DEFAULT 0x0400

/* BM_CLICK: mp1 TRUE for the release only, FALSE for a press and a release. BM_SETCHECK: mp1 0
 * unchecked, 1 checked, 2 indeterminate; answers the previous state. BM_QUERYCHECKINDEX: the
 * index of the checked radio button of the group (-1 for none). BM_SETHILITE answers the
 * previous hilite state. BM_SETDEFAULT: mp1 TRUE sets BS_DEFAULT, FALSE clears it. */
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

/* Notification codes of WM_CONTROL from buttons (mp2 the button, or the USERBUTTON for
 * BN_PAINT). */
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

/* ---- Statics (#5): the type in the low four bits, DT_ text flags beside it for SS_TEXT ---- */
#define SS_TEXT 0x0001L
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000AL
#define SS_SYSICON 0x000BL
#define SS_AUTOSIZE 0x0040L

/* SM_SETHANDLE: mp1 the pointer an SS_ICON, SS_SYSICON or SS_BITMAP static shows (the caller
 * keeps owning it); answers TRUE. SM_QUERYHANDLE answers the pointer shown. */
#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

/* ---- Entry fields (#6) ---- */
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_AUTOSCROLL 0x00000004L
#define ES_MARGIN 0x00000008L
#define ES_AUTOTAB 0x00000010L
#define ES_READONLY 0x00000020L
#define ES_COMMAND 0x00000040L
#define ES_UNREADABLE 0x00000080L
#define ES_AUTOSIZE 0x00000200L
#define ES_ANY 0x00000000L
#define ES_SBCS 0x00001000L
#define ES_DBCS 0x00002000L
#define ES_MIXED 0x00003000L

/* Control data of WM_CREATE (optional): the text limit and the first selection. */
typedef struct _ENTRYFDATA {
  USHORT cb;
  USHORT cchEditLimit;
  USHORT ichMinSel;
  USHORT ichMaxSel;
} ENTRYFDATA, *PENTRYFDATA;

/* EM_SETSEL: mp1 = MPFROM2SHORT(anchor, cursor); the selection lies between them. EM_QUERYSEL
 * answers MRFROM2SHORT(first selected, first after the selection). EM_QUERYCHANGED answers
 * whether the text changed since it was last asked. EM_SETTEXTLIMIT: mp1 the most characters
 * the user may enter. EM_SETREADONLY and EM_SETINSERTMODE answer the previous state. */
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY 0x014b
#define EM_SETINSERTMODE 0x014c

/* Notification codes of WM_CONTROL from entry fields (mp2 the entry field). The owner answers
 * EN_OVERFLOW with TRUE when it made room (a larger limit), and the entry field tries again. */
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

/* ---- Scroll bars (#8) ---- */
#define SBS_HORZ 0L
#define SBS_VERT 1L
#define SBS_THUMBSIZE 2L
#define SBS_AUTOTRACK 4L
#define SBS_AUTOSIZE 0x2000L

/* Control data of WM_CREATE (optional); cVisible and cTotal size the thumb with SBS_THUMBSIZE. */
typedef struct _SBCDATA {
  USHORT cb;
  USHORT sHilite;
  SHORT posFirst;
  SHORT posLast;
  SHORT posThumb;
  SHORT cVisible;
  SHORT cTotal;
} SBCDATA, *PSBCDATA;

/* SBM_SETSCROLLBAR: mp1 the position, mp2 = MPFROM2SHORT(first, last). SBM_QUERYRANGE answers
 * MRFROM2SHORT(first, last). SBM_SETTHUMBSIZE: mp1 = MPFROM2SHORT(visible, total). */
#define SBM_SETSCROLLBAR 0x01a0
#define SBM_SETPOS 0x01a1
#define SBM_QUERYPOS 0x01a2
#define SBM_QUERYRANGE 0x01a3
#define SBM_SETTHUMBSIZE 0x01a6

/* Commands of WM_VSCROLL and WM_HSCROLL (high 16 bits of mp2; the low 16 bits the position). */
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

/* ---- Styles of the rarer classes ---- */

/* Combination boxes (#2). */
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0004L
#define CBS_COMPATIBLE 0x0008L

/* Spin buttons (#32). */
#define SPBS_ALLCHARACTERS 0x00000000L
#define SPBS_NUMERICONLY 0x00000001L
#define SPBS_READONLY 0x00000002L
#define SPBS_MASTER 0x00000010L
#define SPBS_SERVANT 0x00000000L
#define SPBS_JUSTDEFAULT 0x00000000L
#define SPBS_JUSTRIGHT 0x00000004L
#define SPBS_JUSTLEFT 0x00000008L
#define SPBS_JUSTCENTER 0x0000000CL
#define SPBS_NOBORDER 0x00000020L
#define SPBS_PADWITHZEROS 0x00000080L
#define SPBS_FASTSPIN 0x00000100L

/* Containers (#37). */
#define CCS_EXTENDSEL 0x00000001L
#define CCS_MULTIPLESEL 0x00000002L
#define CCS_SINGLESEL 0x00000004L
#define CCS_AUTOPOSITION 0x00000008L
#define CCS_VERIFYPOINTERS 0x00000010L
#define CCS_READONLY 0x00000020L
#define CCS_MINIRECORDCORE 0x00000040L

/* Sliders (#38). */
#define SLS_HORIZONTAL 0x00000000L
#define SLS_VERTICAL 0x00000001L
#define SLS_CENTER 0x00000000L
#define SLS_BOTTOM 0x00000002L
#define SLS_TOP 0x00000004L
#define SLS_LEFT 0x00000002L
#define SLS_RIGHT 0x00000004L
#define SLS_SNAPTOINCREMENT 0x00000008L
#define SLS_BUTTONSBOTTOM 0x00000010L
#define SLS_BUTTONSTOP 0x00000020L
#define SLS_BUTTONSLEFT 0x00000010L
#define SLS_BUTTONSRIGHT 0x00000020L
#define SLS_OWNERDRAW 0x00000040L
#define SLS_READONLY 0x00000080L
#define SLS_RIBBONSTRIP 0x00000100L
#define SLS_HOMEBOTTOM 0x00000000L
#define SLS_HOMETOP 0x00000200L
#define SLS_HOMELEFT 0x00000000L
#define SLS_HOMERIGHT 0x00000200L
#define SLS_PRIMARYSCALE1 0x00000000L
#define SLS_PRIMARYSCALE2 0x00000400L

/* Value sets (#39). */
#define VS_BITMAP 0x0001L
#define VS_ICON 0x0002L
#define VS_TEXT 0x0004L
#define VS_RGB 0x0008L
#define VS_COLORINDEX 0x0010L
#define VS_BORDER 0x0020L
#define VS_ITEMBORDER 0x0040L
#define VS_SCALEBITMAPS 0x0080L
#define VS_RIGHTTOLEFT 0x0100L
#define VS_OWNERDRAW 0x0200L

/* Notebooks (#40). */
#define BKS_BACKPAGESBR 0x00000001L
#define BKS_BACKPAGESBL 0x00000002L
#define BKS_BACKPAGESTR 0x00000004L
#define BKS_BACKPAGESTL 0x00000008L
#define BKS_MAJORTABRIGHT 0x00000010L
#define BKS_MAJORTABLEFT 0x00000020L
#define BKS_MAJORTABTOP 0x00000040L
#define BKS_MAJORTABBOTTOM 0x00000080L
#define BKS_SQUARETABS 0x00000000L
#define BKS_ROUNDEDTABS 0x00000100L
#define BKS_POLYGONTABS 0x00000200L
#define BKS_SOLIDBIND 0x00000000L
#define BKS_SPIRALBIND 0x00000400L
#define BKS_STATUSTEXTLEFT 0x00000000L
#define BKS_STATUSTEXTRIGHT 0x00001000L
#define BKS_STATUSTEXTCENTER 0x00002000L
#define BKS_TABTEXTLEFT 0x00000000L
#define BKS_TABTEXTRIGHT 0x00004000L
#define BKS_TABTEXTCENTER 0x00008000L

PM_EXTERN_C_END

#endif
