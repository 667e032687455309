// The module calls (DosLoadModule, DosFreeModule, DosQueryModuleHandle, DosQueryModuleName,
// DosQueryProcAddr): finding a module's file by its name, loading it with dlopen, and looking up
// modules and their exported procedures.
#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pm/pmdos.h>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/module_registry.h"
#include "kernel/modules.h"
#include "kernel/paths.h"

using namespace pm;
using module::LocalModule;

namespace {

constexpr size_t kModuleArgumentMax = CCHMAXPATH;

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A module argument with a folder or drive in it is a path; otherwise it is a module name.
bool IsPathArgument(const char* name) {
  return std::strpbrk(name, "/\\:") != nullptr;
}

// The host file of a path argument: a host path as it is, an OS/2 path through the drive map.
uint32_t HostFileOf(const char* name, std::string* host) {
  if (name[0] == '/') {
    *host = name;
    return NO_ERROR;
  }
  return HostPathOf(name, host);
}

// The entry of `folder` whose name is `file` without regard to case (the exact name first).
bool FindInFolder(const std::string& folder, const std::string& file, std::string* found) {
  if (IsFile(folder + "/" + file)) {
    *found = folder + "/" + file;
    return true;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool ok = false;
  while (dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, file.c_str()) == 0 && IsFile(folder + "/" + e->d_name)) {
      *found = folder + "/" + e->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

// Searches a module name as lib<name>.so, <name>.so and <name> in the folder of libpm, the
// folder of the program and the folders of LD_LIBRARY_PATH, in that order.
bool SearchModule(const char* name, std::string* found) {
  std::string stem = name;
  // An OS/2 program may name the library with its extension.
  if (stem.size() > 4 && strcasecmp(stem.c_str() + stem.size() - 4, ".DLL") == 0)
    stem.resize(stem.size() - 4);
  std::vector<std::string> folders;
  std::string libpm;
  uintptr_t bias = 0;
  if (module::ObjectOf(reinterpret_cast<const void*>(&Modules), &libpm, &bias))
    folders.push_back(FolderOf(libpm));
  folders.push_back(FolderOf(module::ExecutablePath()));
  if (const char* list = std::getenv("LD_LIBRARY_PATH")) {
    std::string all = list;
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) folders.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  const std::string candidates[] = {"lib" + stem + ".so", stem + ".so", stem};
  for (const auto& folder : folders) {
    for (const auto& file : candidates)
      if (FindInFolder(folder, file, found)) return true;
  }
  return false;
}

void CopyName(PSZ buffer, ULONG cb, const std::string& text) {
  if (!buffer || cb == 0) return;
  size_t n = text.size() < cb - 1 ? text.size() : cb - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// What dlopen says about a failure: the module that failed (the library or one it needs) and
// the OS/2 code for it.
uint32_t DlopenFailure(const std::string& path, std::string* failed) {
  const char* text = dlerror();
  std::string message = text ? text : "";
  std::string object = message.substr(0, message.find(": "));
  char name[kModuleNameMax];
  ModuleNameOf(object.empty() ? path.c_str() : object.c_str(), name);
  *failed = name;
  if (message.find("cannot open shared object file") != std::string::npos)
    return ERROR_FILE_NOT_FOUND;
  if (message.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
  return ERROR_BAD_EXE_FORMAT;
}

// The argument of DosQueryModuleHandle as a module name to compare with the table's.
void QueryNameOf(const char* argument, char (&name)[kModuleNameMax]) {
  if (std::strchr(argument, '.')) {
    ModuleNameOf(argument, name);
    return;
  }
  size_t i = 0;
  for (; argument[i] && i + 1 < kModuleNameMax; ++i) {
    char c = argument[i];
    name[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  name[i] = 0;
}

}  // namespace

extern "C" {

APIRET APIENTRY DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  size_t length = strnlen(pszModname, kModuleArgumentMax);
  if (length == 0) return ERROR_INVALID_NAME;
  if (length >= kModuleArgumentMax) return ERROR_FILENAME_EXCED_RANGE;
  char requested[kModuleNameMax];
  ModuleNameOf(pszModname, requested);

  std::string file;
  if (IsPathArgument(pszModname)) {
    uint32_t rc = HostFileOf(pszModname, &file);
    if (rc == NO_ERROR && !IsFile(file)) rc = ERROR_FILE_NOT_FOUND;
    if (rc != NO_ERROR) {
      CopyName(pszName, cbName, requested);
      return rc;
    }
  } else if (!SearchModule(pszModname, &file)) {
    CopyName(pszName, cbName, requested);
    return ERROR_FILE_NOT_FOUND;
  }
  std::string path = module::Canonical(file);

  // The program itself is already loaded; dlopen cannot load a program a second time.
  bool executable = path == module::ExecutablePath();
  void* dl;
  {
    module::LoadingScope loading(path);
    dl = executable ? dlopen(nullptr, RTLD_LAZY) : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!dl) {
    std::string failed;
    uint32_t rc = DlopenFailure(path, &failed);
    CopyName(pszName, cbName, failed);
    return rc;
  }
  LocalModule* m = module::FindOrAdd(path);
  {
    std::lock_guard guard(module::RegistryMutex());
    ++m->loads;
    m->dl = dl;
    // Every load tries the initialisation again, as for a library that was not loaded yet.
    m->initFailed = false;
    if (executable) m->implicit = m->executable = true;
  }
  // Registers the libraries that came with it, then this load, which runs the initialisation
  // when the desktop did not use the module yet.
  bool synced = module::SyncPending() && module::Sync(m);
  HMODULE h;
  bool refused;
  {
    std::lock_guard guard(module::RegistryMutex());
    h = m->hmod;
    refused = m->initFailed;
    if (!h && --m->loads == 0) m->dl = nullptr;
  }
  if (!h) {
    // Its initialisation refused, the desktop's table was full, the desktop's loader stayed busy,
    // or the desktop ended meanwhile.
    dlclose(dl);
    if (synced) module::SyncPending();
    CopyName(pszName, cbName, requested);
    if (refused) return ERROR_INIT_ROUTINE_FAILED;
    return synced || DesktopEnded() ? ERROR_NOT_ENOUGH_MEMORY : ERROR_TIMEOUT;
  }
  *phmod = h;
  return NO_ERROR;
}

APIRET APIENTRY DosFreeModule(HMODULE hmod) {
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  LocalModule* m = module::FindByHandle(hmod);
  if (!m) return ERROR_INVALID_HANDLE;
  void* dl;
  {
    std::lock_guard guard(module::RegistryMutex());
    // What came with the program cannot be freed, only what DosLoadModule loaded.
    if (m->loads == 0) return m->implicit ? ERROR_INVALID_ACCESS : ERROR_INVALID_HANDLE;
    --m->loads;
    dl = m->dl;
    if (m->loads == 0) m->dl = nullptr;
  }
  // Runs the term routine when this was the desktop's last use, while the library is mapped.
  module::Sync(m);
  if (dl) dlclose(dl);
  // Libraries that went with it.
  module::SyncPending();
  return NO_ERROR;
}

APIRET APIENTRY DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_MOD_NOT_FOUND;
  size_t length = strnlen(pszModname, kModuleArgumentMax);
  if (length == 0 || length >= kModuleArgumentMax) return ERROR_INVALID_NAME;
  ExecutableModule();
  module::SyncPending();

  std::string path;
  char name[kModuleNameMax] = {};
  if (IsPathArgument(pszModname)) {
    if (HostFileOf(pszModname, &path) != NO_ERROR) return ERROR_MOD_NOT_FOUND;
    path = module::Canonical(path);
  } else {
    QueryNameOf(pszModname, name);
  }
  ArenaLock lock;
  auto& table = Modules().modules;
  for (size_t i = 0; i < table.Capacity(); ++i) {
    uint32_t h = table.HandleAt(i);
    if (!h) continue;
    const ModuleRecord& r = table.slots[i].value;
    bool match = path.empty() ? std::strcmp(r.name, name) == 0 : path == r.path;
    if (match) {
      *phmod = h;
      return NO_ERROR;
    }
  }
  return ERROR_MOD_NOT_FOUND;
}

APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  if (!pch) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  std::string host;
  {
    ArenaLock lock;
    const ModuleRecord* r = Modules().modules.Find(hmod);
    if (!r) return ERROR_INVALID_HANDLE;
    host = r->path;
  }
  std::string os2;
  uint32_t rc = Os2PathOf(host, &os2);
  if (rc != NO_ERROR) return rc;
  if (os2.size() + 1 > cbName) return ERROR_BAD_LENGTH;
  std::memcpy(pch, os2.c_str(), os2.size() + 1);
  return NO_ERROR;
}

APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_HANDLE;
  LocalModule* m = module::FindByHandle(hmod);
  if (!m) return ERROR_INVALID_HANDLE;
  // Shared objects export names only.
  if (ordinal != 0) return ERROR_PROC_NOT_FOUND;
  if (!pszName || strnlen(pszName, kModuleArgumentMax) >= kModuleArgumentMax)
    return ERROR_INVALID_PARAMETER;
  std::string path;
  bool executable;
  {
    std::lock_guard guard(module::RegistryMutex());
    path = m->path;
    executable = m->executable;
  }
  void* dl =
      executable ? dlopen(nullptr, RTLD_LAZY) : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!dl) return ERROR_INVALID_HANDLE;
  void* symbol = dlsym(dl, pszName);
  dlclose(dl);
  // dlsym also searches the libraries the module depends on; only its own exports count.
  std::string owner;
  uintptr_t bias = 0;
  if (!symbol || !module::ObjectOf(symbol, &owner, &bias) || owner != path)
    return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(symbol);
  return NO_ERROR;
}

}  // extern "C"
