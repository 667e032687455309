/* VIMB controls and window helpers: the class index of a window class, the class name of a
 * predefined class constant, and the window, dialog, menu and list-box helpers. Include
 * <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBCTL_H
#define VIMB_VIMBCTL_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* Class indexes, one per kind of window the library tells apart. The program shows them under
 * the names "WC_OTHER" to "WC_VALUESET"; in code they carry the prefix CLASSINDEX_, because the
 * names WC_BUTTON, WC_FRAME, ... are PM's class constants. */
#define CLASSINDEX_OTHER 0
#define CLASSINDEX_APPSTAT 1
#define CLASSINDEX_BUTTON 2
#define CLASSINDEX_CACHELISTBOX 3 /* never produced */
#define CLASSINDEX_COMBOBOX 4
#define CLASSINDEX_CONTAINER 5
#define CLASSINDEX_DBE_KKPOPUP 6
#define CLASSINDEX_ENTRYFIELD 7
#define CLASSINDEX_FRAME 8
#define CLASSINDEX_KBDSTAT 9
#define CLASSINDEX_LISTBOX 10
#define CLASSINDEX_MENU 11
#define CLASSINDEX_MLE 12
#define CLASSINDEX_NOTEBOOK 13
#define CLASSINDEX_PECIC 14
#define CLASSINDEX_SCROLLBAR 15
#define CLASSINDEX_SLIDER 16
#define CLASSINDEX_SPINBUTTON 17
#define CLASSINDEX_STATIC 18
#define CLASSINDEX_TITLEBAR 19
#define CLASSINDEX_TSLISTBOX 20
#define CLASSINDEX_TSSTATIC 21 /* never produced: "TSStatic" is index 0 */
#define CLASSINDEX_VALUESET 22
#define CLASSINDEX_COUNT 23

/* Class names are queried into buffers of this size (50 characters and the zero). */
#define CLASSNAME_SIZE 51
/* StrFromWC writes at most "#-32768" and the zero. */
#define STRFROMWC_SIZE 8

/* The class index of a class name ("#1", "TSListbox", ...), compared without regard to case;
 * 0 for every name it does not know, for an empty name and for NULL. */
USHORT APIENTRY ClassNameQueryIndex(PCSZ pszClassName);

/* Writes the class name of a predefined class constant (WC_FRAME gives "#1") into pszBuffer,
 * which holds at least STRFROMWC_SIZE characters, and returns pszBuffer. Only the low 16 bits
 * of the constant count, read as a signed number. */
PSZ APIENTRY StrFromWC(PSZ pszBuffer, PCSZ pszClassConstant);

/* Bounded copy: at most size - 1 characters of pszSource and the zero into pszDest. Returns the
 * characters kept; 0, with pszDest untouched, when either pointer is NULL. */
SHORT APIENTRY TextCopy(PSZ pszDest, PCSZ pszSource, SHORT size);

/* ---- The tab-stop list box ----
 * A list box whose items are drawn in columns: an item's text is cut at its tabs and each piece
 * drawn in its own column, whose right edges (tab stops) the application sets, under an optional
 * heading of the same shape that follows sideways scrolling. The application sends the control
 * the ordinary LM_ messages and receives WM_CONTROL with the control's own id. */
#define TSLB_CLASS "TSListbox"

/* The library's messages (WM_USER range). */
#define LM_INITIALIZE 0x1005 /* no meaning of its own: passed to the list like any other */
#define LM_SETFOCUS 0x1006   /* mp1, mp2 as WM_SETFOCUS: the focus goes to the list */
/* mp1: low 16 bits the length of the text with its zero; mp2: the heading text, tabs between
 * the columns. Answers the length of the heading kept (at most 255 characters). */
#define LM_SETHDGTEXT 0x1007
/* mp1: low 16 bits the number k of tab stops; mp2: k LONGs, each the distance in pels from the
 * item's left edge to the right edge of a column. Answers k + 1. */
#define LM_SETTABSTOPS 0x1008

/* The control's window words: the first QWL_TSLB_RECORD bytes are the application's
 * (QWL_USER, room for a pointer), the rest the library's. */
#define QWL_TSLB_RECORD ((LONG)sizeof(PVOID))
#define TSLB_WINDOW_WORDS (2 * sizeof(PVOID))

/* Registers the class "TSListbox" in the anchor block; nonzero when registered. */
BOOL APIENTRY TSLBRegisterClass(HAB hab);
/* The window procedure of "TSListbox". */
MRESULT EXPENTRY TSLBOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

PM_EXTERN_C_END

#endif
