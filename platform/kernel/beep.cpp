// DosBeep and the desktop's beep log.
#include "kernel/beep.h"

#include <pm/pmdos.h>
#include <pm/pmerr.h>
#include <unistd.h>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"

namespace pm {
namespace {

constexpr ULONG kMinFrequency = 37;
constexpr ULONG kMaxFrequency = 32767;

BeepLog& Log() {
  return Root<BeepLog>(ArenaRoot::kBeepLog);
}

void InitLog(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kBeepLog)] = ArenaNew<BeepLog>();
}

struct Registrations {
  Registrations() { RegisterRootInit(21, InitLog); }
} gRegistrations;

}  // namespace

bool RecordBeep(uint32_t frequency, uint32_t duration) {
  if (!EnsureDesktop()) return false;
  BeepLog& log = Log();
  {
    ArenaLock lock;
    uint32_t seq = log.lastSeq.load() + 1;
    EMUBEEP& e = log.ring[seq % EMU_BEEPLOG_SIZE];
    e.ulSeq = seq;
    e.ulFrequency = frequency;
    e.ulDuration = duration;
    e.ulTime = DesktopMilliseconds();
    e.pid = PID(getpid());
    // Published last, so that a reader (or a repair) never takes a half-written entry as new.
    log.lastSeq.store(seq);
  }
  WakeWord(log.lastSeq);
  return true;
}

uint32_t LastBeepSeq() {
  if (!EnsureDesktop()) return 0;
  return Log().lastSeq.load();
}

}  // namespace pm

using namespace pm;

extern "C" {

APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration) {
  if (frequency < kMinFrequency || frequency > kMaxFrequency) return ERROR_INVALID_FREQUENCY;
  return RecordBeep(frequency, duration) ? NO_ERROR : ERROR_NOT_READY;
}

APIRET APIENTRY EmuQueryBeepLog(ULONG ulAfterSeq, PEMUBEEP aBeeps, ULONG cMax, PULONG pcBeeps) {
  if (!pcBeeps || (cMax && !aBeeps)) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  BeepLog& log = Log();
  ArenaLock lock;
  uint32_t last = log.lastSeq.load();
  // Beeps that the ring has overwritten are gone; the oldest kept one comes first.
  uint64_t first = last >= EMU_BEEPLOG_SIZE ? last - EMU_BEEPLOG_SIZE + 1 : 1;
  if (uint64_t(ulAfterSeq) + 1 > first) first = uint64_t(ulAfterSeq) + 1;
  ULONG n = 0;
  for (uint64_t seq = first; seq <= last && n < cMax; ++seq)
    aBeeps[n++] = log.ring[seq % EMU_BEEPLOG_SIZE];
  *pcBeeps = n;
  return NO_ERROR;
}

}  // extern "C"
