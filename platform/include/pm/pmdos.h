/* OS/2 kernel services (DOSCALLS) of the emulated environment: shared memory, semaphores,
 * threads, processes, modules, files and directories, beeps. */
#ifndef PM_PMDOS_H
#define PM_PMDOS_H

#include <pm/pmerr.h>
#include <pm/pmtypes.h>

/* Declares the kernel calls a program makes outside the window system. Apart from DosExit and
   _beginthread, the calls answer an APIRET and hand results back through pointer parameters, so
   the result is meaningful only after the code was checked. Handles come from a create, open, load
   or find-first call, go to the calls that work on them, and end with the matching close or free. */
PM_EXTERN_C_BEGIN

/* ---- Memory ---- */
#define PAG_READ 0x0001
#define PAG_WRITE 0x0002
#define PAG_EXECUTE 0x0004
#define PAG_GUARD 0x0008
#define PAG_COMMIT 0x0010
#define PAG_DECOMMIT 0x0020
#define OBJ_TILE 0x0040
#define OBJ_PROTECTED 0x0080
#define OBJ_GETTABLE 0x0100
#define OBJ_GIVEABLE 0x0200
#define fPERM (PAG_READ | PAG_WRITE | PAG_EXECUTE)

APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET APIENTRY DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag);
/* The owner gives the memory to pid, which needs OBJ_GIVEABLE at allocation; DosGetSharedMem is
   the receiver's side and needs OBJ_GETTABLE. */
APIRET APIENTRY DosGiveSharedMem(PVOID pb, PID pid, ULONG flag);
APIRET APIENTRY DosGetSharedMem(PVOID pb, ULONG flag);
APIRET APIENTRY DosFreeMem(PVOID pb);

/* ---- Semaphores ---- */
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0UL
/* Matters for unnamed semaphores only: one with a name is shared between processes anyway. */
#define DC_SEM_SHARED 0x01

/* fState TRUE creates the mutex already owned by the calling thread, which must then release it. */
APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL fState);
APIRET APIENTRY DosOpenMutexSem(PCSZ pszName, PHMTX phmtx);
APIRET APIENTRY DosCloseMutexSem(HMTX hmtx);
/* The owner may request again without blocking; requests are counted, so it takes as many releases
   to free the mutex. */
APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx);
APIRET APIENTRY DosQueryMutexSem(HMTX hmtx, PPID ppid, PTID ptid, PULONG pulCount);

APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState);
APIRET APIENTRY DosOpenEventSem(PCSZ pszName, PHEV phev);
APIRET APIENTRY DosCloseEventSem(HEV hev);
/* pulPostCt receives the number of posts since the previous reset. The event stays posted until
   this call, so waits before it return at once. */
APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET APIENTRY DosPostEventSem(HEV hev);
APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET APIENTRY DosQueryEventSem(HEV hev, PULONG pulPostCt);

/* ---- Threads ---- */
#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1

/* The argument is pointer-sized, so a thread can be handed an address as well as a number. */
typedef VOID (*PFNTHREAD)(ULONG_PTR ulThreadArg);

APIRET APIENTRY DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag,
                                ULONG cbStack);
APIRET APIENTRY DosResumeThread(TID tid);
/* ptid is read and written: it names the thread to wait for, 0 for any, and receives the one that
   ended. */
APIRET APIENTRY DosWaitThread(PTID ptid, ULONG option);
APIRET APIENTRY DosSleep(ULONG msec);
int _beginthread(void (*start)(void*), void* stack, unsigned stackSize, void* arg);

/* ---- Processes ---- */
#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define EXEC_TRACE 3
#define EXEC_BACKGROUND 4
#define EXEC_LOAD 5
#define EXEC_ASYNCRESULTDB 6

#define DCWA_PROCESS 0
#define DCWA_PROCESSTREE 1

/* The values run opposite to DCWA_: 0 is the whole tree here but the single process there, so the
   two sets must not be mixed. */
#define DKP_PROCESSTREE 0
#define DKP_PROCESS 1

#define TC_EXIT 0
#define TC_HARDERROR 1
#define TC_TRAP 2
#define TC_KILLPROCESS 3
#define TC_EXCEPTION 4

#define EXIT_THREAD 0
#define EXIT_PROCESS 1

#define EXLST_ADD 1
#define EXLST_REMOVE 2
#define EXLST_EXIT 3

/* Process types and status flags of the PIB. */
#define PT_FULLSCREEN 0
#define PT_REALMODE 1
#define PT_WINDOWABLEVIO 2
#define PT_PM 3
#define PT_DETACHED 4
#define PS_EXITLIST 1

typedef struct _RESULTCODES {
  ULONG codeTerminate; /* termination code, or the pid for EXEC_ASYNC */
  ULONG codeResult;
} RESULTCODES, *PRESULTCODES;

typedef struct _TIB2 {
  ULONG tib2_ultid;
  ULONG tib2_ulpri;
  ULONG tib2_version;
  USHORT tib2_usMCCount;
  USHORT tib2_fMCForceFlag;
} TIB2, *PTIB2;

typedef struct _TIB {
  PVOID tib_pexchain;
  PVOID tib_pstack;
  PVOID tib_pstacklimit;
  PTIB2 tib_ptib2;
  ULONG tib_version;
  ULONG tib_ordinal;
} TIB, *PTIB;

typedef struct _PIB {
  ULONG pib_ulpid;
  ULONG pib_ulppid;
  ULONG pib_hmte;
  PCHAR pib_pchcmd; /* "program\0arguments\0\0" */
  PCHAR pib_pchenv; /* "NAME=value\0...\0\0" */
  ULONG pib_flstatus;
  ULONG pib_ultype;
} PIB, *PPIB;

typedef VOID (*PFNEXITLIST)(ULONG ulTermCode);

/* pObjname is an output buffer for the name of the object that made the start fail; the program
   itself is pName. */
APIRET APIENTRY DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                           PRESULTCODES pRes, PCSZ pName);
APIRET APIENTRY DosKillProcess(ULONG action, PID pid);
APIRET APIENTRY DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid);
APIRET APIENTRY DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);
VOID APIENTRY DosExit(ULONG action, ULONG result);
/* A registered routine must finish with DosExitList(EXLST_EXIT, 0) rather than return, so that the
   next one runs. */
APIRET APIENTRY DosExitList(ULONG ordercode, PFNEXITLIST pfn);
APIRET APIENTRY DosScanEnv(PCSZ pszName, PCSZ* ppszValue);

/* ---- Modules ---- */

APIRET APIENTRY DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);
APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);
/* ERROR_TIMEOUT when the desktop's loader stayed busy for two seconds: another process's
 * initialisation or termination routine ran that long. */
APIRET APIENTRY DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
/* A nonzero ordinal selects the entry point; pszName counts only when ordinal is 0. */
APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET APIENTRY DosFreeModule(HMODULE hmod);

/* ---- Files and directories ---- */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
/* The required attributes sit one byte above the plain ones: FILE_DIRECTORY 0x0010 becomes 0x1000.
   Plain bits add such files to a search, these restrict it to them. */
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)-1)
#define FIL_STANDARD 1

#pragma pack(push, 1)
/* The three fields fill 16 bits. Seven bits of year reach from 1980 to 2107; 1995 is stored as 15. */
typedef struct _FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7; /* years since 1980 */
} FDATE, *PFDATE;

/* Seconds are held in steps of two to fit five bits: 13:45:31 is stored as 13, 45, 15 and reads
   back as 13:45:30. */
typedef struct _FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;
#pragma pack(pop)

/* phdir goes in as HDIR_CREATE for a new handle or HDIR_SYSTEM; pcFileNames goes in as the number
   of entries wanted and comes back as the number found. */
APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET APIENTRY DosFindClose(HDIR hDir);
/* Drives count from 1 for A:, so C: is 3; in plogical bit 0 stands for A:, so C: is 0x4. */
APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
APIRET APIENTRY DosSetDefaultDisk(ULONG disknum);
APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir);

/* ---- Sound ---- */
APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration);

PM_EXTERN_C_END

#endif
