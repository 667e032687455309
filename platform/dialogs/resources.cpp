#include "dialogs/resources.h"

#include <mutex>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/modules.h"
#include "win/core.h"

namespace pm::res {
namespace {

struct Registered {
  const EMURESOURCES* table;
  const void* anchor;
  std::string path;  // host path of the module as its record has it, found on first lookup
};

std::mutex gMutex;
// Created on first use, because constructors of other modules may register before this file's
// statics are set up, and not freed, so that tables can still be taken back during exit.
std::vector<Registered>& Tables() {
  static auto* tables = new std::vector<Registered>;
  return *tables;
}

// The host path of a module of the desktop, or of this program for handle 0.
std::string PathOf(HMODULE hmod) {
  if (hmod == 0) return ProgramFile();
  if (!EnsureDesktop()) return {};
  ArenaLock lock;
  ModuleRecord* m = Modules().modules.Find(hmod);
  return m ? std::string(m->path) : std::string();
}

// The tables registered for a module, in the order they were registered.
std::vector<const EMURESOURCES*> TablesOf(HMODULE hmod) {
  std::vector<const EMURESOURCES*> found;
  std::string wanted = PathOf(hmod);
  if (wanted.empty()) return found;
  std::lock_guard guard(gMutex);
  for (auto& r : Tables()) {
    // Not the name the host's loader gives the program, which is how it was started.
    if (r.path.empty()) r.path = ModuleFileOf(r.anchor);
    if (r.path == wanted) found.push_back(r.table);
  }
  return found;
}

template <class T>
const T* FindIn(const T* items, ULONG count, ULONG id) {
  for (ULONG i = 0; items && i < count; ++i)
    if (items[i].id == id) return &items[i];
  return nullptr;
}

// The first resource with the id in any table of the module.
template <class T>
const T* Find(HMODULE hmod, ULONG id, const T* EMURESOURCES::*items, ULONG EMURESOURCES::*count) {
  for (const EMURESOURCES* t : TablesOf(hmod))
    if (const T* found = FindIn(t->*items, t->*count, id)) return found;
  return nullptr;
}

}  // namespace

const EMUDLGTEMPLATE* FindDialog(HMODULE hmod, ULONG id) {
  return Find(hmod, id, &EMURESOURCES::aDialogs, &EMURESOURCES::cDialogs);
}

const EMUMENUTEMPLATE* FindMenu(HMODULE hmod, ULONG id) {
  return Find(hmod, id, &EMURESOURCES::aMenus, &EMURESOURCES::cMenus);
}

const EMUPOINTERRES* FindPointer(HMODULE hmod, ULONG id) {
  return Find(hmod, id, &EMURESOURCES::aPointers, &EMURESOURCES::cPointers);
}

const EMUSTRINGRES* FindString(HMODULE hmod, ULONG id) {
  return Find(hmod, id, &EMURESOURCES::aStrings, &EMURESOURCES::cStrings);
}

const EMUHELPTABLERES* FindHelpTable(HMODULE hmod, ULONG id) {
  return Find(hmod, id, &EMURESOURCES::aHelpTables, &EMURESOURCES::cHelpTables);
}

}  // namespace pm::res

extern "C" {

void EmuRegisterResources(const EMURESOURCES* pResources, const void* pAnchor) {
  // Runs in a constructor, inside the host's loader: record only.
  if (!pResources || pResources->cb < sizeof(EMURESOURCES)) return;
  std::lock_guard guard(pm::res::gMutex);
  pm::res::Tables().push_back({pResources, pAnchor, {}});
}

void EmuUnregisterResources(const EMURESOURCES* pResources) {
  std::lock_guard guard(pm::res::gMutex);
  // Removes every entry for the table, should it have been registered more than once.
  std::erase_if(pm::res::Tables(), [&](const auto& r) { return r.table == pResources; });
}

LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  using namespace pm::win;
  if (cchMax <= 0 || !pchBuffer) return Fail(PMERR_INVALID_PARAMETERS, LONG(0));
  const EMUSTRINGRES* s = pm::res::FindString(hmod, id);
  if (!s || !s->psz) {
    pchBuffer[0] = 0;
    return Fail(PMERR_RESOURCE_NOT_FOUND, LONG(0));
  }
  LONG n = 0;
  // Stops one short of cchMax for the terminator: with cchMax 5, "Folder" is stored as "Fold" and
  // 4 is answered.
  while (s->psz[n] && n < cchMax - 1) {
    pchBuffer[n] = s->psz[n];
    ++n;
  }
  pchBuffer[n] = 0;
  return n;
}

}  // extern "C"
