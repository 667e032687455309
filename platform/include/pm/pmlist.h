/* List boxes (#7) and multi-line entry fields (#10): their styles, messages, notifications and the
 * OWNERITEM record; and the messages and notifications of the combination box (#2), which is an
 * entry field over a list box. */
#ifndef PM_PMLIST_H
#define PM_PMLIST_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* ---- List boxes ---- */

#define LS_MULTIPLESEL 0x00000001L
#define LS_OWNERDRAW 0x00000002L
#define LS_NOADJUSTPOS 0x00000004L
#define LS_HORZSCROLL 0x00000008L
#define LS_EXTENDEDSEL 0x00000010L

/* Item indexes are 16-bit (SHORT) in the messages; these stand for no particular item. */
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
/* Where LM_INSERTITEM puts an item. */
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016a
#define LM_SEARCHSTRING 0x016b
#define LM_SETITEMHEIGHT 0x016c
#define LM_QUERYTOPINDEX 0x016d
#define LM_DELETEALL 0x016e
#define LM_INSERTMULTITEMS 0x016f

/* LM_SEARCHSTRING: without LSS_SUBSTRING or LSS_PREFIX the whole text must match. */
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

/* Notification codes of WM_CONTROL from a list box; mp2 is the list box. */
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* What WM_DRAWITEM points to (mp2). The item handle takes the host's pointer width, as the
 * handles of LM_SETITEMHANDLE do. */
typedef struct _OWNERITEM {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;
  LONG idItem;
  ULONG_PTR hItem;
} OWNERITEM, *POWNERITEM;

/* LM_INSERTMULTITEMS: mp1 points to this, mp2 to an array of ulItemCount texts (or is 0 for
 * empty items). */
typedef struct _LBOXINFO {
  LONG lItemIndex;
  ULONG ulItemCount;
  ULONG reserved;
  ULONG reserved2;
} LBOXINFO, *PLBOXINFO;

#define WinDeleteLboxItem(hwndLbox, index) \
  ((LONG)LONGFROMMR(WinSendMsg(hwndLbox, LM_DELETEITEM, MPFROMLONG(index), (MPARAM)0)))
#define WinInsertLboxItem(hwndLbox, index, psz) \
  ((LONG)LONGFROMMR(WinSendMsg(hwndLbox, LM_INSERTITEM, MPFROMLONG(index), MPFROMP(psz))))
#define WinQueryLboxCount(hwndLbox) \
  ((LONG)LONGFROMMR(WinSendMsg(hwndLbox, LM_QUERYITEMCOUNT, (MPARAM)0, (MPARAM)0)))
#define WinQueryLboxItemText(hwndLbox, index, psz, cchMax) \
  ((LONG)LONGFROMMR(                                       \
      WinSendMsg(hwndLbox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, cchMax), MPFROMP(psz))))
#define WinQueryLboxItemTextLength(hwndLbox, index) \
  ((SHORT)SHORT1FROMMR(WinSendMsg(hwndLbox, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), (MPARAM)0)))
#define WinSetLboxItemText(hwndLbox, index, psz) \
  ((BOOL)LONGFROMMR(WinSendMsg(hwndLbox, LM_SETITEMTEXT, MPFROMLONG(index), MPFROMP(psz))))
#define WinQueryLboxSelectedItem(hwndLbox) \
  ((LONG)(SHORT)SHORT1FROMMR(              \
      WinSendMsg(hwndLbox, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), (MPARAM)0)))

/* ---- Multi-line entry fields ---- */

#define MLS_WORDWRAP 0x00000001L
#define MLS_BORDER 0x00000002L
#define MLS_VSCROLL 0x00000004L
#define MLS_HSCROLL 0x00000008L
#define MLS_READONLY 0x00000010L
#define MLS_IGNORETAB 0x00000020L
#define MLS_DISABLEUNDO 0x00000040L

/* Insertion points: offsets into the text, where a line end counts one character. */
typedef LONG IPT;
typedef IPT* PIPT;
typedef LONG PIX;
typedef ULONG LINE;

/* Import and export formats (MLM_FORMAT): CR LF line ends, the text as it is, or CR LF for line
 * ends and CR CR LF where word wrap broke a line. */
#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1
#define MLFIE_WINFMT 2
#define MLFIE_RTF 3

/* The format rectangle (MLM_SETFORMATRECT, MLECTLDATA). */
#define MLFFMTRECT_LIMITHORZ 0x00000001L
#define MLFFMTRECT_LIMITVERT 0x00000002L
#define MLFFMTRECT_MATCHWINDOW 0x00000004L
#define MLFFMTRECT_FORMATRECT 0x00000007L

/* MLM_QUERYSEL. */
#define MLFQS_MINMAXSEL 0
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

/* MLM_SEARCH. */
#define MLFSEARCH_CASESENSITIVE 0x00000001L
#define MLFSEARCH_SELECTMATCH 0x00000002L
#define MLFSEARCH_CHANGEALL 0x00000004L

/* What MLN_OVERFLOW reports (MLEOVERFLOW.afErrInd). */
#define MLFEFR_RESIZE 0x00000001L
#define MLFEFR_TABSTOP 0x00000002L
#define MLFEFR_FONT 0x00000004L
#define MLFEFR_TEXT 0x00000008L
#define MLFEFR_WORDWRAP 0x00000010L
#define MLFETL_TEXTBYTES 0x00000020L

/* Control data of WinCreateWindow (pCtlData). */
typedef struct _MLECTLDATA {
  USHORT cbCtlData;
  USHORT afIEFormat;
  ULONG cchText;
  IPT iptAnchor;
  IPT iptCursor;
  LONG cxFormat;
  LONG cyFormat;
  ULONG afFormatFlags;
} MLECTLDATA, *PMLECTLDATA;

typedef struct _MLEOVERFLOW {
  ULONG afErrInd;
  LONG nBytesOver;
  LONG pixHorzOver;
  LONG pixVertOver;
} MLEOVERFLOW, *PMLEOVERFLOW;

typedef struct _SEARCH {
  USHORT cb;
  PCHAR pchFind;
  PCHAR pchReplace;
  SHORT cchFind;
  SHORT cchReplace;
  IPT iptStart;
  IPT iptStop;
  USHORT cchFound;
} MLE_SEARCHDATA, *PMLE_SEARCHDATA;

#define MLM_SETTEXTLIMIT 0x01b0
#define MLM_QUERYTEXTLIMIT 0x01b1
#define MLM_SETFORMATRECT 0x01b2
#define MLM_QUERYFORMATRECT 0x01b3
#define MLM_SETWRAP 0x01b4
#define MLM_QUERYWRAP 0x01b5
#define MLM_SETTABSTOP 0x01b6
#define MLM_QUERYTABSTOP 0x01b7
#define MLM_SETREADONLY 0x01b8
#define MLM_QUERYREADONLY 0x01b9
#define MLM_QUERYCHANGED 0x01ba
#define MLM_SETCHANGED 0x01bb
#define MLM_QUERYLINECOUNT 0x01bc
#define MLM_CHARFROMLINE 0x01bd
#define MLM_LINEFROMCHAR 0x01be
#define MLM_QUERYLINELENGTH 0x01bf
#define MLM_QUERYTEXTLENGTH 0x01c0
#define MLM_FORMAT 0x01c1
#define MLM_SETIMPORTEXPORT 0x01c2
#define MLM_IMPORT 0x01c3
#define MLM_EXPORT 0x01c4
#define MLM_DELETE 0x01c6
#define MLM_QUERYFORMATLINELENGTH 0x01c7
#define MLM_QUERYFORMATTEXTLENGTH 0x01c8
#define MLM_INSERT 0x01c9
#define MLM_SETSEL 0x01ca
#define MLM_QUERYSEL 0x01cb
#define MLM_QUERYSELTEXT 0x01cc
#define MLM_QUERYUNDO 0x01cd
#define MLM_UNDO 0x01ce
#define MLM_RESETUNDO 0x01cf
#define MLM_QUERYFONT 0x01d0
#define MLM_SETFONT 0x01d1
#define MLM_SETTEXTCOLOR 0x01d2
#define MLM_QUERYTEXTCOLOR 0x01d3
#define MLM_SETBACKCOLOR 0x01d4
#define MLM_QUERYBACKCOLOR 0x01d5
#define MLM_QUERYFIRSTCHAR 0x01d6
#define MLM_SETFIRSTCHAR 0x01d7
#define MLM_CUT 0x01d8
#define MLM_COPY 0x01d9
#define MLM_PASTE 0x01da
#define MLM_CLEAR 0x01db
#define MLM_ENABLEREFRESH 0x01dc
#define MLM_DISABLEREFRESH 0x01dd
#define MLM_SEARCH 0x01de
#define MLM_QUERYIMPORTEXPORT 0x01df

/* Notification codes of WM_CONTROL from a multi-line entry field. */
#define MLN_OVERFLOW 0x0001
#define MLN_PIXHORZOVERFLOW 0x0002
#define MLN_PIXVERTOVERFLOW 0x0003
#define MLN_TEXTOVERFLOW 0x0004
#define MLN_VSCROLL 0x0005
#define MLN_HSCROLL 0x0006
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009
#define MLN_MARGIN 0x000a
#define MLN_SEARCHPAUSE 0x000b
#define MLN_MEMERROR 0x000c
#define MLN_UNDOOVERFLOW 0x000d
#define MLN_CLPBDFAIL 0x000f

/* ---- Combination boxes ---- */

#ifndef CBM_SHOWLIST
#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172
#endif

#ifndef CBN_EFCHANGE
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7
#endif

PM_EXTERN_C_END

#endif
