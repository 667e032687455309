// The hook procedures of the input tests, in a shared library of their own so that the platform
// must load it into the processes where the hooks run. They do in there what a real inspection
// hook does: read the process's information blocks, the window under the pointer, its procedure
// and text, set the pointer and post a notification.
#include <pm/pm.h>

#include "platform/input_hookmod/hook_shared.h"

using pm::test::HookShared;
using pm::test::HookSharedGet;

extern "C" {

__attribute__((visibility("default"))) BOOL EXPENTRY TestInputHook(HAB, PQMSG pqmsg, ULONG) {
  HookShared* s = HookSharedGet();
  if (!s || pqmsg->msg != s->watchMsg) return FALSE;
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  s->pid = pib->pib_ulpid;
  s->tid = tib->tib_ptib2->tib2_ultid;
  POINTL ptl = pqmsg->ptl;
  s->hwndUnder = WinWindowFromPoint(HWND_DESKTOP, &ptl, TRUE);
  s->procUnder = WinQueryWindowPtr(s->hwndUnder, QWP_PFNWP);
  WinQueryWindowText(s->hwndUnder, sizeof s->textUnder, s->textUnder);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  s->seen = *pqmsg;
  s->inputCalls.fetch_add(1);
  if (s->hwndNotify) WinPostMsg(s->hwndNotify, WM_SEM1, MPFROMLONG(1), nullptr);
  return s->swallow;
}

__attribute__((visibility("default"))) VOID EXPENTRY TestRecordHook(HAB, PQMSG pqmsg) {
  HookShared* s = HookSharedGet();
  if (!s) return;
  for (int waited = 0; s->recordHang.load() && waited < 10000; waited += 2) DosSleep(2);
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  s->recordPid = pib->pib_ulpid;
  ULONG n = s->recorded.load();
  if (n < pm::test::kRecordCapacity) {
    s->records[n] = *pqmsg;
    s->recorded.store(n + 1);
  }
}

__attribute__((visibility("default"))) ULONG EXPENTRY TestPlaybackHook(HAB hab, BOOL fSkip,
                                                                       PQMSG pqmsg) {
  HookShared* s = HookSharedGet();
  if (!s) return 0;
  if (fSkip) {
    if (s->next < s->steps) ++s->next;
    return 0;
  }
  if (s->next >= s->steps) {
    // Played out: the hook takes itself away, and what it answers now is not played.
    HMODULE self = 0;
    DosQueryModuleHandle("PMINPUTHOOK", &self);
    // PFN is declared without parameters; the cast goes through the one function type that
    // converts to every other without a warning.
    PFN pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(TestPlaybackHook));
    if (WinReleaseHook(hab, NULLHANDLE, HK_JOURNALPLAYBACK, pfn, self)) s->released.fetch_add(1);
    if (s->steps) *pqmsg = s->script[s->steps - 1].qmsg;
    return 0;
  }
  pm::test::PlayStep& step = s->script[s->next];
  *pqmsg = step.qmsg;
  if (s->hold.load()) return 10;
  // The delay is waited once; asked again for the same message, the hook answers 0.
  ULONG delay = step.delayMs;
  step.delayMs = 0;
  return delay;
}

}  // extern "C"
