// The beep log of the desktop: every DosBeep and WinAlarm, in order, kept in a ring in the arena
// for tests and tools to read (EmuQueryBeepLog, pmctl), and for the X11 frontend to ring the
// display's bell by. Nobody waits for a beep to sound.
#pragma once

#include <pm/pmemu.h>

#include <atomic>
#include <cstdint>

namespace pm {

// The root record (ArenaRoot::kBeepLog). Entries are changed under the arena lock; `lastSeq` is
// also a futex word that is woken after every beep, for waiters that want the next one.
struct BeepLog {
  std::atomic<uint32_t> lastSeq;   // sequence number of the latest beep, 0 before the first
  EMUBEEP ring[EMU_BEEPLOG_SIZE];  // the beep with sequence s is at index s % EMU_BEEPLOG_SIZE
};

// Appends a beep of the calling process to the log; the frequency is not checked here (DosBeep
// checks OS/2's range, WinAlarm passes its own tones). False when no desktop can be joined.
bool RecordBeep(uint32_t frequency, uint32_t duration);

// The sequence number of the latest beep of the desktop of the calling process, 0 before the
// first one (or without a desktop).
uint32_t LastBeepSeq();

}  // namespace pm
