#include "display/display_record.h"

#include <pm/pmemu.h>
#include <pm/pmerr.h>

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"

namespace pm::display {
namespace {

// After the framebuffer and the pointers, which the frontend shows.
constexpr int kRootOrder = 40;

void InitRoot(ArenaHeader& header) {
  PM_ASSERT_LOCKED();
  auto* record = ArenaNew<DisplayRecord>();
  header.roots[size_t(kDisplayRoot)] = record;
  if (!record) return;
  bool headless = std::strcmp(header.display, "none") == 0;
  record->kind.store(headless ? EMU_DISPLAY_NONE : EMU_DISPLAY_STARTING);
}

// Those waiting for the frontend need not wait for the end of their slice.
void WakeWaiters() {
  if (auto* r = static_cast<DisplayRecord*>(Header().roots[size_t(kDisplayRoot)]))
    WakeWord(r->rounds);
}

struct Registration {
  Registration() {
    RegisterRootInit(kRootOrder, InitRoot);
    RegisterEndHook(WakeWaiters);
  }
} gRegistration;

}  // namespace

DisplayRecord* Record() {
  if (!EnsureDesktop()) return nullptr;
  return static_cast<DisplayRecord*>(Header().roots[size_t(kDisplayRoot)]);
}

void SetKind(uint32_t kind, uint32_t window) {
  DisplayRecord* r = Record();
  if (!r) return;
  r->window.store(window);
  r->kind.store(kind);
  r->rounds.fetch_add(1);
  WakeWord(r->rounds);
}

void RoundDone() {
  DisplayRecord* r = Record();
  if (!r) return;
  r->rounds.fetch_add(1);
  WakeWord(r->rounds);
}

}  // namespace pm::display

using namespace pm;
using namespace pm::display;

extern "C" {

APIRET EmuQueryDisplay(PEMUDISPLAYINFO pInfo) {
  if (!pInfo || pInfo->cb < sizeof(EMUDISPLAYINFO)) return ERROR_INVALID_PARAMETER;
  DisplayRecord* r = Record();
  if (!r) return ERROR_NOT_READY;
  pInfo->ulKind = r->kind.load();
  pInfo->ulWindow = r->window.load();
  return NO_ERROR;
}

APIRET EmuWaitDisplayIdle(ULONG ulTimeoutMs) {
  DisplayRecord* r = Record();
  if (!r) return ERROR_NOT_READY;
  Deadline deadline = Deadline::FromOs2Timeout(ulTimeoutMs);
  // The round under way when the call came may have copied the screen already; the one after
  // it began later and shows everything drawn before the call.
  uint32_t start = r->rounds.load();
  for (;;) {
    uint32_t rounds = r->rounds.load();
    uint32_t kind = r->kind.load();
    if (kind == EMU_DISPLAY_NONE || DesktopEnded()) return NO_ERROR;
    if (kind != EMU_DISPLAY_STARTING && rounds - start >= 2) return NO_ERROR;
    if (deadline.Expired()) return ERROR_TIMEOUT;
    WaitWord(r->rounds, rounds, deadline);
  }
}

}  // extern "C"
