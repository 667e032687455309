// The process information hook's control functions (installing, releasing, browsing, level)
// and the queries of what the hook gathered.
#include <vimb/vimbcore.h>
#include <vimb/vimbinsp.h>

#include <algorithm>
#include <cstring>

#include "core/shared_data.h"
#include "inspect/process_info_hook.h"

namespace vimb {
namespace {

ProcessInfoControl* Control() {
  SharedData* data = SharedDataGet();
  return data ? &data->processInfoControl : nullptr;
}

// Only ProcessInfoInit records the notify window and the pointers; before it, the pointer to
// restore is none, and showing it would take the pointer off the screen.
bool Started(const ProcessInfoControl& c) {
  return c.hwndNotify != NULLHANDLE;
}

ProcessInfoRecord* Record() {
  SharedData* data = SharedDataGet();
  return data ? &data->processInfoRecord : nullptr;
}

// ULONG fields for the queries, 0 when the library has no shared data.
template <typename T>
T RecordField(T ProcessInfoRecord::*field) {
  ProcessInfoRecord* r = Record();
  return r ? r->*field : T{};
}

// A kept string into a caller's buffer of n bytes: at most n - 1 characters and the zero, and
// nothing at all for a size below 1 or no buffer.
PSZ CopyOut(const CHAR (ProcessInfoRecord::*field)[PINFO_TEXT_SIZE], SHORT n, PSZ buffer) {
  ProcessInfoRecord* r = Record();
  if (!buffer || n < 1) return buffer;
  if (!r) {
    buffer[0] = 0;
    return buffer;
  }
  const CHAR* text = r->*field;
  size_t length = strnlen(text, PINFO_TEXT_SIZE - 1);
  size_t kept = std::min(length, size_t(n) - 1);
  std::memcpy(buffer, text, kept);
  buffer[kept] = 0;
  return buffer;
}

}  // namespace

BOOL PostProcessInfo(const ProcessInfoControl& control, ULONG bit) {
  return WinPostMsg(control.hwndNotify, WM_SEM1, MPFROMLONG(bit), nullptr);
}

PFN ProcessInfoHookPfn() {
  // PFN is declared without parameters; the cast goes through the one function type that
  // converts to every other without a warning.
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(ProcessInfoCallback));
}

}  // namespace vimb

using namespace vimb;

extern "C" {

BOOL ProcessInfoInit(HWND hwndNotify, SHORT browsePointerId, ULONG stopMsg, SHORT stopKey,
                     SHORT stopFlags, ULONG toggleMsg, SHORT toggleKey, SHORT toggleFlags,
                     ULONG onceMsg, SHORT onceKey, SHORT onceFlags) {
  SharedData* data = SharedDataGet();
  if (!data) {
    ReportError("ProcessInfoInit", 6, 0);
    return FALSE;
  }
  ProcessInfoControl& c = data->processInfoControl;
  std::memset(&c, 0, sizeof c);
  std::memset(&data->processInfoRecord, 0, sizeof data->processInfoRecord);
  c.level = TRUE;
  c.first = TRUE;
  c.hwndNotify = hwndNotify;

  TriggerClear(&c.triggers);
  c.stopIndex = TriggerAdd(&c.triggers, stopMsg, stopKey, stopFlags);
  c.toggleIndex = TriggerAdd(&c.triggers, toggleMsg, toggleKey, toggleFlags);
  c.onceIndex = TriggerAdd(&c.triggers, onceMsg, onceKey, onceFlags);

  c.normalPointer = WinQueryPointer(HWND_DESKTOP);
  c.browsePointer = c.normalPointer;
  if (browsePointerId >= 1) {
    HPOINTER loaded = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ULONG(browsePointerId));
    // Without its own pointer, browsing goes on with the one showing rather than with none.
    if (loaded) {
      c.browsePointer = loaded;
    } else {
      ReportError("ProcessInfoInit", 1, 0);
    }
  }

  APIRET rc = DosQueryModuleHandle("VIMB", &c.hmod);
  if (rc != NO_ERROR) ReportError("ProcessInfoInit", 3, rc);

  if (!WinSetHook(WinQueryAnchorBlock(hwndNotify), NULLHANDLE, HK_INPUT, ProcessInfoHookPfn(),
                  c.hmod)) {
    ReportError("ProcessInfoInit", 4, 0);
  }

  BOOL posted = PostProcessInfo(c, PINFO_STARTED);
  if (!posted) ReportError("ProcessInfoInit", 5, 0);
  return posted;
}

BOOL ProcessInfoRelease(VOID) {
  ProcessInfoControl* c = Control();
  if (!c) return FALSE;
  // The notify window may be gone by now; the hook is released all the same.
  HAB hab = WinQueryAnchorBlock(c->hwndNotify);
  if (!hab) hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!WinReleaseHook(hab, NULLHANDLE, HK_INPUT, ProcessInfoHookPfn(), c->hmod)) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
  }
  if (!Started(*c)) return FALSE;
  PostProcessInfo(*c, PINFO_RELEASED);
  return WinSetPointer(HWND_DESKTOP, c->normalPointer);
}

BOOL ProcessInfoSetBrowse(BOOL fBrowse) {
  ProcessInfoControl* c = Control();
  if (!c || !Started(*c)) return FALSE;
  c->browse = fBrowse;
  WinSetPointer(HWND_DESKTOP, fBrowse ? c->browsePointer : c->normalPointer);
  return PostProcessInfo(*c, PINFO_BROWSE_TOGGLED);
}

BOOL ProcessInfoSetLevel(BOOL fChild) {
  if (ProcessInfoControl* c = Control()) c->level = fChild;
  return fChild;
}

HWND ProcessInfoQueryWindow(VOID) {
  ProcessInfoControl* c = Control();
  return c ? c->hwndTaken : NULLHANDLE;
}

PID ProcessInfoQueryPID(VOID) {
  return RecordField(&ProcessInfoRecord::pid);
}

PID ProcessInfoQueryPPID(VOID) {
  return RecordField(&ProcessInfoRecord::ppid);
}

TID ProcessInfoQueryTID(VOID) {
  return RecordField(&ProcessInfoRecord::tid);
}

HMODULE ProcessInfoQueryHmod(VOID) {
  return RecordField(&ProcessInfoRecord::hmte);
}

ULONG ProcessInfoQueryStatus(VOID) {
  return RecordField(&ProcessInfoRecord::status);
}

ULONG ProcessInfoQueryType(VOID) {
  return RecordField(&ProcessInfoRecord::type);
}

PFNWP ProcessInfoQueryProc(VOID) {
  return RecordField(&ProcessInfoRecord::windowProc);
}

PSZ ProcessInfoQueryText(SHORT cbBuffer, PSZ pszBuffer) {
  ProcessInfoRecord* r = Record();
  if (!pszBuffer || cbBuffer < 1) return pszBuffer;
  // The positions up to the terminator are all written: zero after the text ends.
  size_t room = std::min(size_t(cbBuffer), size_t(PINFO_TEXT_SIZE));
  std::memset(pszBuffer, 0, room);
  if (r) std::memcpy(pszBuffer, r->text, strnlen(r->text, room - 1));
  return pszBuffer;
}

PSZ ProcessInfoQueryFPath(SHORT cbBuffer, PSZ pszBuffer) {
  return CopyOut(&ProcessInfoRecord::path, cbBuffer, pszBuffer);
}

PSZ ProcessInfoQueryEnvironment(SHORT cbBuffer, PSZ pszBuffer) {
  return CopyOut(&ProcessInfoRecord::environment, cbBuffer, pszBuffer);
}

}  // extern "C"
