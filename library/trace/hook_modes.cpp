// The journal modes' API: starting a mode, setting its hook, and what the client asks of a
// running mode.
#include <atomic>

#include <vimb/vimbcore.h>

#include "core/shared_data.h"
#include "trace/hook_semaphores.h"
#include "trace/hook_threads.h"

using namespace vimb;

namespace {

constexpr SHORT kDefaultTriggerKey = VK_F12;
constexpr SHORT kDefaultTriggerFlags = KC_VIRTUALKEY;
constexpr ULONG kWorkerStack = 0x6000;

ULONG HookTypeOf(UCHAR mode) {
  if (mode == HOOKMODE_INPUT) return HK_INPUT;
  if (mode == HOOKMODE_RECORD) return HK_JOURNALRECORD;
  return HK_JOURNALPLAYBACK;
}

HPOINTER LoadPointer(SHORT id, HPOINTER fallback, PCSZ function, USHORT number) {
  if (id < 1) return fallback;
  HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ULONG(id));
  if (pointer) return pointer;
  ReportError(function, number, 0);
  // The mode still shows something: the pointer it found at its start.
  return fallback;
}

// A running mode: its block, once checked, or nullptr after the report of a bad one.
HookModeBlock* Checked(PHOOKMODEBLOCK block, PCSZ function) {
  HookModeBlock* known = KnownHookBlock(block);
  if (!known) ReportError(function, 1, 0);
  return known;
}

bool Running(const HookModeBlock* block) {
  return block->hookType != 0;
}

}  // namespace

extern "C" {

PHOOKMODEBLOCK APIENTRY HookModeInit(HWND hwndOwner, UCHAR mode, HMQ hmq, PFN pfnCallback,
                                     SHORT sKey, SHORT sFlags, SHORT idActive, SHORT idSuspended,
                                     PVOID pvData) {
  WinGetLastError(WinQueryAnchorBlock(hwndOwner));
  HMODULE module = NULLHANDLE;
  APIRET rc = DosQueryModuleHandle("VIMB", &module);
  if (rc != NO_ERROR) ReportError("HookModeInit", 1, rc);
  if (mode == HOOKMODE_NONE) {
    ReportError("HookModeInit", 2, 0);
    return nullptr;
  }
  SharedData* data = SharedDataGet();
  if (!data) {
    ReportError("HookModeInit", 3, 0);
    return nullptr;
  }
  bool input = mode == HOOKMODE_INPUT;
  HPOINTER start = WinQueryPointer(HWND_DESKTOP);
  HPOINTER active = LoadPointer(idActive, start, "HookModeInit", 4);
  HPOINTER suspended = LoadPointer(idSuspended, start, "HookModeInit", 5);
  PVOID memory = nullptr;
  if (MemManager(&memory, sizeof(HookThreadContext)) != 0) {
    ReportError("HookModeInit", 6, 0);
    return nullptr;
  }
  StartReply reply{NULLHANDLE, WorkerStart::kPending, NO_ERROR};
  HookModeBlock* block = input ? &data->hookModes.input : &data->hookModes.journal;
  auto* context = static_cast<HookThreadContext*>(memory);
  *context = HookThreadContext{pfnCallback,
                               pvData,
                               block,
                               input ? kInputBlock : kJournalBlock,
                               hwndOwner,
                               mode,
                               hmq,
                               module,
                               HookTypeOf(mode),
                               sKey ? sKey : kDefaultTriggerKey,
                               sFlags ? sFlags : kDefaultTriggerFlags,
                               start,
                               active,
                               suspended,
                               &reply};
  rc = DosCreateEventSem(nullptr, &reply.started, 0, FALSE);
  TID tid = 0;
  if (rc == NO_ERROR) {
    PFNTHREAD worker =
        context->hookType == HK_JOURNALPLAYBACK ? PlayThreadCallback : RecordThreadCallback;
    rc = DosCreateThread(&tid, worker, reinterpret_cast<ULONG_PTR>(context), 0, kWorkerStack);
  }
  if (rc == NO_ERROR) DosWaitEventSem(reply.started, SEM_INDEFINITE_WAIT);
  if (reply.started) DosCloseEventSem(reply.started);
  if (reply.outcome == WorkerStart::kRunning) return block;
  // The thread did not start the mode, and the context is ours again.
  MemManager(&memory, 0);
  if (reply.outcome == WorkerStart::kRefused) ReportError("HookModeInit", 3, 0);
  if (reply.outcome == WorkerStart::kNoRingLock) ReportError("HookModeInit", 7, reply.ringError);
  if (reply.outcome == WorkerStart::kPending) ReportError("HookModeInit", 8, rc);
  return nullptr;
}

VOID APIENTRY HookInstall(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = KnownHookBlock(pBlock);
  if (!block) {
    ReportError("HookInstall", 1, 0);
    return;
  }
  PFN proc = HookProcedureOf(block->hookType);
  if (!proc) {
    ReportError("HookInstall", 2, 0);
    return;
  }
  Word(block->releasePending).store(0);
  HAB hab = WinQueryAnchorBlock(block->owner);
  if (!hab) ReportError("HookInstall", 3, 0);
  // The mode's one hook: a request while it is still set adds no second one.
  ULONG unset = 0;
  if (!Word(block->hookSet).compare_exchange_strong(unset, 1)) return;
  if (!WinSetHook(hab, block->hookQueue, LONG(block->hookType), proc, block->module)) {
    Word(block->hookSet).store(0);
    ReportError("HookInstall", 4, 0);
  }
}

UCHAR APIENTRY HookModeQuery(PHOOKMODEBLOCK pBlock, UCHAR which) {
  HookModeBlock* block = KnownHookBlock(pBlock);
  if (!block) return 0;
  return which == 0 ? block->mode : block->previousMode;
}

VOID APIENTRY HookModeSuspend(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookModeSuspend");
  if (block && Running(block) && !Word(block->suspended).load()) HookToggleSuspension(block);
}

VOID APIENTRY HookModeResume(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookModeResume");
  if (block && Running(block) && Word(block->suspended).load()) HookToggleSuspension(block);
}

VOID APIENTRY HookModeTogglePlay(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookModeTogglePlay");
  if (!block || (block->mode != HOOKMODE_PLAY && block->mode != HOOKMODE_PAUSED)) return;
  block->previousMode = block->mode;
  block->mode = block->mode == HOOKMODE_PLAY ? HOOKMODE_PAUSED : HOOKMODE_PLAY;
  Word(block->suspended).store(block->mode == HOOKMODE_PAUSED ? 1 : 0);
  Word(block->changed).store(1);
  HookWake();
}

VOID APIENTRY HookModeTerminate(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookModeTerminate");
  // A mode that has ended, or is ending, keeps the mode it had before as its previous mode.
  if (!block || !Running(block) || Word(block->terminate).load()) return;
  block->previousMode = block->mode;
  block->mode = HOOKMODE_NONE;
  Word(block->suspended).store(0);
  Word(block->changed).store(1);
  Word(block->terminate).store(1);
  HookWake();
}

ULONG APIENTRY HookQuerySuspend(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookQuerySuspend");
  return block ? Word(block->suspended).load() : 0;
}

ULONG APIENTRY HookQueryType(PHOOKMODEBLOCK pBlock) {
  HookModeBlock* block = Checked(pBlock, "HookQueryType");
  return block ? Word(block->hookType).load() : 0;
}

}  // extern "C"
