/* A tour of the kernel calls, built outside the tree against the installed headers and library
 * only. It starts with no desktop, so the first call gives it an embedded one, and it starts
 * itself as a child ("child" as its first argument) to exercise processes. Exit code 0 when every
 * step behaved. */
#include <pm/pm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The condition runs exactly once in any build, unlike an assert, so calls with effects can stand
   inside it. The first failure ends the process with code 1, and later steps rely on that because
   they use the results of earlier ones. */
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "kernel_tour: %s:%d: %s\n", __FILE__, __LINE__, #cond); \
      exit(1);                                                        \
    }                                                                 \
  } while (0)

static HEV threadDone;
static volatile ULONG threadArg;
static volatile int beginThreadRan;

static void ThreadMain(ULONG_PTR arg) {
  threadArg = (ULONG)arg;
  /* Posted after threadArg is stored, so main, which waits for this event first, reads 42 and not
     the initial 0. */
  DosPostEventSem(threadDone);
}

static void BeginThreadMain(void *arg) {
  beginThreadRan = *(int *)arg;
}

static void ExitListRoutine(ULONG termCode) {
  (void)termCode;
  printf("exit list ran\n");
  fflush(stdout);
  /* An exit list routine ends with this call instead of a return, which hands termination on to
     the next routine. */
  DosExitList(EXLST_EXIT, NULL);
}

static int Child(int argc, char **argv) {
  PTIB tib;
  PPIB pib;
  CHECK(DosGetInfoBlocks(&tib, &pib) == NO_ERROR);
  CHECK(tib->tib_ptib2->tib2_ultid == 1);
  CHECK(pib->pib_ulpid != 0 && pib->pib_ulppid != 0);
  /* The command block holds the program name, a zero, and then the arguments, so the arguments
     start one character past the first zero. */
  const char *arguments = pib->pib_pchcmd + strlen(pib->pib_pchcmd) + 1;
  CHECK(strncmp(arguments, "child ", 6) == 0);
  if (argc > 2 && strcmp(argv[2], "sleep") == 0) {
    DosSleep(60000);
    return 0;
  }
  CHECK(DosExitList(EXLST_ADD, ExitListRoutine) == NO_ERROR);
  /* The parent looks for exactly this 7; if the call returned, the 1 below would make the parent's
     check fail. */
  DosExit(EXIT_PROCESS, 7);
  return 1;
}

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "child") == 0) return Child(argc, argv);
  const char *workDir = argc > 1 ? argv[1] : ".";

  /* Shared memory: named, then unnamed and giveable. */
  PVOID named = NULL, again = NULL, giveable = NULL;
  CHECK(DosAllocSharedMem(&named, "\\SHAREMEM\\TOUR", 4096, PAG_READ | PAG_WRITE | PAG_COMMIT) ==
        NO_ERROR);
  strcpy((char *)named, "shared");
  CHECK(DosGetNamedSharedMem(&again, "\\SHAREMEM\\TOUR", PAG_READ | PAG_WRITE) == NO_ERROR);
  CHECK(again == named && strcmp((char *)again, "shared") == 0);
  CHECK(DosAllocSharedMem(&giveable, NULL, 100,
                          PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE) ==
        NO_ERROR);
  CHECK(DosGetSharedMem(giveable, PAG_READ) == NO_ERROR);
  /* The block was allocated and then got by name at the same address, so it takes two frees to
     give up both references. */
  CHECK(DosFreeMem(again) == NO_ERROR && DosFreeMem(named) == NO_ERROR);

  /* Semaphores. */
  HMTX mtx = 0, mtx2 = 0;
  PID owner;
  TID ownerTid;
  ULONG count;
  CHECK(DosCreateMutexSem("\\SEM32\\TOUR", &mtx, 0, FALSE) == NO_ERROR);
  CHECK(DosCreateMutexSem("\\SEM32\\TOUR", &mtx2, 0, FALSE) == ERROR_DUPLICATE_NAME);
  CHECK(DosOpenMutexSem("\\SEM32\\TOUR", &mtx2) == NO_ERROR);
  CHECK(DosRequestMutexSem(mtx, SEM_INDEFINITE_WAIT) == NO_ERROR);
  CHECK(DosRequestMutexSem(mtx2, 0) == NO_ERROR); /* recursive for the owning thread */
  /* One request through each handle gives a count of 2, which shows that mtx2 names the same
     semaphore. */
  CHECK(DosQueryMutexSem(mtx, &owner, &ownerTid, &count) == NO_ERROR && count == 2);
  CHECK(DosReleaseMutexSem(mtx) == NO_ERROR && DosReleaseMutexSem(mtx) == NO_ERROR);
  CHECK(DosReleaseMutexSem(mtx) == ERROR_NOT_OWNER);
  CHECK(DosCloseMutexSem(mtx2) == NO_ERROR && DosCloseMutexSem(mtx) == NO_ERROR);
  CHECK(DosOpenMutexSem("\\SEM32\\TOUR", &mtx2) == ERROR_SEM_NOT_FOUND);

  HEV ev = 0;
  ULONG posts = 0;
  CHECK(DosCreateEventSem(NULL, &threadDone, 0, FALSE) == NO_ERROR);
  CHECK(DosCreateEventSem("\\SEM32\\TOUREV", &ev, 0, FALSE) == NO_ERROR);
  CHECK(DosWaitEventSem(ev, 10) == ERROR_TIMEOUT);
  CHECK(DosPostEventSem(ev) == NO_ERROR && DosPostEventSem(ev) == ERROR_ALREADY_POSTED);
  CHECK(DosQueryEventSem(ev, &posts) == NO_ERROR && posts == 2); /* the second post counts too */
  CHECK(DosWaitEventSem(ev, SEM_INDEFINITE_WAIT) == NO_ERROR);
  CHECK(DosResetEventSem(ev, &posts) == NO_ERROR && posts == 2);
  CHECK(DosResetEventSem(ev, &posts) == ERROR_ALREADY_RESET);
  HEV ev2 = 0;
  CHECK(DosOpenEventSem("\\SEM32\\TOUREV", &ev2) == NO_ERROR);
  CHECK(DosCloseEventSem(ev2) == NO_ERROR && DosCloseEventSem(ev) == NO_ERROR);

  /* Threads. */
  TID tid = 0;
  CHECK(DosCreateThread(&tid, ThreadMain, 42, CREATE_READY, 4096) == NO_ERROR && tid > 1);
  CHECK(DosWaitEventSem(threadDone, 10000) == NO_ERROR && threadArg == 42);
  /* The event is posted from inside the thread, which may still be running then, so main waits for
     its end as well. */
  CHECK(DosWaitThread(&tid, DCWW_WAIT) == NO_ERROR);
  int marker = 5;
  /* The thread gets the address of a local of main, which stays valid because main waits for the
     thread before it goes on. */
  int btid = _beginthread(BeginThreadMain, NULL, 0, &marker);
  CHECK(btid > 1);
  TID bt = (TID)btid;
  CHECK(DosWaitThread(&bt, DCWW_WAIT) == NO_ERROR && beginThreadRan == 5);
  CHECK(DosSleep(1) == NO_ERROR);
  CHECK(DosCloseEventSem(threadDone) == NO_ERROR);

  /* Processes: this program as its own child. */
  PTIB tib;
  PPIB pib;
  CHECK(DosGetInfoBlocks(&tib, &pib) == NO_ERROR);
  char args[512];
  /* The block for DosExecPgm is program, zero, arguments, zero, zero. With "./t" as argv[0], n is
     3, the arguments start at 4, and "child exit" moves n to 3 + 10 + 1 = 14, where its own zero
     stands; args[15] gets the closing one. */
  size_t n = (size_t)snprintf(args, sizeof args, "%s", argv[0]);
  n += (size_t)snprintf(args + n + 1, sizeof args - n - 1, "child exit") + 1;
  args[n + 1] = 0;
  char failed[CCHMAXPATH];
  RESULTCODES rc;
  CHECK(DosExecPgm(failed, sizeof failed, EXEC_SYNC, args, NULL, &rc, argv[0]) == NO_ERROR);
  CHECK(rc.codeTerminate == TC_EXIT && rc.codeResult == 7);
  n = (size_t)snprintf(args, sizeof args, "%s", argv[0]);
  n += (size_t)snprintf(args + n + 1, sizeof args - n - 1, "child sleep") + 1;
  args[n + 1] = 0;
  CHECK(DosExecPgm(failed, sizeof failed, EXEC_ASYNCRESULT, args, NULL, &rc, argv[0]) ==
        NO_ERROR);
  /* For an asynchronous start codeTerminate carries the process id, until DosWaitChild fills rc
     with the real result. */
  PID child = (PID)rc.codeTerminate;
  CHECK(DosGiveSharedMem(giveable, child, PAG_READ) == NO_ERROR);
  CHECK(DosKillProcess(DKP_PROCESS, child) == NO_ERROR);
  /* The killed child no longer counts as a process to kill, yet its result stays available to the
     wait below. */
  CHECK(DosKillProcess(DKP_PROCESS, child) == ERROR_INVALID_PROCID);
  PID waited = 0;
  CHECK(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &rc, &waited, child) == NO_ERROR && waited == child);
  CHECK(rc.codeTerminate == TC_KILLPROCESS);
  CHECK(DosFreeMem(giveable) == NO_ERROR);
  PCSZ home = NULL;
  CHECK(DosScanEnv("PM_DESKTOP", &home) == NO_ERROR && home && *home);

  /* Modules. */
  HMODULE pm = 0, loaded = 0;
  char name[CCHMAXPATH];
  PFN beep = NULL;
  CHECK(DosQueryModuleHandle("pm", &pm) == NO_ERROR && pm != 0);
  CHECK(DosQueryModuleName(pm, sizeof name, name) == NO_ERROR && strstr(name, "libpm"));
  CHECK(DosLoadModule(failed, sizeof failed, "PM", &loaded) == NO_ERROR && loaded == pm);
  CHECK(DosQueryProcAddr(loaded, 0, "DosBeep", &beep) == NO_ERROR && beep != NULL);
  CHECK(DosQueryProcAddr(loaded, 0, "NoSuchProcedure", &beep) == ERROR_PROC_NOT_FOUND);
  CHECK(DosFreeModule(loaded) == NO_ERROR);

  /* Files and directories. */
  ULONG disk = 0, logical = 0;
  /* Drive numbers start at 1 for A:, so 3 is C:, whose bit in the drive map is 1 << 2 = 4. */
  CHECK(DosQueryCurrentDisk(&disk, &logical) == NO_ERROR && disk == 3 && (logical & 4));
  CHECK(DosSetDefaultDisk(3) == NO_ERROR);
  char os2Dir[CCHMAXPATH];
  CHECK(EmuOs2Path(workDir, os2Dir, sizeof os2Dir) == NO_ERROR);
  CHECK(DosSetCurrentDir(os2Dir) == NO_ERROR);
  BYTE cur[CCHMAXPATH];
  ULONG cb = sizeof cur;
  CHECK(DosQueryCurrentDir(0, cur, &cb) == NO_ERROR);
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG cFound = 1;
  int files = 0;
  /* The attributes leave out FILE_DIRECTORY, so a subdirectory must not turn up. The work
     directory needs a TREE folder with exactly three matching files, and ONE.TXT in it. */
  CHECK(DosFindFirst("TREE\\*.*", &hdir, FILE_ARCHIVED | FILE_READONLY, &found, sizeof found,
                     &cFound, FIL_STANDARD) == NO_ERROR);
  do {
    CHECK(!(found.attrFile & FILE_DIRECTORY));
    ++files;
    /* The call takes the number of entries wanted and returns the number found in the same
       variable, so it is set again each time. */
    cFound = 1;
  } while (DosFindNext(hdir, &found, sizeof found, &cFound) == NO_ERROR);
  CHECK(files == 3);
  CHECK(DosFindClose(hdir) == NO_ERROR);
  FILE *f = EmuFopen("TREE\\ONE.TXT", "r");
  CHECK(f != NULL);
  fclose(f);

  /* Sound, as the beep log records it. */
  ULONG beeps = 0;
  EMUBEEP log[4];
  CHECK(DosBeep(440, 10) == NO_ERROR && DosBeep(10, 10) == ERROR_INVALID_FREQUENCY);
  /* The rejected beep leaves no entry, so the log holds only the one at 440. */
  CHECK(EmuQueryBeepLog(0, log, 4, &beeps) == NO_ERROR && beeps == 1 && log[0].ulFrequency == 440);

  printf("kernel tour done\n");
  return 0;
}
