/* Extensions of the emulated environment that OS/2 does not have: desktops, the beep log, host
 * paths and module registration. Everything here carries the prefix Emu. */
#ifndef PM_PMEMU_H
#define PM_PMEMU_H

#include <stdio.h>

#include <pm/pmtypes.h>

PM_EXTERN_C_BEGIN

/* ---- Desktops ---- */
typedef struct _EMUDESKTOPOPTIONS {
  ULONG cb;        /* sizeof(EMUDESKTOPOPTIONS) */
  PCSZ pszName;    /* NULL: a generated name */
  LONG cxScreen;   /* 0: 1024 */
  LONG cyScreen;   /* 0: 768 */
  ULONG cMegabytes; /* size of the arena; 0: the default */
} EMUDESKTOPOPTIONS, *PEMUDESKTOPOPTIONS;

#define EMU_DESKTOPNAME_MAX 32

/* Creates a desktop hosted by the calling process and joins it; its name goes to PM_DESKTOP so
 * that the processes started from here join it too. */
APIRET APIENTRY EmuCreateDesktop(const EMUDESKTOPOPTIONS *pOptions);
APIRET APIENTRY EmuJoinDesktop(PCSZ pszName);
/* Leaves the desktop; called by the host, it ends the desktop as EmuEndDesktop does. */
APIRET APIENTRY EmuLeaveDesktop(void);
/* Host only: ends the desktop. The other processes get ulGraceMs to leave, then are killed. */
APIRET APIENTRY EmuEndDesktop(ULONG ulGraceMs);
/* Name of the desktop of the calling process (joining it first if need be). */
APIRET APIENTRY EmuQueryDesktopName(PSZ pszName, ULONG cbName);
/* Processes of the desktop, their pids into aPids; *pcPids receives how many there are. */
APIRET APIENTRY EmuQueryDesktopProcesses(PID *aPids, ULONG cMax, PULONG pcPids);

/* ---- Beep log: every DosBeep and WinAlarm of the desktop, in order ---- */
typedef struct _EMUBEEP {
  ULONG ulSeq;       /* 1 for the first beep of the desktop */
  ULONG ulFrequency; /* Hz */
  ULONG ulDuration;  /* ms */
  ULONG ulTime;      /* desktop milliseconds */
  PID pid;           /* process that beeped */
} EMUBEEP, *PEMUBEEP;

/* Copies the beeps with a sequence number above ulAfterSeq, oldest first, at most cMax of them.
 * The log keeps the latest EMU_BEEPLOG_SIZE beeps. */
#define EMU_BEEPLOG_SIZE 256
APIRET APIENTRY EmuQueryBeepLog(ULONG ulAfterSeq, PEMUBEEP aBeeps, ULONG cMax, PULONG pcBeeps);

/* ---- Paths: OS/2 paths over the host file system ----
 * Drive letters map to host directories (C: is / unless PM_DRIVES says otherwise, as in
 * "D=/srv/data;E=/mnt"), both \ and / separate, and names match without regard to case. */
APIRET APIENTRY EmuHostPath(PCSZ pszOs2Path, PSZ pszHost, ULONG cbHost);
APIRET APIENTRY EmuOs2Path(PCSZ pszHostPath, PSZ pszOs2, ULONG cbOs2);
/* fopen of an OS/2 path. */
FILE *EmuFopen(PCSZ pszOs2Path, PCSZ pszMode);

/* ---- Modules ----
 * A shared library of ours declares its initialisation and termination routine with
 * EMU_MODULE_INITTERM(fn). The routine is called with flag 0 when the first process of the
 * desktop loads the library and with flag 1 when the last one frees it. */
typedef ULONG (*PFNINITTERM)(HMODULE hmod, ULONG flag);
void EmuModuleAttach(PFNINITTERM pfnInitTerm, const void *pAnchor);
void EmuModuleDetach(const void *pAnchor);

#define EMU_MODULE_INITTERM(fn)                                                         \
  __attribute__((constructor)) static void EmuModuleCtor_##fn(void) {                   \
    EmuModuleAttach((fn), (const void *)&EmuModuleCtor_##fn);                           \
  }                                                                                     \
  __attribute__((destructor)) static void EmuModuleDtor_##fn(void) {                    \
    EmuModuleDetach((const void *)&EmuModuleCtor_##fn);                                 \
  }

PM_EXTERN_C_END

#endif
