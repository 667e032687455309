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

PM_EXTERN_C_END

#endif
