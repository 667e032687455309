/* Shell services (PMSHAPI) of the emulated environment: the switch list, the desktop's list of
 * running programs and their main windows. */
#ifndef PM_PMSHL_H
#define PM_PMSHL_H

#include <pm/pmtypes.h>
#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

typedef LHANDLE HSWITCH;
typedef HSWITCH* PHSWITCH;
typedef LHANDLE HPROGRAM;

#define MAXNAMEL 60

/* Program types (bProgType). */
#define PROG_DEFAULT 0
#define PROG_FULLSCREEN 1
#define PROG_WINDOWABLEVIO 2
#define PROG_PM 3
#define PROG_VDM 4
#define PROG_WINDOWEDVDM 7

/* uchVisibility and fbJump. */
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

/* Every field is 32 bits wide, as in OS/2's layout: 96 bytes. */
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

typedef struct _SWENTRY {
  HSWITCH hswitch;
  SWCNTRL swctl;
} SWENTRY, *PSWENTRY;

typedef struct _SWBLOCK {
  ULONG cswentry;
  SWENTRY aswentry[1];
} SWBLOCK, *PSWBLOCK;

/* An idProcess of 0 names the calling process. The title is cut to MAXNAMEL + 3 characters. */
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl);
/* These answer 0 on success, else the PM error (also the last error). */
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hswitch);
ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);
ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);
/* With no buffer (or a size of 0): the number of entries. Otherwise fills pswblk with as many
 * entries as cbBuf holds, in the order they were added, and answers how many it wrote. */
ULONG APIENTRY WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG cbBuf);
/* The entry of a window (or of its top-level window); with hwnd NULLHANDLE, the first entry of
 * process pid (0: the caller). */
HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid);
/* Activates the entry's window. */
ULONG APIENTRY WinSwitchToProgram(HSWITCH hswitch);

#define PMERR_INVALID_SWITCH_HANDLE 0x1206

PM_EXTERN_C_END

#endif
