/* Menus (#4): action bars, pull-downs and pop-ups, the MM_ messages, the MENUITEM record, the MIS_
 * and MIA_ values, WinLoadMenu, WinCreateMenu and WinPopupMenu. */
#ifndef PM_PMMENU_H
#define PM_PMMENU_H

#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

/* ---- Menu window styles ---- */
#define MS_ACTIONBAR 0x00000001L
#define MS_TITLEBUTTON 0x00000002L
#define MS_VERTICALFLIP 0x00000004L
#define MS_CONDITIONALCASCADE 0x00000040L

/* ---- Positions and results of the item messages ---- */
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)
#define MID_NONE MIT_NONE
#define MID_ERROR (-1)

/* ---- Item styles ---- */
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800
#define MIS_GROUP 0x1000
#define MIS_SINGLE 0x2000

/* ---- Item attributes: the selected item of a menu carries MIA_HILITED ---- */
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

/* The source of a WM_COMMAND (low word of mp2) that a menu posts. */
#ifndef CMDSRC_MENU
#define CMDSRC_MENU 2
#endif

/* One item of a menu. hItem is the item's handle: for MIS_BITMAP items the pointer or icon
 * (HPOINTER) drawn as the item, since this system has no bitmaps; for others a value the
 * application keeps with the item. It is as wide as a pointer so that it can carry one. */
typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG_PTR hItem;
} MENUITEM, *PMENUITEM;

/* ---- Messages ----
 * Where mp1 is (id, fIncludeSubmenus), the item is looked for among the menu's own items and,
 * with the flag, then in each submenu in position order (and theirs). The messages that take
 * only an id (texts and handles) look in the submenus too. */
#define MM_INSERTITEM 0x0180     /* mp1 PMENUITEM, mp2 text: position or MIT_ERROR */
#define MM_DELETEITEM 0x0181     /* (id, fInclude): items left in its menu; submenu destroyed */
#define MM_QUERYITEM 0x0182      /* (id, fInclude), mp2 PMENUITEM to fill: TRUE when found */
#define MM_SETITEM 0x0183        /* (0, fInclude), mp2 PMENUITEM naming the item by its id */
#define MM_QUERYITEMCOUNT 0x0184 /* items of the menu itself */
#define MM_STARTMENUMODE 0x0185  /* (fShowSubmenu, fResumeMenu) */
#define MM_ENDMENUMODE 0x0186    /* (fDismiss) */
#define MM_REMOVEITEM 0x0188     /* as MM_DELETEITEM, but the submenu is kept */
#define MM_SELECTITEM 0x0189     /* (id or MIT_NONE, fInclude), mp2 (0, fDismissed) */
#define MM_QUERYSELITEMID 0x018a /* (0, fInclude): the selected item's id or MIT_NONE */
#define MM_QUERYITEMTEXT 0x018b  /* (id, cchMax), mp2 buffer: characters copied */
#define MM_QUERYITEMTEXTLENGTH 0x018c /* id: length of the item's text */
#define MM_SETITEMHANDLE 0x018d       /* id, mp2 hItem */
#define MM_SETITEMTEXT 0x018e         /* id, mp2 text */
#define MM_ITEMPOSITIONFROMID 0x018f  /* (id, fInclude): position in its menu or MIT_NONE */
#define MM_ITEMIDFROMPOSITION 0x0190  /* position: id or MIT_ERROR */
#define MM_QUERYITEMATTR 0x0191       /* (id, fInclude), mp2 mask: the attributes under it */
#define MM_SETITEMATTR 0x0192         /* (id, fInclude), mp2 (mask, values) */
#define MM_ISITEMVALID 0x0193         /* (id, fInclude): TRUE when the item can be chosen */
#define MM_QUERYITEMRECT 0x0194       /* (id, fInclude), mp2 PRECTL in its menu's coordinates */
#define MM_QUERYDEFAULTITEMID 0x0431
#define MM_SETDEFAULTITEMID 0x0432

/* Shorthands of the item messages. */
#define WinCheckMenuItem(hwndMenu, usId, fCheck)                                   \
  ((BOOL)LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE), \
                               MPFROM2SHORT(MIA_CHECKED, (fCheck) ? MIA_CHECKED : 0))))
#define WinIsMenuItemChecked(hwndMenu, usId) \
  ((BOOL)LONGFROMMR(                         \
      WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(usId, TRUE), MPFROMLONG(MIA_CHECKED))))
#define WinEnableMenuItem(hwndMenu, usId, fEnable)                                 \
  ((BOOL)LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE), \
                               MPFROM2SHORT(MIA_DISABLED, (fEnable) ? 0 : MIA_DISABLED))))
#define WinIsMenuItemEnabled(hwndMenu, usId) \
  (!(BOOL)LONGFROMMR(                        \
      WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(usId, TRUE), MPFROMLONG(MIA_DISABLED))))
#define WinSetMenuItemText(hwndMenu, usId, psz) \
  ((BOOL)LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(usId), MPFROMP(psz))))
#define WinIsMenuItemValid(hwndMenu, usId) \
  ((BOOL)LONGFROMMR(WinSendMsg(hwndMenu, MM_ISITEMVALID, MPFROM2SHORT(usId, TRUE), MPVOID)))

/* ---- Creating and showing menus ---- */

/* Builds a menu from menu template idMenu of module hmod (NULLHANDLE: the calling program), as
 * a child of hwndFrame owned by it (by nobody when that is the desktop or the object window),
 * with the id FID_MENU; an action bar (MS_ACTIONBAR, shown)
 * when hwndFrame is a frame window, else a hidden menu for WinPopupMenu. 0 with
 * PMERR_RESOURCE_NOT_FOUND when there is no such template. */
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
/* The same from a template in memory: pvmt points to an EMUMENUTEMPLATE (pmres.h). */
HWND APIENTRY WinCreateMenu(HWND hwndParent, PVOID pvmt);

/* WinPopupMenu flags. */
#define PU_NONE 0x0000
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

/* Shows hwndMenu as a pop-up menu at (x, y) of hwndParent, with hwndOwner receiving its
 * messages, and puts it in menu mode until an item is chosen or the menu is dismissed. */
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y,
                           LONG idItem, ULONG fs);

PM_EXTERN_C_END

#endif
