/* Resources of a module: dialog templates, menus, pointers, strings and help tables, kept as C
 * data beside the code that uses them and registered with their module. WinLoadDlg, WinLoadMenu,
 * WinLoadPointer, WinLoadString and the help manager find them by module handle and id; module
 * handle 0 is the calling program itself. */
#ifndef PM_PMRES_H
#define PM_PMRES_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* One window of a dialog template. The items of a template are in preorder: the first is the
 * dialog's frame, and each item is followed by its children (cChildren of them, each with its
 * own children after it). Positions and sizes are in dialog units, relative to the parent item
 * (its lower left corner), as PM's templates have them. */
typedef struct _EMUDLGITEM {
  PCSZ pszClass;         /* a WC_ constant or a registered class name */
  PCSZ pszText;          /* NULL: no text */
  ULONG flStyle;         /* WS_ and class styles */
  LONG x, y, cx, cy;     /* dialog units */
  ULONG id;
  ULONG cChildren;       /* direct children that follow */
  ULONG flCreateFlags;   /* FCF_ flags of a frame item, 0 otherwise */
  PCSZ pszFont;          /* PP_FONTNAMESIZE of the item, such as "8.Helv", or NULL to inherit */
  const VOID *pCtlData;  /* control data passed with WM_CREATE, or NULL */
} EMUDLGITEM, *PEMUDLGITEM;

typedef struct _EMUDLGTEMPLATE {
  ULONG id;
  ULONG cItems;
  const EMUDLGITEM *aItems;
} EMUDLGTEMPLATE, *PEMUDLGTEMPLATE;

/* One item of a menu template, in preorder: an item with MIS_SUBMENU is followed by the items of
 * its submenu (cSubItems of them, each with its own after it). */
typedef struct _EMUMENUITEM {
  PCSZ pszText;          /* NULL for a separator */
  USHORT id;
  USHORT afStyle;        /* MIS_ */
  USHORT afAttribute;    /* MIA_ */
  ULONG cSubItems;
} EMUMENUITEM, *PEMUMENUITEM;

typedef struct _EMUMENUTEMPLATE {
  ULONG id;
  USHORT codepage;
  ULONG cItems;
  const EMUMENUITEM *aItems;
} EMUMENUTEMPLATE, *PEMUMENUTEMPLATE;

/* A pointer or icon image as text: cy rows of cx characters, top row first. '.' is transparent,
 * '#' black, 'o' white, '~' inverts the screen, and the digits '0' to '9' and the letters 'A' to
 * 'F' are the colour indexes CLR_ of those values (CLR_BLACK ... CLR_PALEGRAY). */
typedef struct _EMUPOINTERRES {
  ULONG id;
  LONG cx, cy;
  LONG xHotspot, yHotspot; /* from the lower left corner */
  PCSZ pszRows;            /* cx * cy characters */
} EMUPOINTERRES, *PEMUPOINTERRES;

typedef struct _EMUSTRINGRES {
  ULONG id;
  PCSZ psz;
} EMUSTRINGRES, *PEMUSTRINGRES;

/* A help table or subtable: the help manager's HELPTABLE and HELPSUBTABLE records, by id. */
typedef struct _EMUHELPTABLERES {
  ULONG id;
  const VOID *pTable;
} EMUHELPTABLERES, *PEMUHELPTABLERES;

typedef struct _EMURESOURCES {
  ULONG cb; /* sizeof(EMURESOURCES) */
  ULONG cDialogs;
  const EMUDLGTEMPLATE *aDialogs;
  ULONG cMenus;
  const EMUMENUTEMPLATE *aMenus;
  ULONG cPointers;
  const EMUPOINTERRES *aPointers;
  ULONG cStrings;
  const EMUSTRINGRES *aStrings;
  ULONG cHelpTables;
  const EMUHELPTABLERES *aHelpTables;
} EMURESOURCES, *PEMURESOURCES;

/* Registers the resources of the module that contains pAnchor (any address of that module's
 * code or data); called from a constructor, before the process has a desktop, by
 * EMU_MODULE_RESOURCES. A module may register several tables (one per source file, say): the
 * loaders look through all of them, in the order they were registered. The destructor that the
 * macro adds takes the table back when the module is unloaded. */
void EmuRegisterResources(const EMURESOURCES *pResources, const void *pAnchor);
void EmuUnregisterResources(const EMURESOURCES *pResources);

#define EMU_MODULE_RESOURCES(table)                                                    \
  __attribute__((constructor)) static void EmuResourcesCtor_##table(void) {            \
    EmuRegisterResources(&(table), (const void *)&EmuResourcesCtor_##table);          \
  }                                                                                    \
  __attribute__((destructor)) static void EmuResourcesDtor_##table(void) {             \
    EmuUnregisterResources(&(table));                                                  \
  }

/* Resource types of DosGetResource and of the loaders' searches. */
#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19

LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
/* A pointer of the calling process from pointer resource idres of module hmod (NULLHANDLE: the
 * program itself), in the text form of EMUPOINTERRES. 0 with PMERR_RESOURCE_NOT_FOUND when
 * there is none, PMERR_INVALID_RESOURCE_FORMAT when its rows do not decode. */
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);

PM_EXTERN_C_END

#endif
