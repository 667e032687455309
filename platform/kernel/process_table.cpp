#include "kernel/process_table.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"

namespace pm {
namespace {

struct Cleanup {
  int order;
  const char* name;
  ProcessCleanup fn;
};

// Built on first call, so a registration made during another file's static initialisation finds
// the list constructed.
std::vector<Cleanup>& Cleanups() {
  static std::vector<Cleanup> list;
  return list;
}

std::vector<ConsistencyRepair>& Repairs() {
  static std::vector<ConsistencyRepair> list;
  return list;
}

// Taken when the platform is loaded, the earliest moment this process can look.
const pid_t gParentAtStart = getppid();

ProcessTable& Table() {
  return Root<ProcessTable>(ArenaRoot::kProcesses);
}

// Marks an entry as being changed for the duration of a scope (odd sequence number).
class EntryChange {
 public:
  // A sequence of 4 reads 5 during the change and 6 after it. Two overlapping changes to one entry
  // would make it even too early.
  explicit EntryChange(ProcessEntry& e) : e_(e) { e_.seq.fetch_add(1); }
  ~EntryChange() { e_.seq.fetch_add(1); }

 private:
  ProcessEntry& e_;
};

void InitTable(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kProcesses)] = ArenaNew<ProcessTable>();
}

struct RegisterTable {
  RegisterTable() { RegisterRootInit(0, InitTable); }
} gRegisterTable;

void CopyProgram(char (&dst)[256], const char* src) {
  std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

}  // namespace

uint32_t process_table::gSelfSlot = kNoProcess;

uint64_t HostStartTime(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  FILE* f = std::fopen(path, "re");
  if (!f) return 0;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // The command name in parentheses may contain blanks; the fields start after the last ')'.
  char* p = std::strrchr(buf, ')');
  if (!p) return 0;
  ++p;
  char state = 0;
  unsigned long long start = 0;
  // Fields 3 (state) ... 22 (starttime): skip 18 fields between them.
  if (std::sscanf(
          p, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
          &state, &start) != 2)
    return 0;
  if (state == 'Z' || state == 'X' || state == 'x') return 0;
  return start;
}

// The test for 0 matters when a child had already ended as it was recorded: its stored start time
// is 0 and would otherwise match.
bool EntryAlive(const ProcessEntry& entry) {
  if (entry.state == ProcessState::kFree) return false;
  uint64_t start = HostStartTime(entry.pid);
  return start != 0 && start == entry.startTime;
}

pid_t ParentAtStart() {
  return gParentAtStart;
}

ProcessEntry* SelfEntry() {
  return SelfSlot() == kNoProcess ? nullptr : &Table().entries[SelfSlot()];
}

// Finds a dead process too, until CleanUp frees its entry.
ProcessEntry* FindProcess(pid_t pid) {
  if (pid <= 0) return nullptr;
  for (auto& e : Table().entries)
    if (e.state != ProcessState::kFree && e.pid == pid) return &e;
  return nullptr;
}

uint32_t SlotOfEntry(const ProcessEntry* entry) {
  return entry ? uint32_t(entry - Table().entries) : kNoProcess;
}

void RegisterStartedProcess(pid_t pid, const char* program) {
  PM_ASSERT_LOCKED();
  if (FindProcess(pid)) return;  // it joined before we got here
  for (auto& e : Table().entries) {
    if (e.state != ProcessState::kFree) continue;
    EntryChange change(e);
    e.pid = pid;
    e.ppid = getpid();
    e.startTime = HostStartTime(pid);
    e.isHost = 0;
    CopyProgram(e.program, program);
    e.state = ProcessState::kStarted;
    // The count changes before the wake, so a waiter comparing it as it goes to sleep does not
    // miss the change.
    Table().changes.fetch_add(1);
    WakeWord(Table().changes);
    return;
  }
}

void RegisterProcessCleanup(int order, const char* name, ProcessCleanup cleanup) {
  auto& list = Cleanups();
  list.push_back({order, name, cleanup});
  // Sorting here lets CleanUp simply walk the list; equal orders keep their registration order.
  std::stable_sort(list.begin(), list.end(),
                   [](const Cleanup& a, const Cleanup& b) { return a.order < b.order; });
}

void RegisterConsistencyRepair(const char*, ConsistencyRepair repair) {
  Repairs().push_back(repair);
}

int ReapDeadProcesses() {
  PM_ASSERT_LOCKED();
  int reaped = 0;
  for (uint32_t i = 0; i < kMaxProcesses; ++i) {
    ProcessEntry& e = Table().entries[i];
    if (e.state == ProcessState::kFree || i == SelfSlot()) continue;
    if (EntryAlive(e)) continue;
    process_table::CleanUp(i);
    ++reaped;
  }
  return reaped;
}

namespace process_table {

bool Join(bool isHost) {
  PM_ASSERT_LOCKED();
  pid_t self = getpid();
  uint64_t started = HostStartTime(self);
  ProcessEntry* entry = FindProcess(self);
  // The entry that the process which started this one made for it names that process as the
  // parent, even when it ended before this one got here. An entry of an earlier process that had
  // this pid is that process's, which is gone.
  bool startedHere = entry && entry->state == ProcessState::kStarted && entry->startTime == started;
  if (entry && !startedHere) {
    CleanUp(SlotOfEntry(entry));
    entry = nullptr;
  }
  if (!entry) {
    for (auto& e : Table().entries)
      if (e.state == ProcessState::kFree) {
        entry = &e;
        break;
      }
  }
  if (!entry) return false;
  char exe[256] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n < 0) n = 0;
  exe[n] = 0;
  {
    EntryChange change(*entry);
    if (!startedHere) entry->ppid = ParentAtStart();
    entry->pid = self;
    entry->startTime = started;
    entry->isHost = isHost;
    entry->generation++;
    CopyProgram(entry->program, exe);
    entry->state = ProcessState::kJoined;
  }
  gSelfSlot = SlotOfEntry(entry);
  Table().changes.fetch_add(1);
  WakeWord(Table().changes);
  return true;
}

void CleanUp(uint32_t slot) {
  PM_ASSERT_LOCKED();
  ProcessEntry& e = Table().entries[slot];
  // Cleanups run while the entry still holds its pid and state; freeing it first would let them
  // see an empty slot.
  for (const auto& c : Cleanups()) c.fn(slot, e);
  {
    EntryChange change(e);
    e.state = ProcessState::kFree;
    e.pid = 0;
  }
  Table().changes.fetch_add(1);
  WakeWord(Table().changes);
}

void Leave() {
  PM_ASSERT_LOCKED();
  if (gSelfSlot == kNoProcess) return;
  CleanUp(gSelfSlot);
  gSelfSlot = kNoProcess;
}

void RepairAfterDeadHolder() {
  PM_ASSERT_LOCKED();
  ArenaHeap& heap = Header().heap;
  // An odd sequence means the holder died while changing the heap, so it is rebuilt before the
  // repairs and cleanups run.
  if (heap.seq.load() & 1) {
    if (!HeapRebuild(heap)) {
      std::fprintf(stderr, "pm: the desktop heap is damaged beyond repair\n");
      std::abort();
    }
  }
  // An entry caught half-written is closed; if its process is dead, the reaping below cleans
  // up after it (the cleanups find what a process holds by scanning, so running them again
  // after an interrupted clean-up is harmless).
  for (auto& e : Table().entries)
    if (e.seq.load() & 1) e.seq.fetch_add(1);
  // Repairs precede reaping, so that the cleanups work on structures already made consistent.
  for (auto repair : Repairs()) repair();
  ReapDeadProcesses();
}

}  // namespace process_table
}  // namespace pm
