/* Extensions of the emulated environment that OS/2 does not have: desktops, the beep log, host
 * paths and module registration. Everything here carries the prefix Emu. */
#ifndef PM_PMEMU_H
#define PM_PMEMU_H

#include <stdio.h>

#include <pm/pmtypes.h>

PM_EXTERN_C_BEGIN

/* ---- Desktops ---- */
typedef struct _EMUDESKTOPOPTIONS {
  ULONG cb;         /* sizeof(EMUDESKTOPOPTIONS) */
  PCSZ pszName;     /* NULL: a generated name */
  LONG cxScreen;    /* 0: 1024 */
  LONG cyScreen;    /* 0: 768 */
  ULONG cMegabytes; /* size of the arena; 0: the default */
  PCSZ pszDisplay;  /* "none" (NULL), "x11", or "auto": x11 when DISPLAY is set */
} EMUDESKTOPOPTIONS, *PEMUDESKTOPOPTIONS;

#define EMU_DESKTOPNAME_MAX 32

/* Creates a desktop hosted by the calling process and joins it; its name goes to PM_DESKTOP so
 * that the processes started from here join it too. */
APIRET APIENTRY EmuCreateDesktop(const EMUDESKTOPOPTIONS* pOptions);
APIRET APIENTRY EmuJoinDesktop(PCSZ pszName);
/* Leaves the desktop; called by the host, it ends the desktop as EmuEndDesktop does. */
APIRET APIENTRY EmuLeaveDesktop(void);
/* Host only: ends the desktop. The other processes get ulGraceMs to leave, then are killed. */
APIRET APIENTRY EmuEndDesktop(ULONG ulGraceMs);
/* Name of the desktop of the calling process (joining it first if need be). */
APIRET APIENTRY EmuQueryDesktopName(PSZ pszName, ULONG cbName);
/* Asks the desktop of the calling process to end (every process sees WM_QUIT); the host ends it
 * when its program has left. EmuQueryDesktopEnded tells whether that has happened. */
APIRET APIENTRY EmuRequestDesktopEnd(void);
BOOL APIENTRY EmuQueryDesktopEnded(void);
/* Processes of the desktop, their pids into aPids; *pcPids receives how many there are. */
APIRET APIENTRY EmuQueryDesktopProcesses(PID* aPids, ULONG cMax, PULONG pcPids);

/* ---- Messages ----
 * A send from the calling thread to a window of another thread gives up after ulMs (0: it waits
 * for ever, as OS/2 does) and answers 0 with PMERR_SEND_TIMEOUT; the receiver still processes
 * the message. For tools that must not hang with a program that does not answer. Returns the
 * time in force before. */
ULONG APIENTRY EmuSetSendTimeout(ULONG ulMs);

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
FILE* EmuFopen(PCSZ pszOs2Path, PCSZ pszMode);

/* ---- Programs: what DosExecPgm would start, for tools that start a program through another
 * host program (a debugger) and must give it what DosExecPgm gives ----
 * The host file DosExecPgm runs for the program name pszName (an OS/2 path, or a bare name looked
 * for along PATH), into pszHost. NO_ERROR; the error DosExecPgm would return for that name;
 * ERROR_BUFFER_OVERFLOW when the path does not fit in cbHost bytes. */
APIRET APIENTRY EmuQueryProgramFile(PCSZ pszName, PSZ pszHost, ULONG cbHost);
/* The host environment DosExecPgm gives a program it starts with the environment block pEnv
 * (NULL: the caller's environment): "NAME=value\0...\0\0" into pBuffer, path variables in host
 * form, PM_DESKTOP naming the caller's desktop (joined, or made, as DosExecPgm does). *pcbNeeded,
 * when not NULL, receives the size of the whole block. NO_ERROR; ERROR_BAD_ENVIRONMENT for a
 * block without its end; ERROR_BUFFER_OVERFLOW when the block does not fit in cbBuffer bytes. */
APIRET APIENTRY EmuQueryProgramEnvironment(PCSZ pEnv, PCHAR pBuffer, ULONG cbBuffer,
                                           PULONG pcbNeeded);

/* ---- Modules ----
 * A shared library of ours declares its initialisation and termination routine with
 * EMU_MODULE_INITTERM(fn). The routine is called with flag 0 when the first process of the
 * desktop loads the library and with flag 1 when the last one frees it. */
typedef ULONG (*PFNINITTERM)(HMODULE hmod, ULONG flag);
void EmuModuleAttach(PFNINITTERM pfnInitTerm, const void* pAnchor);
void EmuModuleDetach(const void* pAnchor);

#define EMU_MODULE_INITTERM(fn)                                       \
  __attribute__((constructor)) static void EmuModuleCtor_##fn(void) { \
    EmuModuleAttach((fn), (const void*)&EmuModuleCtor_##fn);          \
  }                                                                   \
  __attribute__((destructor)) static void EmuModuleDtor_##fn(void) {  \
    EmuModuleDetach((const void*)&EmuModuleCtor_##fn);                \
  }

/* ---- Display, snapshots and pointer images ----
 * The host of a desktop shows it through a frontend chosen when the desktop is created
 * (EMUDESKTOPOPTIONS.pszDisplay): none, or an X11 window of the screen's size whose mouse and
 * keyboard become the desktop's input and which shows the PM pointer. The pointer is drawn by
 * the frontend over its own copy of the screen, so snapshots never contain it. */
#include <pm/pmwin.h>

#define EMU_DISPLAY_NONE 0     /* headless: nothing shows the desktop */
#define EMU_DISPLAY_X11 1      /* an X11 window shows it */
#define EMU_DISPLAY_STARTING 2 /* the host is still opening its frontend */

typedef struct _EMUDISPLAYINFO {
  ULONG cb;       /* sizeof(EMUDISPLAYINFO) */
  ULONG ulKind;   /* EMU_DISPLAY_ */
  ULONG ulWindow; /* the X11 window that shows the desktop; 0 for none */
} EMUDISPLAYINFO, *PEMUDISPLAYINFO;

APIRET APIENTRY EmuQueryDisplay(PEMUDISPLAYINFO pInfo);
/* Waits until the frontend shows everything drawn before the call, and the pointer as it is;
 * at once without a frontend. NO_ERROR or ERROR_TIMEOUT. */
APIRET APIENTRY EmuWaitDisplayIdle(ULONG ulTimeoutMs);

/* Writes a PNG file (an OS/2 path) of the whole screen (hwnd NULLHANDLE or HWND_DESKTOP) or of
 * a window's rectangle on the screen, clipped to the screen, as the framebuffer holds it now.
 * NO_ERROR; ERROR_INVALID_PARAMETER for no file name; ERROR_INVALID_HANDLE for a handle that is
 * no window; ERROR_INVALID_DATA for a window without a pel on the screen (empty, outside it, or
 * not a descendant of the desktop); the error of a path that does not resolve, or
 * ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL when the file cannot be written;
 * ERROR_NOT_READY without a desktop. The file is written whole or not at all. */
APIRET APIENTRY EmuSnapshot(PCSZ pszFile, HWND hwnd);

/* A pointer of the calling process from rows in the text form of EMUPOINTERRES (cx and cy at
 * most 64, the hotspot inside the image); it stands in for WinCreatePointer, which takes a
 * bitmap. Freed with WinDestroyPointer, or when the process ends. */
HPOINTER APIENTRY EmuCreatePointerFromRows(HWND hwndDesktop, LONG cx, LONG cy, LONG xHotspot,
                                           LONG yHotspot, PCSZ pszRows);

PM_EXTERN_C_END

#endif
