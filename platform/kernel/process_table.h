// The desktop's process table: which host processes belong to the desktop, how to tell the dead
// from the living (pid plus start time), and the repair that returns everything a dead process
// held. Subsystems register a cleanup that runs, under the arena lock, for every process that
// leaves or dies.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "kernel/arena.h"

namespace pm {

inline constexpr uint32_t kMaxProcesses = 64;
inline constexpr uint32_t kNoProcess = UINT32_MAX;

enum class ProcessState : uint32_t {
  kFree = 0,
  kStarted = 1,  // started by a process of the desktop, not joined (yet)
  kJoined = 2,   // mapped the arena and registered itself
};

struct ProcessEntry {
  std::atomic<uint32_t> seq;
  ProcessState state;
  pid_t pid;
  pid_t ppid;
  uint64_t startTime;  // host start time of the process, to tell a reused pid apart
  uint32_t generation;
  uint32_t isHost;
  char program[256];  // the file that runs, as a host path
};

struct ProcessTable {
  ProcessEntry entries[kMaxProcesses];
  std::atomic<uint32_t> changes;  // bumped when an entry is added or removed (a futex word)
};

// Host start time of a process (field 22 of /proc/<pid>/stat), or 0 when it no longer runs or
// is a zombie.
uint64_t HostStartTime(pid_t pid);

// True while the process of the entry runs (it is neither gone, nor a zombie, nor a newer
// process that took its pid).
bool EntryAlive(const ProcessEntry& entry);

// The process that started this one, as the host named it when the platform was loaded: OS/2
// keeps the parent a process was started by, while the host names whoever adopted it since.
pid_t ParentAtStart();

namespace process_table {
extern uint32_t gSelfSlot;  // written by Join and Leave only
}  // namespace process_table

// This process's slot in the table, or kNoProcess before joining. Inline: every semaphore call
// and many others ask.
inline uint32_t SelfSlot() {
  return process_table::gSelfSlot;
}
ProcessEntry* SelfEntry();

// The entry of a pid of this desktop, or nullptr. Lock held.
ProcessEntry* FindProcess(pid_t pid);
uint32_t SlotOfEntry(const ProcessEntry* entry);

// Registers a child that a process of the desktop started; it takes the entry over when it joins.
void RegisterStartedProcess(pid_t pid, const char* program);

// Called for each process that leaves the desktop or is found dead: the arena lock is held and
// `slot` still names the process's entry. Cleanups run in ascending `order`.
using ProcessCleanup = void (*)(uint32_t slot, const ProcessEntry& entry);
void RegisterProcessCleanup(int order, const char* name, ProcessCleanup cleanup);

// Lock-holder repair: called by ArenaLock when the previous holder died. Lock held.
using ConsistencyRepair = void (*)();
void RegisterConsistencyRepair(const char* name, ConsistencyRepair repair);

// Finds every dead process of the table and cleans up after it. Lock held. Returns how many.
int ReapDeadProcesses();

// Internal to the kernel: joining, leaving and the repair run by the lock.
namespace process_table {
bool Join(bool isHost);  // lock held; false when the table is full
void Leave();            // lock held; runs the cleanups for this process
void RepairAfterDeadHolder();
void CleanUp(uint32_t slot);
}  // namespace process_table

}  // namespace pm
