/* The window manager of the emulated environment (PMWIN): anchor blocks, message queues,
 * windows, classes, window words, messages and timers. Types first; calls and constants of the
 * other PMWIN areas (input, hooks, clipboard, controls, dialogs) follow in their own headers. */
#ifndef PM_PMWIN_H
#define PM_PMWIN_H

#include <pm/pmtypes.h>

/* These declarations form the C interface between a program and the window manager. A program gets
   an anchor block from WinInitialize, makes a message queue with it, registers a class that names
   its PFNWP, and creates windows of that class. WinGetMsg then fills a QMSG, and WinDispatchMsg
   hands its hwnd, msg, mp1 and mp2 to the window's procedure, whose MRESULT comes back to the
   caller. Handles are 32-bit numbers while message parameters are as wide as a pointer, so values
   go in and out of messages through the FROM macros. Teardown runs in reverse: windows, then the
   queue, then the anchor block. */
PM_EXTERN_C_BEGIN

typedef LHANDLE HAB;
/* All these handle types are the same 32-bit integer to the compiler, so passing an HMQ where an
   HWND is expected compiles without a warning. */
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPOINTER;
typedef LHANDLE HPS;
typedef LHANDLE HENUM;
typedef LHANDLE HATOMTBL;
typedef ULONG ATOM;
typedef ULONG ERRORID;
typedef HAB *PHAB;
typedef HWND *PHWND;
typedef CHAR *PCH;

/* One slot carries either a pointer or a packed number, and nothing in it records which. Sender
   and receiver must agree by message number and use the matching pair of macros. */
typedef void *MPARAM;
typedef MPARAM *PMPARAM;
typedef void *MRESULT;
typedef MRESULT *PMRESULT;

/* EXPENTRY expands to nothing here, so a window procedure is an ordinary C function with the
   default calling convention. */
typedef MRESULT(EXPENTRY *PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* These small values share the number space of real window handles, so no real window may be given
   one of them. HWND_TOP and HWND_BOTTOM stand for places in the z-order and are passed as
   hwndInsertBehind. */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)

/* Message parameters: building and taking apart. */
#define MPVOID ((MPARAM)0L)
#define MPFROMP(p) ((MPARAM)((ULONG_PTR)(p)))
/* The cast to HWND comes first so that the value is 32 bits wide before it is widened to pointer
   size with zeros on top. */
#define MPFROMHWND(hwnd) ((MPARAM)(ULONG_PTR)(HWND)(hwnd))
/* A negative char is sign-extended to 16 bits: where char is signed, byte 0xE4 is -28 and is
   stored as 0xFFE4. CHAR1FROMMP gives back 0xE4, but SHORT1FROMMP gives 0xFFE4. */
#define MPFROMCHAR(ch) ((MPARAM)(ULONG_PTR)(USHORT)(ch))
/* The sign does not spread past 16 bits: -1 is stored as 0x0000FFFF. */
#define MPFROMSHORT(s) ((MPARAM)(ULONG_PTR)(USHORT)(SHORT)(s))
/* The first argument lands in the low half: MPFROM2SHORT(0x0012, 1) gives 0x00010012, which
   SHORT1FROMMP reads as 0x0012 and SHORT2FROMMP as 1. */
#define MPFROM2SHORT(s1, s2) ((MPARAM)(ULONG_PTR)MAKEULONG(s1, s2))
/* The short takes the low 16 bits, uch1 bits 16 to 23 and uch2 bits 24 to 31. With 0x1234, 0x56
   and 0x78 the result is 0x78561234, so CHAR3FROMMP gives 0x56 and CHAR4FROMMP gives 0x78. */
#define MPFROMSH2CH(s, uch1, uch2) ((MPARAM)(ULONG_PTR)MAKEULONG(s, MAKEUSHORT(uch1, uch2)))
/* Keeps 32 bits. On a 64-bit host -1 becomes 0x00000000FFFFFFFF, and a pointer sent this way would
   lose its upper half; use MPFROMP for pointers. */
#define MPFROMLONG(l) ((MPARAM)(ULONG_PTR)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG_PTR)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG_PTR)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((ULONG_PTR)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((ULONG_PTR)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((ULONG_PTR)(mp) >> 24))
/* The result is unsigned, so a short sent as -1 reads as 65535. Cast it to SHORT before comparing
   it with a negative value. */
#define SHORT1FROMMP(mp) ((USHORT)(ULONG_PTR)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG_PTR)(mp) >> 16))
/* Despite the name this yields a ULONG. Assign or cast it to LONG when the sender packed a signed
   number, since a test for less than zero on the macro itself is false for any value. */
#define LONGFROMMP(mp) ((ULONG)(ULONG_PTR)(mp))

#define MRFROMP(p) ((MRESULT)(PVOID)(p))
/* A result of -1, such as MIT_NONE, is stored as 0xFFFF. A caller that compares SHORT1FROMMR of it
   with -1 gets no match until it casts to SHORT. */
#define MRFROMSHORT(s) ((MRESULT)(ULONG_PTR)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(ULONG_PTR)MAKEULONG(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(ULONG_PTR)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((ULONG_PTR)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG_PTR)(mr) >> 16))
/* Drops everything above 32 bits, so a pointer result must be read with PVOIDFROMMR instead. */
#define LONGFROMMR(mr) ((ULONG)(ULONG_PTR)(mr))


/* The queue message. OS/2 lays it out in 32 bytes; here the parameters take the host's
 * pointer width and the order of the fields is OS/2's. */
typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  /* On a 64-bit host mp1 starts at offset 8 and the record takes 40 bytes (4+4+8+8+4+8+4). With
     32-bit pointers the same fields add up to 32. */
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

/* Predefined window classes: pseudo-pointers whose high 16 bits (of 32) are all ones and whose
 * low 16 bits are the class number; their class names are "#1", "#2", ... */
#define WC_FRAME ((PSZ)(ULONG_PTR)0xffff0001UL)
/* These constants must not be dereferenced or given to string functions. Code that accepts a class
   name has to check for the 0xffff pattern first. The ULONG_PTR step makes the number
   pointer-wide, with zeros above bit 31 on a 64-bit host. */
#define WC_COMBOBOX ((PSZ)(ULONG_PTR)0xffff0002UL)
#define WC_BUTTON ((PSZ)(ULONG_PTR)0xffff0003UL)
#define WC_MENU ((PSZ)(ULONG_PTR)0xffff0004UL)
#define WC_STATIC ((PSZ)(ULONG_PTR)0xffff0005UL)
#define WC_ENTRYFIELD ((PSZ)(ULONG_PTR)0xffff0006UL)
#define WC_LISTBOX ((PSZ)(ULONG_PTR)0xffff0007UL)
#define WC_SCROLLBAR ((PSZ)(ULONG_PTR)0xffff0008UL)
#define WC_TITLEBAR ((PSZ)(ULONG_PTR)0xffff0009UL)
#define WC_MLE ((PSZ)(ULONG_PTR)0xffff000AUL)
/* Class numbers are written in hexadecimal and have gaps: WC_MLE is 10, this one is 16, and
   WC_SPINBUTTON is 32. Do not loop over them as a dense range. */
#define WC_APPSTAT ((PSZ)(ULONG_PTR)0xffff0010UL)
#define WC_KBDSTAT ((PSZ)(ULONG_PTR)0xffff0011UL)
#define WC_PECIC ((PSZ)(ULONG_PTR)0xffff0012UL)
#define WC_DBE_KKPOPUP ((PSZ)(ULONG_PTR)0xffff0013UL)
#define WC_SPINBUTTON ((PSZ)(ULONG_PTR)0xffff0020UL)
#define WC_CONTAINER ((PSZ)(ULONG_PTR)0xffff0025UL)
#define WC_SLIDER ((PSZ)(ULONG_PTR)0xffff0026UL)
#define WC_VALUESET ((PSZ)(ULONG_PTR)0xffff0027UL)
#define WC_NOTEBOOK ((PSZ)(ULONG_PTR)0xffff0028UL)

/* ---- Anchor blocks, errors, system values ---- */
#include <pm/pmwinerr.h>

/* The block reaches its strings and data by byte offsets from its own start, not by pointers.
   WinGetErrorInfo hands it out, and the caller gives it back with WinFreeErrorInfo. */
typedef struct _ERRINFO {
  ULONG cbFixedErrInfo;
  ERRORID idError;
  ULONG cDetailLevel;
  ULONG offaoffszMsg;
  ULONG offBinaryData;
} ERRINFO, *PERRINFO;

HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);
ERRORID APIENTRY WinGetLastError(HAB hab);
PERRINFO APIENTRY WinGetErrorInfo(HAB hab);
BOOL APIENTRY WinFreeErrorInfo(PERRINFO perrinfo);
ULONG APIENTRY WinGetCurrentTime(HAB hab);

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_NUMBEREDLISTS 12
#define SV_WARNINGFREQ 13
#define SV_NOTEFREQ 14
#define SV_ERRORFREQ 15
#define SV_WARNINGDURATION 16
#define SV_NOTEDURATION 17
#define SV_ERRORDURATION 18
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_DEBUG 42
#define SV_CMOUSEBUTTONS 43
/* Same index as SV_CMOUSEBUTTONS. A switch with both names as cases does not compile; the
   BYTEALIGN and ALIGN pairs at 49 and 50 behave alike. */
#define SV_CPOINTERBUTTONS 43
#define SV_POINTERLEVEL 44
#define SV_CURSORLEVEL 45
#define SV_TRACKRECTLEVEL 46
#define SV_CTIMERS 47
#define SV_MOUSEPRESENT 48
#define SV_CXBYTEALIGN 49
#define SV_CXALIGN 49
#define SV_CYBYTEALIGN 50
#define SV_CYALIGN 50
#define SV_NOTRESERVED 56
#define SV_EXTRAKEYBEEP 57
#define SV_SETLIGHTS 58
#define SV_INSERTMODE 59
#define SV_MENUROLLDOWNDELAY 64
#define SV_MENUROLLUPDELAY 65
#define SV_ALTMNEMONIC 66
#define SV_TASKLISTMOUSEACCESS 67
/* One more than the highest index, 67, so it suits as an array size or upper bound. It is not the
   number of values defined, because indexes such as 7, 8, 19, 51 to 55 and 60 to 63 have no name. */
#define SV_CSYSVALUES 68

LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

/* ---- Message queues ---- */
typedef struct _MQINFO {
  ULONG cb;
  PID pid;
  TID tid;
  ULONG cmsgs;
  PVOID pReserved;
} MQINFO, *PMQINFO;

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy);

#define QS_KEY 0x0001
#define QS_MOUSEBUTTON 0x0002
#define QS_MOUSEMOVE 0x0004
/* The union of QS_MOUSEBUTTON and QS_MOUSEMOVE: 0x0002 | 0x0004 = 0x0006. */
#define QS_MOUSE 0x0006
#define QS_TIMER 0x0008
#define QS_PAINT 0x0010
#define QS_POSTMSG 0x0020
#define QS_SEM1 0x0040
#define QS_SEM2 0x0080
#define QS_SEM3 0x0100
#define QS_SEM4 0x0200
#define QS_SENDMSG 0x0400
#define QS_MSGINPUT 0x0800

#define PM_REMOVE 0x0001
/* Zero, so it cannot be tested with a bitwise and; test for PM_REMOVE instead. */
#define PM_NOREMOVE 0x0000

/* Waits until a message is there and answers FALSE for WM_QUIT, which is what ends a message loop.
   A filter of 0, 0 lets all message numbers through. */
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                        ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                         ULONG msgFilterLast, ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
/* Returns before the message is handled, so anything that mp1 or mp2 points to must stay valid
   until the receiver has used it. WinSendMsg instead waits for the procedure's answer, so pointers
   to the sender's locals are fine there. */
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG APIENTRY WinQueryQueueStatus(HWND hwndDesktop);
BOOL APIENTRY WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast);
BOOL APIENTRY WinInSendMsg(HAB hab);
ULONG APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl);
ULONG APIENTRY WinQueryMsgTime(HAB hab);

/* The low two bits choose the way of delivery, with posting as the zero default. BMSG_DESCENDANTS
   and BMSG_FRAMEONLY are separate bits to be ORed in. */
#define BMSG_POST 0x0000
#define BMSG_SEND 0x0001
#define BMSG_POSTQUEUE 0x0002
#define BMSG_DESCENDANTS 0x0004
#define BMSG_FRAMEONLY 0x0008
BOOL APIENTRY WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf);

/* ---- Classes ---- */
#define CS_MOVENOTIFY 0x00000001L
#define CS_SIZEREDRAW 0x00000004L
#define CS_HITTEST 0x00000008L
#define CS_PUBLIC 0x00000010L
#define CS_FRAME 0x00000020L
/* From here to CS_SYNCPAINT each value equals the WS_ style of the same name, together the mask
   0x3E000000. Keep both sets in step, so that a class style can serve as a window style without
   translation. */
#define CS_CLIPCHILDREN 0x20000000L
#define CS_CLIPSIBLINGS 0x10000000L
#define CS_PARENTCLIP 0x08000000L
#define CS_SAVEBITS 0x04000000L
#define CS_SYNCPAINT 0x02000000L

typedef struct _CLASSINFO {
  ULONG flClassStyle;
  PFNWP pfnWindowProc;
  /* Extra bytes set aside for each window of the class. Window words with indexes from 0 upwards
     lie in them, so this must cover the highest offset used plus the width of the value there. */
  ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

/* ---- Windows ---- */
#define WS_VISIBLE 0x80000000L
#define WS_DISABLED 0x40000000L
#define WS_CLIPCHILDREN 0x20000000L
#define WS_CLIPSIBLINGS 0x10000000L
#define WS_PARENTCLIP 0x08000000L
#define WS_SAVEBITS 0x04000000L
#define WS_SYNCPAINT 0x02000000L
#define WS_MINIMIZED 0x01000000L
#define WS_MAXIMIZED 0x00800000L
#define WS_ANIMATE 0x00400000L
/* The WS_ styles stay in the upper 16 bits. The lower 16 belong to the window's class, as with
   MS_ACTIONBAR (0x0001) for menus. */
#define WS_GROUP 0x00010000L
#define WS_TABSTOP 0x00020000L
#define WS_MULTISELECT 0x00040000L

typedef struct _PARAM {
  ULONG id;
  ULONG cb;
  /* The first of cb bytes. The header before it is 8 bytes, but sizeof(PARAM) is 12 because of
     padding, so compute sizes from the offset of ab: the font "8.Helv" with its zero needs 8 + 7 =
     15 bytes. */
  BYTE ab[1];
} PARAM, *PPARAM;

typedef struct _PRESPARAMS {
  ULONG cb; /* bytes of aparam that follow */
  /* Entries differ in length, so aparam[1] is not the second one. Walk the list by each entry's cb
     until the outer cb is used up. */
  PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

/* The fields run in exactly the reverse order of WinCreateWindow's parameters, so cy comes before
   cx and y before x. Fill it by field name, not by position. */
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PSZ pszText;
  PSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

/* The parent sets the window's coordinate space and clipping, while the owner receives its
   notifications; the two may differ. x and y give the lower left corner, measured from the
   parent's lower left corner. */
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, ULONG hdc);
HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
/* Each enumeration handle has to be released with WinEndEnumWindows, also when the loop stops
   before WinGetNextWindow answers NULLHANDLE. */
HENUM APIENTRY WinBeginEnumWindows(HWND hwnd);
HWND APIENTRY WinGetNextWindow(HENUM henum);
BOOL APIENTRY WinEndEnumWindows(HENUM henum);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
/* Converts cwpt points in place. For a child whose corner is at (100, 50) in its parent, (10, 20)
   becomes (110, 70) in the parent. A RECTL has the layout of two POINTLs, so it can be mapped with
   a count of 2. */
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);

/* ---- Window words and text ---- */
#define QWS_USER 0
/* Negative indexes name words that the window manager itself keeps; those from 0 up are byte
   offsets into the window's own data. The prefix tells the width and so the call: QWS_ for UShort,
   QWL_ for ULong, QWP_ for Ptr. */
#define QWS_ID (-1)
#define QWS_MIN (-1)
#define QWL_USER 0
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
#define QWL_RESERVED (-5)
#define QWL_MIN (-6)
/* Frame window words. */
#define QWS_FLAGS 0x0008
/* Frame words begin at offset 8, which leaves bytes 0 to 7 for QWL_USER, enough for one 64-bit
   pointer. */
#define QWS_RESULT 0x000a
#define QWS_XRESTORE 0x000c
#define QWS_YRESTORE 0x000e
#define QWS_CXRESTORE 0x0010
#define QWS_CYRESTORE 0x0012
#define QWS_XMINIMIZE 0x0014
#define QWS_YMINIMIZE 0x0016
#define QWL_HWNDFOCUSSAVE 0x0018
#define QWL_DEFBUTTON 0x0040
#define QWL_PSSCBLK 0x0048
#define QWL_PFEPBLK 0x004c
#define QWL_PSTATBLK 0x0050

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
/* Changes just the bits set in flMask: new = (old & ~flMask) | (flData & flMask). With old 5, data
   2 and mask 3 the result is 4 | 2 = 6. */
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
/* Answers the previous procedure. The new one must keep it and call it for messages that it does
   not handle itself, or the window loses its former behaviour. */
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

typedef struct _WNDPARAMS {
  /* WPM_ flags saying which of the following fields are being set or asked for; the others are not
     to be relied on. */
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
/* cchBufferMax counts the final zero: a buffer of 4 receives "abc" from "abcdef". Allocate
   WinQueryWindowTextLength plus one for the whole text. */
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);

/* ---- Position and state ---- */
typedef struct _SWP {
  ULONG fl;
  /* As in CREATESTRUCT, the order is the reverse of the matching call, here WinSetWindowPos, so an
     initializer written as x, y, cx, cy would put the values in the wrong fields. */
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

/* The flags decide which arguments of WinSetWindowPos count: without SWP_SIZE cx and cy are
   ignored, without SWP_MOVE x and y, and without SWP_ZORDER hwndInsertBehind. */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

/* The AWP_ values start above the highest SWP_ flag, 0x8000, so both sets fit into one ULONG
   without overlapping. */
#define AWP_MINIMIZED 0x00010000L
#define AWP_MAXIMIZED 0x00020000L
#define AWP_RESTORED 0x00040000L
#define AWP_ACTIVATE 0x00080000L
#define AWP_DEACTIVATE 0x00100000L

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl);
BOOL APIENTRY WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinIsWindowShowing(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);

/* ---- Focus and activation ---- */
#define FC_NOSETFOCUS 0x0001
#define FC_NOBRINGTOTOP FC_NOSETFOCUS
#define FC_NOLOSEFOCUS 0x0002
#define FC_NOBRINGTOPFIRSTWINDOW FC_NOLOSEFOCUS
#define FC_NOSETACTIVE 0x0004
#define FC_NOLOSEACTIVE 0x0008
#define FC_NOSETSELECTION 0x0010
#define FC_NOLOSESELECTION 0x0020
/* These are codes to compare for equality, not bits: QFC_FRAME (3) would also pass a bit test for
   QFC_NEXTINCHAIN (1) or QFC_ACTIVE (2). */
#define QFC_NEXTINCHAIN 0x0001
#define QFC_ACTIVE 0x0002
#define QFC_FRAME 0x0003
#define QFC_SELECTACTIVE 0x0004
#define QFC_PARTOFCHAIN 0x0005

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndNewFocus, ULONG flFocusChange);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);

/* ---- Window procedures ---- */
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* ---- Timers ---- */
#define TID_CURSOR 0xffff
#define TID_SCROLL 0xfffe
#define TID_FLASHWINDOW 0xfffd
/* Highest timer id for applications; the predefined ids count down from 0xffff, well above it. */
#define TID_USERMAX 0x7fff
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

/* ---- Presentation parameters ---- */
#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
/* The OR of the four flags above (1 + 2 + 4 + 8 = 0x0F). A new QPF_ flag has to be added here as
   well. */
#define QPF_VALIDFLAGS 0x000F
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs);
BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id);

/* ---- Window messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000a
#define WM_QUERYWINDOWPARAMS 0x000b
#define WM_HITTEST 0x000c
#define WM_ACTIVATE 0x000d
#define WM_SETFOCUS 0x000f
#define WM_SETSELECTION 0x0010
#define WM_PPAINT 0x0011
#define WM_PSETFOCUS 0x0012
#define WM_PSYSCOLORCHANGE 0x0013
#define WM_PSIZE 0x0014
#define WM_PACTIVATE 0x0015
#define WM_PCONTROL 0x0016
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_SEM1 0x0025
#define WM_SEM2 0x0026
#define WM_SEM3 0x0027
#define WM_SEM4 0x0028
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
#define WM_SYSCOLORCHANGE 0x002b
#define WM_SYSVALUECHANGED 0x002d
#define WM_APPTERMINATENOTIFY 0x002e
#define WM_PRESPARAMCHANGED 0x002f
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_SUBSTITUTESTRING 0x003c
#define WM_MATCHMNEMONIC 0x003d
#define WM_SAVEAPPLICATION 0x003e
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_SETBORDERSIZE 0x0044
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004a
#define WM_TRANSLATEACCEL 0x004b
#define WM_QUERYTRACKINFO 0x004c
#define WM_QUERYBORDERSIZE 0x004d
#define WM_NEXTMENU 0x004e
#define WM_ERASEBACKGROUND 0x004f
#define WM_QUERYFRAMEINFO 0x0050
#define WM_QUERYFOCUSCHAIN 0x0051
#define WM_OWNERPOSCHANGE 0x0052
#define WM_CALCFRAMERECT 0x0053
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_QUERYHELPINFO 0x005b
#define WM_SETHELPINFO 0x005c
#define WM_ERROR 0x005d
#define WM_REALIZEPALETTE 0x005e
#define WM_RENDERFMT 0x0060
#define WM_RENDERALLFMTS 0x0061
#define WM_DESTROYCLIPBOARD 0x0062
#define WM_PAINTCLIPBOARD 0x0063
#define WM_SIZECLIPBOARD 0x0064
#define WM_HSCROLLCLIPBOARD 0x0065
#define WM_VSCROLLCLIPBOARD 0x0066
#define WM_DRAWCLIPBOARD 0x0067
#define WM_MOUSEMOVE 0x0070
/* Each button has three consecutive numbers, down, up and double click, so button n goes down at
   0x0071 + 3 * (n - 1), which gives 0x0077 for button 3. */
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007a
#define WM_VIOCHAR 0x007b
#define WM_JOURNALNOTIFY 0x007c
/* Bounds for message filters. The range covers movement and the button messages up to 0x0079, but
   not the click and motion messages from 0x0410 on. WM_BUTTONCLICKFIRST starts one higher to leave
   out WM_MOUSEMOVE. */
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSELAST 0x0079
#define WM_BUTTONCLICKFIRST 0x0071
#define WM_BUTTONCLICKLAST 0x0079
#define WM_DDE_FIRST 0x00a0
#define WM_QUERYCONVERTPOS 0x00b0
#define WM_CHORD 0x0410
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND 0x0412
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND 0x0415
#define WM_BUTTON2CLICK 0x0416
#define WM_BUTTON3MOTIONSTART 0x0417
#define WM_BUTTON3MOTIONEND 0x0418
#define WM_BUTTON3CLICK 0x0419
#define WM_BEGINDRAG 0x0420
#define WM_ENDDRAG 0x0421
#define WM_SINGLESELECT 0x0422
#define WM_OPEN 0x0423
#define WM_CONTEXTMENU 0x0424
#define WM_CONTEXTHELP 0x0425
#define WM_TEXTEDIT 0x0426
#define WM_BEGINSELECT 0x0427
#define WM_ENDSELECT 0x0428
#define WM_HELPBASE 0x0f00
#define WM_HELPTOP 0x0fff
/* Private messages start here. The file dialog already uses WM_USER + 40 to + 42 for its FDM_
   messages, so a custom file dialog procedure must choose other numbers. */
#define WM_USER 0x1000

PM_EXTERN_C_END

#endif
