/* VIMB's window inspection services: the process information hook, which learns about the
 * window under the pointer inside the process that owns it; the window search; the mouse
 * capture of a subclassed window; and the walks over the window tree. Include <vimb/vimb.h>,
 * not this. */
#ifndef VIMB_VIMBINSP_H
#define VIMB_VIMBINSP_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* ---- Process information hook ----
 * The hook reports to its notify window by posting WM_SEM1 with one of these bits in mp1 (PM
 * ORs the bits of pending WM_SEM1 messages together) and mp2 0. */
#define PINFO_RELEASED 0x0004       /* ProcessInfoRelease released the hook */
#define PINFO_STARTED 0x0020        /* ProcessInfoInit installed the hook */
#define PINFO_MOVED 0x0400          /* browsing: the pointer moved onto another window */
#define PINFO_BROWSE_TOGGLED 0x1000 /* the toggle trigger fired, or ProcessInfoSetBrowse */
#define PINFO_SNAPSHOT 0x2000       /* the once trigger took the window under the pointer */
#define PINFO_SELECTED 0x4000       /* the stop trigger took it and ended browsing */

/* Room of the texts the hook keeps (path, environment string, window text), with the zero. */
#define PINFO_TEXT_SIZE 256

/* Installs ProcessInfoCallback for the whole system, reporting to hwndNotify. While browsing
 * the pointer is pointer resource browsePointerId of the calling program (0 or less: the
 * pointer stays as it is). Each trigger is a message (with its key and flags) or, with message
 * 0, a virtual key held down (with KC_SHIFT, KC_CTRL, KC_ALT as modifiers held too): the stop
 * trigger takes the window under the pointer and ends browsing, the toggle trigger switches
 * browsing on and off, the once trigger takes the window once. One caller at a time: a later
 * call, from any process, takes the hook over. Returns the result of posting PINFO_STARTED. */
BOOL APIENTRY ProcessInfoInit(HWND hwndNotify, SHORT browsePointerId, ULONG stopMsg, SHORT stopKey,
                              SHORT stopFlags, ULONG toggleMsg, SHORT toggleKey, SHORT toggleFlags,
                              ULONG onceMsg, SHORT onceKey, SHORT onceFlags);
/* Releases the hook, posts PINFO_RELEASED and restores the pointer; the result of the latter.
 * What the hook gathered stays readable. Before any ProcessInfoInit there is no pointer to
 * restore: FALSE, and the pointer stays as it is. */
BOOL APIENTRY ProcessInfoRelease(VOID);
/* Switches browsing on or off; posts PINFO_BROWSE_TOGGLED and returns the result of posting.
 * Before any ProcessInfoInit: FALSE, and nothing changes. */
BOOL APIENTRY ProcessInfoSetBrowse(BOOL fBrowse);
/* TRUE: the deepest child under the pointer is taken; FALSE: the top-level window. Returns the
 * value given. */
BOOL APIENTRY ProcessInfoSetLevel(BOOL fChild);

/* The hook procedure, run by PM in whichever process takes an input message. */
BOOL EXPENTRY ProcessInfoCallback(HAB hab, PQMSG pqmsg, ULONG fs);

/* What the hook gathered about the window it took last, in the process that took the input. */
HWND APIENTRY ProcessInfoQueryWindow(VOID);
PID APIENTRY ProcessInfoQueryPID(VOID);
PID APIENTRY ProcessInfoQueryPPID(VOID);
TID APIENTRY ProcessInfoQueryTID(VOID);
HMODULE APIENTRY ProcessInfoQueryHmod(VOID);
ULONG APIENTRY ProcessInfoQueryStatus(VOID);
ULONG APIENTRY ProcessInfoQueryType(VOID);
/* The window's procedure, as its owning process sees it. */
PFNWP APIENTRY ProcessInfoQueryProc(VOID);
/* Copy the window text, the program's file name or the first environment string into pszBuffer,
 * which holds cbBuffer bytes, and return pszBuffer. At most cbBuffer - 1 characters and the
 * zero are written; a size below 1 writes nothing. */
PSZ APIENTRY ProcessInfoQueryText(SHORT cbBuffer, PSZ pszBuffer);
PSZ APIENTRY ProcessInfoQueryFPath(SHORT cbBuffer, PSZ pszBuffer);
PSZ APIENTRY ProcessInfoQueryEnvironment(SHORT cbBuffer, PSZ pszBuffer);

/* ---- Window search ---- */

/* Tests of FindCriteria.flags; a window matches when all the tests named hold. */
#define WWF_CLASS 0x01         /* the class name equals className, in any case */
#define WWF_ID 0x02            /* the window ID equals id */
#define WWF_PARENTID 0x04      /* the parent's ID equals parentId */
#define WWF_GRANDPARENTID 0x08 /* the parent's parent's ID equals grandparentId */
#define WWF_POINT                                                                         \
  0x10                /* (x, y), in the parent's coordinates, lies in the window, borders \
                         included */
#define WWF_TEXT 0x20 /* the window text begins with text, in any case */

#define FIND_CLASSNAME_SIZE 51
#define FIND_TEXT_SIZE 101
#define FIND_MAX_RESULTS 10

typedef struct FindCriteria {
  CHAR className[FIND_CLASSNAME_SIZE]; /* "#1" for frames, as StrFromWC writes it */
  CHAR text[FIND_TEXT_SIZE];           /* prefix of the window text */
  USHORT maxCount;                     /* windows to collect, 1 to FIND_MAX_RESULTS */
  USHORT id;
  USHORT parentId;
  USHORT grandparentId;
  LONG x;
  LONG y;
  ULONG flags; /* WWF_ */
} FindCriteria, *PFindCriteria;

typedef struct FindResult {
  USHORT count;                /* windows found */
  HWND hwnd[FIND_MAX_RESULTS]; /* in the order found; 0 beyond count */
} FindResult, *PFindResult;

/* Searches the tree below hwndStart, hwndStart itself first, depth first with the back sibling
 * and its subtree before the next one, for the windows that match; returns how many it found
 * (0 after a report for no start window or a maxCount outside 1 to FIND_MAX_RESULTS). */
USHORT APIENTRY WinWindowFind(PFindResult pResult, HWND hwndStart, const FindCriteria* pCriteria);

/* ---- Mouse capture ----
 * The subclassed window receives WM_SEM1 with one of these bits in mp1 and mp2 0. */
#define MOUSE_CAPTURED 0x0200 /* the start trigger captured the mouse */
#define MOUSE_MOVED 0x0400    /* the pointer moved while the window holds the capture */
#define MOUSE_RELEASED 0x0800 /* the end trigger released the capture */

/* Subclasses hwnd, a window of the calling process, with WinMouseCallback: the start trigger
 * captures the mouse for it (showing pointer resource capturePointerId of the calling program,
 * when 1 or more), the end trigger releases it (showing system pointer sysPointerId; an id that
 * names no system pointer is reported, and the pointer showing at the call stands in). One window
 * at a time serves in the whole system; a later call takes the service over, and the windows of
 * earlier calls go on with their own procedures. Returns the end trigger's index, or 10 (no
 * trigger) after a report when hwnd cannot be subclassed. */
SHORT APIENTRY WinMouseInit(HWND hwnd, SHORT capturePointerId, SHORT sysPointerId, ULONG startMsg,
                            SHORT startKey, SHORT startFlags, ULONG endMsg, SHORT endKey,
                            SHORT endFlags);
/* The procedure that WinMouseInit puts on the window. */
MRESULT EXPENTRY WinMouseCallback(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Gives the windows this process subclassed their own procedures back and releases a capture
 * one of them still holds; a window destroyed meanwhile is only forgotten. The procedure that
 * WinSubclassWindow replaced (non-zero) on success, the report's result on failure, 0 when this
 * process has no window left subclassed. */
ULONG_PTR APIENTRY WinMouseTerm(VOID);

/* ---- Window enumeration ---- */

/* Called for each window with the caller's value; 0 goes on, anything else stops. The value has
 * the width of a pointer, so that it can carry one. */
typedef ULONG(EXPENTRY* PFNENUMWINDOW)(HWND hwnd, ULONG_PTR ulUser);

/* Calls pfn for hwndStart and every window below it, in the order of WinWindowFind; a non-zero
 * answer stops the walk. Returns 0. */
ULONG APIENTRY EnumWindows(HWND hwndStart, PFNENUMWINDOW pfn, ULONG_PTR ulUser);
/* Calls pfn for every descendant of hwndParent, each window before its children and siblings
 * front to back; a non-zero answer ends only the level it was given at. Non-zero when the
 * enumeration of hwndParent's children was closed properly; 0 for no parent, no callback or a
 * parent that is gone. */
ULONG APIENTRY EnumChildWindows(HWND hwndParent, PFNENUMWINDOW pfn, ULONG_PTR ulUser);
/* The first window at or below hwndStart of class pszClassName whose text begins with pszTitle
 * (either may be NULL or empty to match every window), or 0. A class name of more than 50 or a
 * title of more than 100 characters, more than the search takes, finds nothing. */
HWND APIENTRY FindWindow(HWND hwndStart, PCSZ pszClassName, PCSZ pszTitle);
/* The nearest frame window at or above hwnd; the desktop window when the climb reaches it
 * first; 0 for no window. */
HWND APIENTRY WinFrameFromWindow(HWND hwnd);

PM_EXTERN_C_END

#endif
