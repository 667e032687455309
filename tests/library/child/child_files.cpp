// Commands of the library's test child program for the file functions that read the
// environment, which a process takes in when it starts. Each command runs on a PM thread, so
// that a report shows its box, and first makes its first argument (an OS/2 path, or "-" to
// stay) the current drive and directory.
#include <pm/pm.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pm_thread.h"
#include "support/child_command.h"

using vimb::test::PmThread;

namespace {

bool EnterDirectory(const char* os2) {
  if (std::strcmp(os2, "-") == 0) return true;
  if (os2[0] && os2[1] == ':' && DosSetDefaultDisk(ULONG(os2[0] & 0x1F)) != NO_ERROR) return false;
  return DosSetCurrentDir(os2) == NO_ERROR;
}

const char* Optional(const char* arg) {
  return std::strcmp(arg, "-") == 0 ? nullptr : arg;
}

}  // namespace

// file_is_valid DIR NAME: exit code 10 + FileIsValid(NAME).
PM_CHILD_COMMAND(file_is_valid) {
  if (argc < 3) return 2;
  PmThread pm;
  if (!EnterDirectory(argv[1])) return 3;
  return 10 + int(FileIsValid(argv[2]));
}

// file_search_env_path DIR NAME PATTERN VARIABLE: exit code 10 + FileSearchEnvPath; "-" for no
// pattern.
PM_CHILD_COMMAND(file_search_env_path) {
  if (argc < 5) return 2;
  PmThread pm;
  if (!EnterDirectory(argv[1])) return 3;
  return 10 + int(FileSearchEnvPath(argv[2], Optional(argv[3]), argv[4]));
}

// file_dir_get_ini DIR REPORT: writes "WHICH CAPACITY [TEXT]" to the file REPORT for each
// profile kind 0 to 2 and the capacities 256, 4 and 1.
PM_CHILD_COMMAND(file_dir_get_ini) {
  if (argc < 3) return 2;
  PmThread pm;
  if (!EnterDirectory(argv[1])) return 3;
  FILE* report = std::fopen(argv[2], "w");
  if (!report) return 4;
  for (BYTE which = 0; which <= 2; ++which) {
    for (USHORT capacity : {256, 4, 1}) {
      CHAR out[256];
      std::memset(out, '#', sizeof out);
      out[sizeof out - 1] = '\0';  // a missing terminator shows as a run of '#'
      PSZ result = FileDirGetINI(which, capacity, out);
      if (result != out) return 5;
      std::fprintf(report, "%d %d [%s]\n", which, capacity, out);
    }
  }
  return std::fclose(report) == 0 ? 0 : 6;
}

namespace {

ULONG APIENTRY CountFound(PCSZ, ULONG_PTR user) {
  ++*reinterpret_cast<int*>(user);
  return 0;
}

}  // namespace

// file_dir_search DIR DIRECTORY PATTERN: exit code 10 + the files found, 9 when the search
// answered other than 0.
PM_CHILD_COMMAND(file_dir_search) {
  if (argc < 4) return 2;
  PmThread pm;
  if (!EnterDirectory(argv[1])) return 3;
  int found = 0;
  if (FileDirSearch(argv[2], argv[3], CountFound, reinterpret_cast<ULONG_PTR>(&found)) != 0)
    return 9;
  return 10 + found;
}

// file_is_valid_and_runs DIR NAME: asks FileIsValid(NAME), then starts NAME with DosExecPgm
// and the arguments "exit_with 7". Exit code 20 + 2 when FileIsValid answered 1, + 1 when the
// program started and ended with 7.
PM_CHILD_COMMAND(file_is_valid_and_runs) {
  if (argc < 3) return 2;
  PmThread pm;
  if (!EnterDirectory(argv[1])) return 3;
  int valid = int(FileIsValid(argv[2]));
  std::string block = std::string(argv[2]) + '\0' + "exit_with 7" + '\0' + '\0';
  RESULTCODES result{};
  CHAR failed[CCHMAXPATH] = {};
  APIRET rc =
      DosExecPgm(failed, sizeof failed, EXEC_SYNC, block.c_str(), nullptr, &result, argv[2]);
  bool ran = rc == NO_ERROR && result.codeTerminate == TC_EXIT && result.codeResult == 7;
  return 20 + 2 * valid + int(ran);
}
