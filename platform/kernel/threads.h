// Threads with OS/2 ordinals. Every thread of a process has an ordinal (1 = the main thread),
// given at DosCreateThread or, for threads the platform did not start, on first use. The TIB of
// a thread lives as long as the thread.
#pragma once

#include <pm/pmdos.h>

#include <cstdint>

namespace pm {

// Ordinal of the calling thread.
uint32_t CurrentThreadOrdinal();

// The calling thread's information blocks (TIB with its TIB2), filled in on first use.
PTIB CurrentTib();

// True when `ordinal` names a thread of this process that has not ended.
bool ThreadAlive(uint32_t ordinal);

}  // namespace pm
