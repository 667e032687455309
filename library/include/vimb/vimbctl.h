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
 * characters kept; 0, with pszDest untouched, when either pointer is NULL. A size of 0 or less
 * still empties pszDest. */
SHORT APIENTRY TextCopy(PSZ pszDest, PCSZ pszSource, SHORT size);

/* ---- Window and dialog helpers ---- */

/* A frame window's place and size on the screen, as WinSizeFrame computes them. */
typedef struct _FRAMEPLACE {
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
} FRAMEPLACE, *PFRAMEPLACE;

/* Sizes a frame window to fit its title and its action bar's items (at least cxMin by cyMin),
 * centred across the screen, with its middle at sPercent (0 to 100) of the screen's height.
 * With pPlace NULL the frame is moved, sized, shown and activated there, and the result is
 * WinSetWindowPos's; otherwise the place is stored in *pPlace and the result is pPlace. */
ULONG_PTR APIENTRY WinSizeFrame(HWND hwndFrame, SHORT sPercent, SHORT cxMin, SHORT cyMin,
                                PFRAMEPLACE pPlace);

/* The metrics of the font of a window's presentation space: its average character width in the
 * low 16 bits, its em height in the high 16 bits (pixels); 0 when there is no space. */
ULONG APIENTRY DlgQueryDlgScale(HWND hwnd);

/* The switch-list entry of the first program whose title equals pszTitle without regard to
 * case, or 0 when there is none. */
HSWITCH APIENTRY SwitchListItemQuery(HAB hab, PCSZ pszTitle);

/* ---- List boxes ----
 * Indexes are the list box's 16-bit item indexes; item handles are as wide as a pointer. */

/* How LBItemQuery names the item. */
#define LBQ_BYHANDLE 0 /* the item whose handle is *phItem: its index and text */
#define LBQ_BYINDEX 1  /* the item at *pIndex: its text and handle */
#define LBQ_BYTEXT 2   /* the item whose text is pszText (any case): its index and handle */

/* 1 when the item at index is selected, else 0. For LIT_CURSOR: the list's next selected item
 * after its cursor item (0xFFFF for none). A window without items (also one that is no list box,
 * or a handle of no window) has nothing selected. */
ULONG APIENTRY LBItemIsSelected(HWND hwndList, SHORT index);
/* Finds an item as selector says and gives what the caller does not name (text up to cchMax
 * characters with the zero into pszText when it is not NULL; a cchMax below 1 writes nothing and
 * is reported as a text that could not be read). 0 when found; 1 for an empty
 * list, an item not found, a NULL argument that the selector needs or another selector. */
ULONG APIENTRY LBItemQuery(HWND hwndList, UCHAR selector, SHORT cchMax, PSZ pszText,
                           ULONG_PTR* phItem, PSHORT pIndex);
/* Selects (fSelect TRUE) or deselects the item whose text is pszText (any case), or with
 * pszText NULL the item at index, and with fMakeTop TRUE scrolls it to the top. LIT_NONE and an
 * empty list do nothing. */
VOID APIENTRY LBItemSelect(HWND hwndList, PCSZ pszText, SHORT index, BOOL fSelect, BOOL fMakeTop);
/* Selects or deselects every item of a list with the style LS_MULTIPLESEL; other lists are left
 * alone. */
VOID APIENTRY LBSelectAll(HWND hwndList, BOOL fSelect);

/* ---- Menus ----
 * The item selector says how the item argument names a menu item: by its id (looked for in the
 * submenus too) or by its 0-based position in the given menu. */
#define MENU_BYID 0
#define MENU_BYPOSITION 1

/* The library's empty menu template, the submenu of a new submenu item. */
#define VIMB_EMPTY_MENU 5016

/* Checks (fCheck TRUE) or unchecks an item; the menu's answer. */
BOOL APIENTRY MenuItemCheck(HWND hwndMenu, UCHAR selector, USHORT item, BOOL fCheck);
/* Enables (fEnable TRUE) or disables an item; the menu's answer. */
BOOL APIENTRY MenuItemEnable(HWND hwndMenu, UCHAR selector, USHORT item, BOOL fEnable);
/* Deletes an item (and its submenu); the number of items left in its menu. */
SHORT APIENTRY MenuItemDelete(HWND hwndMenu, UCHAR selector, USHORT item);
/* Inserts a text item with the id, style (MIS_) and text, enabled or disabled, at position
 * (MENU_BYPOSITION) or after the last item (MENU_BYID); an MIS_SUBMENU item gets an empty
 * submenu of its own. The position it was inserted at, or MIT_ERROR. */
SHORT APIENTRY MenuItemInsert(HWND hwndMenu, UCHAR selector, USHORT id, SHORT position,
                              USHORT style, PCSZ pszText, BOOL fEnable);
/* Gives an item the id usNewId and the text pszText; the answer of the text's change. */
BOOL APIENTRY MenuItemModify(HWND hwndMenu, UCHAR selector, USHORT item, USHORT usNewId,
                             PCSZ pszText);
/* An item's submenu, or 0 when it has none. */
HWND APIENTRY MenuItemQueryWindow(HWND hwndMenu, UCHAR selector, USHORT item);
/* Looks among the menu's own items for the first whose text (with its ~) equals pszText without
 * regard to case; stores its position (MENU_BYPOSITION) or id (any other selector) in *pusResult
 * and returns 1, else 0. */
ULONG APIENTRY MenuQueryItem(HWND hwndMenu, UCHAR selector, PCSZ pszText, PUSHORT pusResult);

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
