// Child commands of the shared memory, path and beep tests. Exit code 0 means every check held;
// a failing check prints what went wrong and exits with a code of its own.
#include <pm/pm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "kernel/shared_mem.h"
#include "support/child_command.h"

namespace {

// Where a child writes its answer into a block that the test gave it.
constexpr size_t kReplyOffset = 2048;

void* AddressOf(const char* hex) {
  return reinterpret_cast<void*>(std::strtoull(hex, nullptr, 16));
}

int Fail(int code, const char* what) {
  std::fprintf(stderr, "pm_test_child: %s\n", what);
  return code;
}

void Reply(void* block) {
  std::snprintf(static_cast<char*>(block) + kReplyOffset, 64, "reply from %d", int(getpid()));
}

void IdleUntilEnded() {
  while (!pm::DesktopEnded()) pm::WaitWord(pm::Header().ended, 0, pm::Deadline::In(pm::kWaitSlice));
}

}  // namespace

// Opens a named block, checks that it lies at the address the test saw and holds the test's
// text, answers in it and frees it. Args: NAME ADDRESS TEXT.
PM_CHILD_COMMAND(shmem_open_named) {
  if (argc < 4) return 2;
  void* p = nullptr;
  if (DosGetNamedSharedMem(&p, argv[1], PAG_READ | PAG_WRITE) != NO_ERROR)
    return Fail(10, "DosGetNamedSharedMem failed");
  if (p != AddressOf(argv[2])) return Fail(11, "the block lies at another address");
  if (std::strcmp(static_cast<char*>(p), argv[3]) != 0)
    return Fail(12, "the block holds other text");
  Reply(p);
  return DosFreeMem(p) == NO_ERROR ? 0 : Fail(13, "DosFreeMem failed");
}

// Waits (10 s at most) until the test gave it the block at ADDRESS, checks its TEXT and answers.
// It leaves without freeing the block: leaving must drop its hold. Args: ADDRESS TEXT.
PM_CHILD_COMMAND(shmem_await_given) {
  if (argc < 3) return 2;
  if (!pm::EnsureDesktop()) return 3;
  void* p = AddressOf(argv[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pm::SharedMemInfo info{};
  while (!(pm::SharedMemQuery(p, &info) && info.holdsOfCaller > 0)) {
    if (std::chrono::steady_clock::now() > deadline) return Fail(10, "never given the block");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (std::strcmp(static_cast<char*>(p), argv[2]) != 0)
    return Fail(11, "the block holds other text");
  Reply(p);
  return 0;
}

// DosGetSharedMem of the block at ADDRESS must answer EXPECTED; when it succeeds the block must
// hold TEXT, and the child answers and frees it. Args: ADDRESS EXPECTED TEXT.
PM_CHILD_COMMAND(shmem_get) {
  if (argc < 4) return 2;
  void* p = AddressOf(argv[1]);
  APIRET rc = DosGetSharedMem(p, PAG_READ | PAG_WRITE);
  if (rc != APIRET(std::atoi(argv[2]))) return Fail(10, "DosGetSharedMem answered otherwise");
  if (rc != NO_ERROR) return 0;
  if (std::strcmp(static_cast<char*>(p), argv[3]) != 0)
    return Fail(11, "the block holds other text");
  Reply(p);
  return DosFreeMem(p) == NO_ERROR ? 0 : Fail(12, "DosFreeMem failed");
}

// Takes a hold on a named block and keeps it until killed or the desktop ends. Args: NAME.
PM_CHILD_COMMAND(shmem_hold_named) {
  if (argc < 2) return 2;
  void* p = nullptr;
  if (DosGetNamedSharedMem(&p, argv[1], PAG_READ) != NO_ERROR)
    return Fail(10, "DosGetNamedSharedMem failed");
  IdleUntilEnded();
  return 0;
}

// Dies in the middle of making a shared block: under the arena lock it takes a record, puts a
// freshly allocated block in it and never finishes. The block's address goes to the first
// eight bytes of the named block NAME, which the test watches; then it waits to be killed.
PM_CHILD_COMMAND(shmem_die_in_change) {
  if (argc < 2) return 2;
  void* mailbox = nullptr;
  if (DosGetNamedSharedMem(&mailbox, argv[1], PAG_READ | PAG_WRITE) != NO_ERROR)
    return Fail(10, "DosGetNamedSharedMem failed");
  pm::ArenaLock lock;
  auto& table = pm::Root<pm::SharedMemTable>(pm::ArenaRoot::kSharedMemory);
  for (auto& b : table.blocks) {
    if (b.inUse || b.base) continue;
    b.seq.fetch_add(1);
    void* block = pm::ArenaAlloc(2 * pm::kPageBytes, pm::kPageBytes);
    if (!block) return Fail(11, "the arena is full");
    b.base = reinterpret_cast<uint64_t>(block);
    b.processHolds[pm::SelfSlot()] = 1;
    static_cast<std::atomic<uint64_t>*>(mailbox)->store(b.base);
    for (;;) pause();
  }
  return Fail(12, "no free record");
}

// Beeps once. Args: FREQUENCY DURATION.
PM_CHILD_COMMAND(beep) {
  if (argc < 3) return 2;
  return DosBeep(ULONG(std::atoi(argv[1])), ULONG(std::atoi(argv[2]))) == NO_ERROR ? 0 : 10;
}

// Translates OS/2 paths with the drive map that PM_DRIVES gave this process and compares each
// with the host path expected. Args: (OS2PATH HOSTPATH)...
PM_CHILD_COMMAND(path_resolve) {
  for (int i = 1; i + 1 < argc; i += 2) {
    char host[4096];
    if (EmuHostPath(argv[i], host, sizeof host) != NO_ERROR) return Fail(10, argv[i]);
    if (std::string(host) != argv[i + 1]) return Fail(11, host);
  }
  return 0;
}
