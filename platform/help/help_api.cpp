// The help manager's calls: creating, tying and destroying help instances and loading their
// help tables.
#include <pm/pm.h>

#include <exception>
#include <memory>

#include "help/help_table.h"
#include "help/instance.h"
#include "help/instance_window.h"
#include "help/registry.h"
#include "help/request.h"
#include "help/safe_copy.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::help;
using pm::win::Fail;

namespace {

constexpr size_t kMaxTitle = 256;
constexpr size_t kMaxNames = 4096;

// A string field of the caller's HELPINIT; a null pointer is an empty string.
bool ReadField(const char* p, size_t max, std::string* out) {
  out->clear();
  return !p || SafeReadString(p, max, out);
}

HWND CreateInstance(HAB hab, PHELPINIT phinit) {
  {
    ArenaLock lock;
    if (!win::CallerAnchor(hab)) return Fail(PMERR_INVALID_HAB, HWND(0));
    if (!win::CurrentQueue()) return Fail(PMERR_NO_MSG_QUEUE, HWND(0));
  }
  HELPINIT init;
  if (!SafeRead(phinit, &init.cb, sizeof init.cb) || init.cb != sizeof init ||
      !SafeRead(phinit, &init, sizeof init))
    return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  auto answer = [&](ULONG rc) { SafeWrite(&phinit->ulReturnCode, &rc, sizeof rc); };
  InstanceSetup setup;
  if (!ReadField(init.pszHelpWindowTitle, kMaxTitle, &setup.title) ||
      !ReadField(init.pszHelpLibraryName, kMaxNames, &setup.libraryNames) ||
      !ReadField(init.pszTutorialName, kMaxNames, &setup.tutorial)) {
    answer(HMERR_HELP_INST_CALLED_INVALID);
    return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  }
  if (init.fShowPanelId != CMIC_HIDE_PANEL_ID && init.fShowPanelId != CMIC_SHOW_PANEL_ID) {
    answer(HMERR_HELP_INST_CALLED_INVALID);
    return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  }
  setup.showPanelId = init.fShowPanelId == CMIC_SHOW_PANEL_ID;
  if (init.phtHelpTable) {
    std::optional<uint16_t> id = ResourceIdOf(init.phtHelpTable);
    ULONG rc = id ? HelpTable::Load(init.hmodHelpTableModule, *id, &setup.table)
                  : HelpTable::Copy(init.phtHelpTable, &setup.table);
    if (rc) {
      answer(rc);
      return Fail(id ? PMERR_RESOURCE_NOT_FOUND : PMERR_INVALID_PARAMETERS, HWND(0));
    }
  }
  RegisterHelpClasses(hab);
  HWND hwnd = CreateInstanceWindow();
  if (!hwnd) {
    answer(HMERR_NO_MEMORY);
    return 0;
  }
  auto instance = std::make_unique<Instance>(hwnd, std::move(setup));
  // A library that cannot be read leaves an instance without panels, as PM's does: the answer
  // tells the application, and each request for help tells it again with HM_ERROR.
  ULONG rc = instance->OpenLibraries();
  AddInstance(hwnd, std::move(instance));
  answer(rc);
  return hwnd;
}

// The instance window of this process that `hwnd` names; sets the error when it is none.
bool KnownInstance(HWND hwnd) {
  return IsInstance(hwnd) || Fail(PMERR_INVALID_HWND, false);
}

}  // namespace

extern "C" {

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure) {
  if (!win::Ready()) return 0;
  try {
    return CreateInstance(hab, phinitHMInitStructure);
  } catch (const std::exception&) {
    return Fail(PMERR_HEAP_OUT_OF_MEMORY, HWND(0));
  }
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!win::Ready() || !KnownInstance(hwndHelpInstance)) return FALSE;
  // The instance window's WM_DESTROY closes the help window and frees the instance.
  return WinDestroyWindow(hwndHelpInstance);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (!win::Ready()) return FALSE;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwndApp);
    if (!w || (w->flags & (win::kWindowDesktop | win::kWindowObject)))
      return Fail(PMERR_INVALID_HWND, FALSE);
  }
  if (hwndHelpInstance && !KnownInstance(hwndHelpInstance)) return FALSE;
  try {
    Associate(hwndApp, hwndHelpInstance);
  } catch (const std::exception&) {
    return Fail(PMERR_HEAP_OUT_OF_MEMORY, FALSE);
  }
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  if (!win::Ready()) return 0;
  if (!WinIsWindow(0, hwndApp)) return Fail(PMERR_INVALID_HWND, HWND(0));
  return InstanceOfWindow(hwndApp);
}

BOOL WinLoadHelpTable(HWND hwndHelpInstance, ULONG idHelpTable, HMODULE Module) {
  if (!win::Ready() || !KnownInstance(hwndHelpInstance)) return FALSE;
  if (idHelpTable > 0xFFFF) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  MRESULT rc = WinSendMsg(hwndHelpInstance, HM_LOAD_HELP_TABLE, MPFROMSHORT(idHelpTable),
                          MPFROMLONG(Module));
  return rc == nullptr || Fail(PMERR_RESOURCE_NOT_FOUND, FALSE);
}

BOOL WinCreateHelpTable(HWND hwndHelpInstance, PHELPTABLE phtHelpTable) {
  if (!win::Ready() || !KnownInstance(hwndHelpInstance)) return FALSE;
  if (!phtHelpTable) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  MRESULT rc = WinSendMsg(hwndHelpInstance, HM_CREATE_HELP_TABLE, MPFROMP(phtHelpTable), nullptr);
  return rc == nullptr || Fail(PMERR_INVALID_PARAMETERS, FALSE);
}

}  // extern "C"
