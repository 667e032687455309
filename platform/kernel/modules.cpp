// The module table of the desktop and this process's registry of modules: registering them when
// the process joins, the init and term routines at the desktop's first and last use, and giving
// back the references of a process that leaves or dies.
#include "kernel/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include <pm/pmdos.h>
#include <pm/pmemu.h>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/module_registry.h"

namespace pm {
namespace module {
namespace {

constexpr int kRootOrder = 23;
// Last, so that the cleanups before it can still name the process's modules.
constexpr int kCleanupOrder = 900;

struct Registry {
  std::mutex mutex;
  std::deque<LocalModule> modules;  // a deque keeps addresses stable as it grows
  bool leaving = false;
};

std::atomic<bool> gPending{false};
thread_local const std::string* tLoading = nullptr;

// Never destroyed: libraries detach from their destructors, which may run after the static
// objects of this library are gone.
Registry& Reg() {
  static Registry* registry = new Registry;
  return *registry;
}

uint32_t UseCount(const ModuleRecord& r) {
  uint32_t n = 0;
  for (uint16_t refs : r.refs) n += refs != 0;
  return n;
}

void FreeIfUnused(uint32_t handle) {
  PM_ASSERT_LOCKED();
  ModuleRecord* r = Modules().modules.Find(handle);
  if (r && UseCount(*r) == 0) Modules().modules.Free(handle);
}

uint32_t FindRecord(const std::string& path) {
  PM_ASSERT_LOCKED();
  auto& table = Modules().modules;
  for (size_t i = 0; i < table.Capacity(); ++i) {
    uint32_t h = table.HandleAt(i);
    if (h && path == table.slots[i].value.path) return h;
  }
  return 0;
}

struct Transition {
  uint32_t handle = 0;
  bool first = false;  // the desktop's use count went from 0 to 1
  bool last = false;   // and from 1 to 0
};

// Sets this process's references to the record of `path`, creating the record when needed.
Transition SetReferences(const std::string& path, bool executable, uint16_t want, uint32_t hint) {
  ArenaLock lock;
  auto& table = Modules().modules;
  uint32_t self = SelfSlot();
  ModuleRecord* r = hint ? table.Find(hint) : nullptr;
  uint32_t h = r && path == r->path ? hint : FindRecord(path);
  if (!h) {
    if (want == 0) return {};
    if (path.size() >= kModulePathMax) {
      std::fprintf(stderr, "pm: module path too long to register: %s\n", path.c_str());
      return {};
    }
    h = table.Allocate();
    if (!h) {
      std::fprintf(stderr, "pm: the desktop's module table is full; %s is not registered\n",
                   path.c_str());
      return {};
    }
    r = table.Find(h);
    std::memcpy(r->path, path.c_str(), path.size() + 1);
    ModuleNameOf(r->path, r->name);
    r->isExecutable = executable;
  }
  r = table.Find(h);
  uint32_t before = UseCount(*r);
  r->refs[self] = want;
  uint32_t after = UseCount(*r);
  return {h, before == 0 && after > 0, before > 0 && after == 0};
}

// A library with a routine is never unmapped by a plain dlclose once registered: its term
// routine must run while it is mapped, and a destructor, running inside the host's loader, may
// not take the locks that registering needs. DosFreeModule runs the routine instead, and the
// leaving process for what it still holds.
void Pin(LocalModule* m, const std::string& path) {
  {
    std::lock_guard guard(Reg().mutex);
    if (m->pinned || m->executable) return;
    m->pinned = true;
  }
  if (void* dl = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(dl);
}

// The loader lock is held, so no other process changes references meanwhile.
void SyncUnderLoaderLock(LocalModule* m) {
  uint16_t want;
  std::string path;
  bool executable;
  PFNINITTERM routine;
  uint32_t hint;
  {
    std::lock_guard guard(Reg().mutex);
    uint32_t refs = m->initFailed || Reg().leaving ? 0 : (m->implicit ? 1 : 0) + m->loads;
    want = uint16_t(refs > 0xFFFF ? 0xFFFF : refs);
    path = m->path;
    executable = m->executable;
    routine = m->initTerm;
    hint = m->hmod;
  }
  Transition t = SetReferences(path, executable, want, hint);
  if (t.handle) {
    // Set before the routine runs, so that it can use its own handle.
    std::lock_guard guard(Reg().mutex);
    m->hmod = t.handle;
  }
  if (t.first && routine && routine(t.handle, 0) == 0) {
    std::fprintf(stderr, "pm: the initialisation routine of %s failed\n", path.c_str());
    {
      std::lock_guard guard(Reg().mutex);
      m->initFailed = true;
      m->hmod = 0;
    }
    ArenaLock lock;
    if (ModuleRecord* r = Modules().modules.Find(t.handle)) r->refs[SelfSlot()] = 0;
    FreeIfUnused(t.handle);
    return;
  }
  if (t.handle && want > 0 && routine) Pin(m, path);
  if (t.last) {
    if (routine) routine(t.handle, 1);
    ArenaLock lock;
    FreeIfUnused(t.handle);
  }
  if (want == 0) {
    std::lock_guard guard(Reg().mutex);
    m->hmod = 0;
  }
}

void NoteLoaderBusy(const LocalModule* m) {
  pid_t holder = 0;
  {
    ArenaLock lock;
    uint32_t slot = OwnerSlot(Modules().loaderLock.owner.load());
    if (slot < kMaxProcesses) holder = Root<ProcessTable>(ArenaRoot::kProcesses).entries[slot].pid;
  }
  std::string path;
  {
    std::lock_guard guard(Reg().mutex);
    path = m->path;
  }
  std::fprintf(stderr,
               "pm: %s: the desktop's loader stayed busy for %u ms (process %d runs the "
               "initialisation or termination routine of a module); the module call gives up\n",
               path.c_str(), kLoaderWaitMs, int(holder));
}

LocalModule* FindByAnchorLocked(const void* anchor) {
  for (auto& m : Reg().modules)
    if (anchor && m.anchor == anchor) return &m;
  return nullptr;
}

std::vector<LocalModule*> AllModules() {
  std::lock_guard guard(Reg().mutex);
  std::vector<LocalModule*> all;
  for (auto& m : Reg().modules) all.push_back(&m);
  return all;
}

std::string LibpmPath() {
  std::string path;
  uintptr_t bias = 0;
  ObjectOf(reinterpret_cast<const void*>(&Modules), &path, &bias);
  return path;
}

// Every module that the process loaded before it joined (the executable, libpm, the libraries
// linked with it) becomes a module of the desktop now.
void OnJoin() {
  LocalModule* exe = FindOrAdd(ExecutablePath());
  LocalModule* pm = FindOrAdd(LibpmPath());
  {
    std::lock_guard guard(Reg().mutex);
    exe->implicit = exe->executable = true;
    pm->implicit = true;
  }
  gPending.store(false);
  for (LocalModule* m : AllModules()) Sync(m);
}

void OnLeave() {
  {
    // Dead processes still count as users until reaped; the last living user must see that it
    // is the last, so that the term routines run.
    ArenaLock lock;
    ReapDeadProcesses();
  }
  {
    std::lock_guard guard(Reg().mutex);
    Reg().leaving = true;
  }
  for (LocalModule* m : AllModules())
    if (m->hmod) Sync(m);
  // The loads were made in this desktop and with its handles; a desktop joined later starts
  // with what came with the process only. The libraries stay mapped, since code of the process
  // may still run in them.
  std::lock_guard guard(Reg().mutex);
  Reg().leaving = false;
  for (auto& m : Reg().modules) {
    m.hmod = 0;
    m.initFailed = false;
    m.loads = 0;
    m.dl = nullptr;
  }
}

void InitTable(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kModules)] = ArenaNew<ModuleTable>();
}

// A process that dies cannot run term routines; its references simply go. With the loader lock
// free nobody is between the references and a routine, so a record left without users by a
// process that died in the middle of registering goes too.
void DropProcess(uint32_t slot, const ProcessEntry&) {
  PM_ASSERT_LOCKED();
  if (slot >= kMaxProcesses) return;
  MutexCoreReleaseOwnedBy(Modules().loaderLock, slot);
  bool loaderFree = Modules().loaderLock.owner.load() == 0;
  auto& table = Modules().modules;
  for (size_t i = 0; i < table.Capacity(); ++i) {
    uint32_t h = table.HandleAt(i);
    if (!h) continue;
    uint16_t& refs = table.slots[i].value.refs[slot];
    if (refs == 0 && !loaderFree) continue;
    refs = 0;
    FreeIfUnused(h);
  }
}

void RepairTable() {
  PM_ASSERT_LOCKED();
  auto& table = Modules().modules;
  // While somebody holds the loader lock, a record without users may be running its term
  // routine; that holder frees it.
  bool loaderBusy = Modules().loaderLock.owner.load() != 0;
  uint32_t used = 0;
  for (size_t i = 0; i < table.Capacity(); ++i) {
    auto& s = table.slots[i];
    if (s.seq.load() & 1) s.seq.fetch_add(1);
    if (!s.inUse) continue;
    if (!loaderBusy && UseCount(s.value) == 0) {
      s.inUse = 0;
      s.generation = (s.generation + 1) & 0xFFF;
      continue;
    }
    ++used;
  }
  table.used = used;
}

struct Registrations {
  Registrations() {
    RegisterRootInit(kRootOrder, InitTable);
    RegisterProcessCleanup(kCleanupOrder, "modules", DropProcess);
    RegisterConsistencyRepair("modules", RepairTable);
    RegisterJoinHook(OnJoin);
    RegisterLeaveHook(OnLeave);
  }
} gRegistrations;

}  // namespace

std::mutex& RegistryMutex() {
  return Reg().mutex;
}

LocalModule* FindByPath(const std::string& path) {
  std::lock_guard guard(Reg().mutex);
  for (auto& m : Reg().modules)
    if (m.path == path) return &m;
  return nullptr;
}

LocalModule* FindOrAdd(const std::string& path) {
  std::lock_guard guard(Reg().mutex);
  for (auto& m : Reg().modules)
    if (m.path == path) return &m;
  Reg().modules.emplace_back();
  Reg().modules.back().path = path;
  return &Reg().modules.back();
}

LocalModule* FindByHandle(HMODULE hmod) {
  if (hmod == 0) return nullptr;
  std::lock_guard guard(Reg().mutex);
  for (auto& m : Reg().modules)
    if (m.hmod == hmod) return &m;
  return nullptr;
}

bool Joined() {
  return ArenaMapped() && SelfSlot() < kMaxProcesses;
}

bool SyncPending() {
  if (!gPending.load() || !Joined() || !gPending.exchange(false)) return true;
  for (LocalModule* m : AllModules()) {
    if (Sync(m)) continue;
    // The loader is busy: the next module call tries again rather than wait once per module.
    gPending.store(true);
    return false;
  }
  return true;
}

LoadingScope::LoadingScope(const std::string& path) : previous_(tLoading) {
  tLoading = &path;
}
LoadingScope::~LoadingScope() {
  tLoading = previous_;
}

bool Sync(LocalModule* m) {
  if (!Joined()) return true;
  MutexCore& loader = Modules().loaderLock;
  uint32_t rc = MutexCoreRequest(loader, kLoaderWaitMs);
  if (rc == ERROR_TIMEOUT) NoteLoaderBusy(m);
  if (rc != NO_ERROR && rc != ERROR_SEM_OWNER_DIED) return false;
  SyncUnderLoaderLock(m);
  MutexCoreRelease(loader);
  return true;
}

std::string Canonical(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string ExecutablePath() {
  static const std::string* path = new std::string(Canonical("/proc/self/exe"));
  return *path;
}

bool ObjectOf(const void* address, std::string* path, uintptr_t* bias) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
    return false;
  *bias = map->l_addr;
  // The program itself is the object without a name.
  *path = map->l_name && *map->l_name ? Canonical(map->l_name) : ExecutablePath();
  return true;
}

}  // namespace module

ModuleTable& Modules() {
  return Root<ModuleTable>(ArenaRoot::kModules);
}

std::string ProgramFile() {
  return module::ExecutablePath();
}

std::string ModuleFileOf(const void* address) {
  std::string path;
  uintptr_t bias = 0;
  return module::ObjectOf(address, &path, &bias) ? path : std::string();
}

void ModuleNameOf(const char* path, char (&name)[kModuleNameMax]) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  const char* dot = std::strchr(base, '.');
  size_t stem = dot ? size_t(dot - base) : std::strlen(base);
  // Only shared objects carry the "lib" of the host's naming; a program called "library" keeps
  // its name.
  const char* so = std::strstr(base, ".so");
  bool sharedObject = so && (so[3] == 0 || so[3] == '.');
  if (sharedObject && stem > 3 && strncasecmp(base, "lib", 3) == 0) {
    base += 3;
    stem -= 3;
  }
  if (stem >= kModuleNameMax) stem = kModuleNameMax - 1;
  for (size_t i = 0; i < stem; ++i) {
    char c = base[i];
    name[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  name[stem] = 0;
}

uint32_t ModuleUseCount(HMODULE hmod) {
  if (!EnsureDesktop()) return 0;
  ArenaLock lock;
  ModuleRecord* r = Modules().modules.Find(hmod);
  return r ? module::UseCount(*r) : 0;
}

}  // namespace pm

using namespace pm;
using namespace pm::module;

extern "C" {

void EmuModuleAttach(PFNINITTERM pfnInitTerm, const void* pAnchor) {
  std::string path;
  uintptr_t bias = 0;
  if (!pAnchor || !ObjectOf(pAnchor, &path, &bias)) return;
  LocalModule* m = FindOrAdd(path);
  std::lock_guard guard(RegistryMutex());
  m->initTerm = pfnInitTerm;
  m->anchor = pAnchor;
  m->initFailed = false;
  // Loaded at start-up, as a dependency or by a plain dlopen: the process holds it until it
  // leaves. What DosLoadModule loads is the caller's load instead.
  if (!tLoading || *tLoading != path) m->implicit = true;
  // Registered (and initialised) by the module call that loaded it, or when the process joins.
  gPending.store(true);
}

void EmuModuleDetach(const void* pAnchor) {
  std::lock_guard guard(RegistryMutex());
  LocalModule* m = FindByAnchorLocked(pAnchor);
  if (!m) return;
  // Registered libraries are pinned, so this is the process's end or a library that was never
  // registered; either way there is nothing left to run.
  m->implicit = false;
  m->initTerm = nullptr;
  m->anchor = nullptr;
  gPending.store(true);
}

}  // extern "C"
