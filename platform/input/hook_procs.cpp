#include "input/hook_procs.h"

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/modules.h"

namespace pm::input {
namespace {

std::atomic<uint64_t> gEpoch{1};
std::mutex gMutex;
std::map<std::pair<HMODULE, uint64_t>, void*> gResolved;

void OnJoin() {
  std::lock_guard guard(gMutex);
  gResolved.clear();
  gEpoch.fetch_add(1);
}

struct Registration {
  Registration() { RegisterJoinHook(OnJoin); }
} gRegistration;

// Takes a reference of our own on the object that holds `address`, so that the program freeing
// its module (DosFreeModule) cannot unload a procedure this process still calls as a hook.
void Pin(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return;
  dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace

uint64_t DesktopEpoch() {
  return gEpoch.load();
}

void* HookProcedure(HMODULE hmod, uint64_t offset) {
  PM_ASSERT_UNLOCKED();
  auto key = std::make_pair(hmod, offset);
  {
    std::lock_guard guard(gMutex);
    auto it = gResolved.find(key);
    if (it != gResolved.end()) return it->second;
  }
  // Not under the mutex: loading the module runs its initialisation, which may use hooks too.
  void* address = AddressInModule(hmod, uintptr_t(offset));
  if (address) Pin(address);
  std::lock_guard guard(gMutex);
  return gResolved.emplace(key, address).first->second;
}

}  // namespace pm::input
