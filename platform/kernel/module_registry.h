// The process-private side of modules, shared by the module sources only: which modules this
// process has loaded, why, and keeping the arena's references of this process in line with
// that. Not for use outside the module sources; the platform uses modules.h.
#pragma once

#include <pm/pmemu.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace pm::module {

struct LocalModule {
  std::string path;  // canonical host path
  PFNINITTERM initTerm = nullptr;
  const void* anchor = nullptr;  // of EMU_MODULE_INITTERM, while the library is attached
  bool implicit = false;         // loaded with the process or by the host's loader
  bool executable = false;
  bool initFailed = false;  // its initialisation refused; not registered until attached again
  bool pinned = false;      // kept mapped until the process ends, so its term routine can run
  uint32_t loads = 0;       // DosLoadModule and AddressInModule references, each one dlopen
  void* dl = nullptr;       // the dlopen handle of those loads
  HMODULE hmod = 0;         // its record in the current desktop while this process uses it
};

// The record of a path, added when new, or found by path or by its handle in the current
// desktop. Records are never removed, so pointers stay valid. Each takes the registry mutex.
LocalModule* FindOrAdd(const std::string& path);
LocalModule* FindByPath(const std::string& path);
LocalModule* FindByHandle(HMODULE hmod);

// Brings this process's references in the module's arena record in line with its local state,
// registering or freeing the record and running the init or term routine when the desktop's use
// count passes between 0 and 1. Does nothing before the process joined a desktop. False when it
// gave up: the desktop's loader stayed busy for kLoaderWaitMs (another process's routine runs
// that long) or the desktop ended; it says so on standard error.
bool Sync(LocalModule* m);

// Registers what library constructors and destructors recorded meanwhile. They run inside the
// host's loader, holding its lock, and must not take the arena lock there (a thread holding
// the arena lock may need the loader's lock); so they only record, and every module call that
// follows (and joining) brings the arena up to date here. False when it gave up, as Sync does.
bool SyncPending();

// Around a dlopen of the module calls: the library that this thread loads on purpose counts as
// a load of the caller, not as an implicit reference, when its constructor attaches it.
class LoadingScope {
 public:
  explicit LoadingScope(const std::string& path);
  ~LoadingScope();
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  const std::string* previous_;
};

// True while this process is a member of a desktop and may register modules.
bool Joined();

// Canonical form of a host path (realpath when the file exists).
std::string Canonical(const std::string& path);
std::string ExecutablePath();
// The loaded object that holds `address` in this process: its canonical path and load bias.
bool ObjectOf(const void* address, std::string* path, uintptr_t* bias);

// Guards the fields of every LocalModule. Held only for reading or changing them: never across
// dlopen or dlclose (a library's constructor registers itself), a module's routine or a wait
// for the loader lock.
std::mutex& RegistryMutex();

}  // namespace pm::module
