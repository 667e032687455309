// Child commands of the kernel tests.
#include <pm/pm.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "support/child_command.h"

// Takes the arena lock and keeps it until killed; with "alloc" it first starts a heap change
// and dies in the middle of it, as a process killed inside the allocator would.
PM_CHILD_COMMAND(hold_arena_lock) {
  if (!pm::EnsureDesktop()) return 3;
  pm::ArenaLock lock;
  if (argc > 1 && std::string(argv[1]) == "alloc") {
    pm::Header().heap.seq.fetch_add(1);  // a change begun and never finished
  }
  // Tell the test, through an event it made, while holding the lock (which is re-entrant, so the
  // semaphore calls do not wait for it).
  if (argc > 2) {
    HEV held = 0;
    if (DosOpenEventSem(argv[2], &held) != NO_ERROR || DosPostEventSem(held) != NO_ERROR) return 4;
  }
  for (;;) pause();
}

// Joins the desktop and stays until killed or the desktop ends.
PM_CHILD_COMMAND(idle) {
  if (!pm::EnsureDesktop()) return 3;
  while (!pm::DesktopEnded()) pm::WaitWord(pm::Header().ended, 0, pm::Deadline::In(pm::kWaitSlice));
  return 0;
}

// Starts with no desktop, so the first use creates an embedded one; checks that its name went
// to PM_DESKTOP for the processes started from here. Exit code 0 when all holds.
PM_CHILD_COMMAND(embedded_probe) {
  unsetenv("PM_DESKTOP");
  if (!pm::EnsureDesktop()) return 3;
  std::string expected = "embedded-" + std::to_string(getpid());
  const char* inherited = getenv("PM_DESKTOP");
  if (!inherited || expected != inherited) return 4;
  if (!pm::IsDesktopHost() || pm::DesktopName() != expected) return 5;
  return 0;
}

// Breaks one of the platform's rules about the arena lock, with standard error sent to the file
// argv[2]: "wait" waits for a word while holding the lock, "sleep" sleeps while holding it,
// "alloc" allocates from the arena without it. The platform must stop the process.
PM_CHILD_COMMAND(break_lock_rule) {
  if (argc < 3 || !std::freopen(argv[2], "w", stderr)) return 2;
  if (!pm::EnsureDesktop()) return 3;
  std::string rule = argv[1];
  std::atomic<uint32_t> word{0};
  if (rule == "wait") {
    pm::ArenaLock lock;
    pm::WaitWord(word, 0, pm::Deadline::In(std::chrono::milliseconds(10)));
  } else if (rule == "sleep") {
    pm::ArenaLock lock;
    DosSleep(1);
  } else if (rule == "alloc") {
    pm::ArenaAlloc(16);
  } else {
    return 2;
  }
  return 0;  // the rule was broken and nothing noticed
}
