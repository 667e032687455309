// Commands of the library's test child for the core: the error report and the allocator.
#include <vimb/vimb.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "pm_thread.h"
#include "support/child_command.h"

using vimb::test::PmThread;

// report_error FUNCTION NUMBER CODE: reports, after a failed PM call when CODE is 0, and exits
// with 100 + the report's answer once the report returns.
PM_CHILD_COMMAND(report_error) {
  if (argc < 4) return 2;
  PmThread pm;
  ULONG code = ULONG(std::strtoul(argv[3], nullptr, 0));
  // A window that does not exist: the PM last error the report must show.
  if (code == 0 && WinQueryWindow(HWND(0x7ead0001), QW_PARENT) != NULLHANDLE) return 3;
  ULONG answer = ReportError(argv[1], USHORT(std::strtoul(argv[2], nullptr, 0)), code);
  return 100 + int(answer & 0xff);
}

namespace {

// A resize to exactly this size never returns, so that a call can be caught holding the
// allocator's mutex; every other resize goes to the real heap.
constexpr size_t kHangingSize = 0x7FFF0456;

}  // namespace

extern "C" void* realloc(void* block, size_t size) {
  using Realloc = void* (*)(void*, size_t);
  static const Realloc next = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
  if (size == kHangingSize) {
    for (;;) pause();
  }
  return next(block, size);
}

// mem_hang: starts a resize that never ends, inside the allocator's mutex, until it is killed.
PM_CHILD_COMMAND(mem_hang) {
  PmThread pm;
  PVOID block = nullptr;
  if (MemManager(&block, 16) != 0) return 3;
  MemManager(&block, kHangingSize);
  return 4;
}

// mem_churn ROUNDS [STOPFILE]: allocates, fills, resizes, checks and releases blocks through the
// allocator, ROUNDS times (0: until killed); with STOPFILE, until that file exists and then ROUNDS
// times more. Exit code 0 when every call succeeded and every block kept its contents.
PM_CHILD_COMMAND(mem_churn) {
  if (argc < 2) return 2;
  PmThread pm;
  unsigned long rounds = std::strtoul(argv[1], nullptr, 0);
  const char* stopFile = argc > 2 ? argv[2] : nullptr;
  auto fill = static_cast<BYTE>(getpid());
  unsigned long round = 0;
  auto churnOnce = [&] {
    ULONG size = 16 + ULONG(round++ % 200);
    PVOID block = nullptr;
    if (MemManager(&block, size) != 0 || !block) return 3;
    std::memset(block, fill, size);
    if (MemManager(&block, size * 3) != 0 || !block) return 4;
    for (ULONG i = 0; i < size; ++i) {
      if (static_cast<BYTE*>(block)[i] != fill) return 5;
    }
    if (MemManager(&block, 0) != 0 || block) return 6;
    return 0;
  };
  if (stopFile) {
    while (access(stopFile, F_OK) != 0) {
      if (int rc = churnOnce()) return rc;
    }
    round = 0;
  }
  while (rounds == 0 || round < rounds) {
    if (int rc = churnOnce()) return rc;
  }
  return 0;
}
