/* Input of the window system (PMWIN): the keyboard and its state table, the mouse, capture and
 * the pointer, hooks, the clipboard; and the calls of the emulated environment that feed the
 * system input queue (display frontends, tools and tests). */
#ifndef PM_PMINPUT_H
#define PM_PMINPUT_H

#include <pm/pmerr.h>
#include <pm/pmtypes.h>
#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* ---- Keyboard ---- */

/* Flags of WM_CHAR (low 16 bits of mp1) and of the mouse messages (high 16 bits of mp2). */
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

/* WM_CHAR: mp1 = (flags, repeat count, scan code) built with MPFROMSH2CH, mp2 = (character,
 * virtual key) built with MPFROM2SHORT. */

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_F13 0x2C
#define VK_F14 0x2D
#define VK_F15 0x2E
#define VK_F16 0x2F
#define VK_F17 0x30
#define VK_F18 0x31
#define VK_F19 0x32
#define VK_F20 0x33
#define VK_F21 0x34
#define VK_F22 0x35
#define VK_F23 0x36
#define VK_F24 0x37
#define VK_ENDDRAG 0x38
#define VK_MENU VK_F10
#define VK_DBCSFIRST 0x0080
#define VK_DBCSLAST 0x00FF

/* The state of a virtual key (WinGetKeyState) or of a scan code (WinGetPhysKeyState): 0x8000
 * while the key is down; 0x0001 toggled by each press (WinGetKeyState), or pressed since the last
 * query (WinGetPhysKeyState). */
LONG APIENTRY WinGetKeyState(HWND hwndDesktop, LONG vkey);
LONG APIENTRY WinGetPhysKeyState(HWND hwndDesktop, LONG sc);
/* Reads (fSet FALSE) or writes (fSet TRUE) the system keyboard state table: 256 bytes, one per
 * virtual key, 0x80 while the key is down and 0x01 toggled by each press. */
BOOL APIENTRY WinSetKeyboardStateTable(HWND hwndDesktop, PBYTE pKeyStateTable, BOOL fSet);

/* ---- Mouse, capture and pointer position ---- */

/* Answers to WM_HITTEST (sent to windows whose class has CS_HITTEST). */
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

/* Mouse messages: mp1 = (x, y) in the window's coordinates, mp2 = (hit-test code, KC_ flags). */

BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);
/* The pointer position in desktop coordinates (origin bottom left). */
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
/* Moves the pointer; the window under it hears of it as a WM_MOUSEMOVE. */
BOOL APIENTRY WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);

/* ---- Pointers ---- */

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_CPTR 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
#define SPTR_HANDICON SPTR_ICONERROR
#define SPTR_QUESICON SPTR_ICONQUESTION
#define SPTR_BANGICON SPTR_ICONWARNING
#define SPTR_NOTEICON SPTR_ICONINFORMATION

/* Sets the pointer shown; NULLHANDLE shows none. */
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
/* A system pointer (SPTR_*): the system's own handle, or with fLoad TRUE a copy that belongs to
 * the caller and is freed with WinDestroyPointer. */
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
/* FALSE raises the pointer's hide level, TRUE lowers it; the pointer shows at level 0. */
BOOL APIENTRY WinShowPointer(HWND hwndDesktop, BOOL fShow);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

/* ---- Hooks ---- */

#ifndef HMQ_CURRENT
#define HMQ_CURRENT ((HMQ)1)
#endif

#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2
#define HK_JOURNALRECORD 3
#define HK_JOURNALPLAYBACK 4
#define HK_HELP 5
#define HK_LOADER 6
#define HK_REGISTERUSERMSG 7
#define HK_MSGCONTROL 8
#define HK_PLIST_ENTRY 9
#define HK_PLIST_EXIT 10
#define HK_FINDWORD 11
#define HK_CODEPAGECHANGED 12
#define HK_WINDOWDC 15
#define HK_DESTROYWINDOW 16
#define HK_CHECKMSGFILTER 20
#define HK_MSGINPUT 21
#define HK_LOCKUP 23
#define HK_FLUSHBUF 24

/* The procedures of the hooks this system runs. An input hook is called in the thread that takes
 * a posted or input message from its queue (fs is PM_REMOVE), TRUE drops the message; journal
 * hooks run in the desktop host. A playback hook fills the current input message and answers
 * the milliseconds to wait before it is processed; fSkip TRUE tells it to go to the next one. */
typedef BOOL(EXPENTRY* PFNINPUTHOOK)(HAB hab, PQMSG pQmsg, ULONG fs);
typedef VOID(EXPENTRY* PFNJOURNALRECORDHOOK)(HAB hab, PQMSG pQmsg);
typedef ULONG(EXPENTRY* PFNJOURNALPLAYBACKHOOK)(HAB hab, BOOL fSkip, PQMSG pQmsg);

/* hmq NULLHANDLE hooks the whole system, HMQ_CURRENT the caller's queue. hmod is the module of
 * the procedure (NULLHANDLE: found from the procedure's address). Only HK_INPUT,
 * HK_JOURNALRECORD and HK_JOURNALPLAYBACK are supported. */
BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);

/* ---- Clipboard ---- */

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DSPTEXT 3
#define CF_DSPBITMAP 4
#define CF_METAFILE 5
#define CF_DSPMETAFILE 6
#define CF_PALETTE 9

#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400

/* One opener at a time in the desktop: WinOpenClipbrd waits while another thread has the
 * clipboard open, handling the messages sent to the caller meanwhile. */
BOOL APIENTRY WinOpenClipbrd(HAB hab);
BOOL APIENTRY WinCloseClipbrd(HAB hab);
BOOL APIENTRY WinEmptyClipbrd(HAB hab);
/* ulData carries a pointer for CFI_POINTER, so it takes the host's pointer width. CFI_POINTER
 * data is a giveable shared memory block that the clipboard owns from then on. */
BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo);
ULONG_PTR APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);
ULONG APIENTRY WinEnumClipbrdFmts(HAB hab, ULONG fmt);

/* ---- Input injection (emulated environment) ---- */

#define EMU_BUTTON1 0x0001
#define EMU_BUTTON2 0x0002
#define EMU_BUTTON3 0x0004

/* The mouse at (x, y) in desktop coordinates with the given buttons down; the router derives
 * the moves, presses, releases, double clicks and clicks. ERROR_BUFFER_OVERFLOW when the system
 * input queue is full. */
APIRET APIENTRY EmuInjectMouse(LONG x, LONG y, ULONG flButtons);
/* A key going down or up: virtual key (0 for none), scan code (0 for none) and character
 * (0 for none), at least one of them given. */
APIRET APIENTRY EmuInjectKey(ULONG vkey, ULONG scancode, ULONG chr, BOOL fDown);
/* Waits until every injected event has been routed and its messages taken by their threads,
 * and no playback hook is replacing input. NO_ERROR, or ERROR_TIMEOUT when that did not happen in
 * time, or when the desktop gave up on a thread that did not take a message of an event this
 * process injected since its last wait (the message waits for that thread, or is lost when an
 * older one still waits). */
APIRET APIENTRY EmuWaitInputIdle(ULONG ulTimeoutMs);

/* WinDrawPointer flags. */
#define DP_NORMAL 0x0000
#define DP_HALFTONED 0x0001
#define DP_INVERTED 0x0002

/* Draws a pointer or icon with its lower-left pel at (x, y) of the presentation space:
 * DP_HALFTONED draws every other pel, DP_INVERTED inverts its colours. */
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

PM_EXTERN_C_END

#endif
