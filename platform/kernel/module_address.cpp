// Addresses as (module, offset) pairs, which mean the same in every process of the desktop, and
// back: how a procedure installed by one process is found in another.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/module_registry.h"
#include "kernel/modules.h"

namespace pm {

using module::LocalModule;

namespace {

// The load bias of a module this process has loaded, or false when it has not.
bool BiasOf(const LocalModule& m, uintptr_t* bias) {
  if (m.executable) {
    // The program is the first object the dynamic linker lists.
    link_map* map = nullptr;
    void* self = dlopen(nullptr, RTLD_LAZY);
    bool ok = self && dlinfo(self, RTLD_DI_LINKMAP, &map) == 0 && map;
    if (ok) *bias = map->l_addr;
    if (self) dlclose(self);
    return ok;
  }
  void* dl = dlopen(m.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!dl) return false;
  link_map* map = nullptr;
  bool ok = dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 && map;
  if (ok) *bias = map->l_addr;
  dlclose(dl);
  return ok;
}

// Loads a module of the desktop into this process for good (until it leaves the desktop).
LocalModule* LoadForeign(HMODULE hmod) {
  std::string path;
  {
    ArenaLock lock;
    const ModuleRecord* r = Modules().modules.Find(hmod);
    // Another process's program cannot be loaded into this one.
    if (!r || r->isExecutable) return nullptr;
    path = r->path;
  }
  void* dl;
  {
    module::LoadingScope loading(path);
    dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!dl) return nullptr;
  LocalModule* m = module::FindOrAdd(path);
  {
    std::lock_guard guard(module::RegistryMutex());
    ++m->loads;
    m->dl = dl;
    m->initFailed = false;
  }
  module::SyncPending();
  module::Sync(m);
  return m;
}

}  // namespace

HMODULE ExecutableModule() {
  if (!EnsureDesktop()) return 0;
  LocalModule* m = module::FindOrAdd(module::ExecutablePath());
  {
    std::lock_guard guard(module::RegistryMutex());
    m->implicit = m->executable = true;
    if (m->hmod) return m->hmod;
  }
  module::Sync(m);
  std::lock_guard guard(module::RegistryMutex());
  return m->hmod;
}

bool ModuleFromAddress(const void* address, HMODULE* hmod, uintptr_t* offset) {
  if (!address || !hmod || !offset || !EnsureDesktop()) return false;
  std::string path;
  uintptr_t bias = 0;
  if (!module::ObjectOf(address, &path, &bias)) return false;
  module::SyncPending();
  LocalModule* m = module::FindOrAdd(path);
  bool executable = path == module::ExecutablePath();
  bool registered;
  {
    std::lock_guard guard(module::RegistryMutex());
    registered = m->hmod != 0;
    // The address lies in it, so the host's loader has it loaded.
    if (!m->implicit && m->loads == 0) m->implicit = true;
    if (executable) m->executable = true;
  }
  if (!registered) module::Sync(m);
  std::lock_guard guard(module::RegistryMutex());
  if (!m->hmod) return false;
  *hmod = m->hmod;
  *offset = reinterpret_cast<uintptr_t>(address) - bias;
  return true;
}

void* AddressInModule(HMODULE hmod, uintptr_t offset) {
  PM_ASSERT_UNLOCKED();  // loading a module runs its initialisation
  if (!EnsureDesktop()) return nullptr;
  LocalModule* m = module::FindByHandle(hmod);
  if (!m) m = LoadForeign(hmod);
  if (!m) return nullptr;
  uintptr_t bias = 0;
  if (!BiasOf(*m, &bias)) return nullptr;
  void* address = reinterpret_cast<void*>(bias + offset);
  // An offset from another process is checked: it must land inside the same module here.
  std::string path;
  uintptr_t check = 0;
  if (!module::ObjectOf(address, &path, &check) || path != m->path || check != bias) return nullptr;
  return address;
}

}  // namespace pm
