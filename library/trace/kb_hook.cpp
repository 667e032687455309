// The keyboard hook: a hot key (or mouse button 1) anywhere on the desktop, swallowed and told
// to the client's owner window.
#include "trace/kb_hook.h"

#include <vimb/vimbcore.h>
#include <vimb/vimbhook.h>

#include "core/shared_data.h"
#include "trace/hook_mode_block.h"

using namespace vimb;

namespace {

PFN Procedure() {
  return AsPfn(KBHookCallback);
}

}  // namespace

extern "C" {

VOID APIENTRY KBHookInstall(SHORT sKey, SHORT sFlags, HWND hwndOwner) {
  SharedData* data = SharedDataGet();
  // Without the shared data there is no state for the hook procedure to read; the hook is not
  // set, and the failure to set it is what the caller hears of.
  KBHookState scratch{};
  KBHookState& state = data ? data->kbHook : scratch;
  HAB hab = WinQueryAnchorBlock(hwndOwner);
  if (state.installed) WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Procedure(), state.module);
  state = KBHookState{};
  TriggerClear(&state.triggers);
  state.triggerIndex = sKey ? TriggerAdd(&state.triggers, 0, sKey, sFlags)
                            : TriggerAdd(&state.triggers, WM_BUTTON1DOWN, 0, 0);
  state.owner = hwndOwner;
  APIRET rc = DosQueryModuleHandle("VIMB", &state.module);
  if (rc != NO_ERROR) ReportError("KBHookInstall", 1, rc);
  if (data && WinSetHook(hab, NULLHANDLE, HK_INPUT, Procedure(), state.module)) {
    state.installed = 1;
  } else {
    ReportError("KBHookInstall", 2, 0);
  }
  if (!WinPostMsg(hwndOwner, WM_SEM1, MPFROMLONG(KBHOOK_SEM_INSTALLED), nullptr))
    ReportError("KBHookInstall", 3, 0);
}

VOID APIENTRY KBHookRelease(VOID) {
  SharedData* data = SharedDataGet();
  KBHookState scratch{};
  KBHookState& state = data ? data->kbHook : scratch;
  HAB hab = WinQueryAnchorBlock(state.owner);
  if (!WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Procedure(), state.module))
    ReportError("KBHookRelease", 1, 0);
  state.installed = 0;
  if (!WinPostMsg(state.owner, WM_SEM1, MPFROMLONG(KBHOOK_SEM_RELEASED), nullptr))
    ReportError("KBHookRelease", 2, 0);
}

BOOL EXPENTRY KBHookCallback(HAB, PQMSG pqmsg, ULONG) {
  SharedData* data = SharedDataGet();
  // Only input counts: a message that a program posts must never pass for the hot key, nor
  // make a held key fire.
  if (!data || !pqmsg || !IsInputMessage(pqmsg->msg)) return FALSE;
  KBHookState& state = data->kbHook;
  if (TriggerFind(&state.triggers, pqmsg->msg, pqmsg->mp1, pqmsg->mp2) != state.triggerIndex)
    return FALSE;
  WinPostMsg(state.owner, WM_SEM1, MPFROMLONG(KBHOOK_SEM_FIRED), nullptr);
  return TRUE;
}

}  // extern "C"
