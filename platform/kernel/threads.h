// Threads with OS/2 ordinals. Every thread of a process has an ordinal (1 = the main thread),
// given by DosCreateThread or, for threads the platform did not start, on first use. The TIB of
// a thread lives as long as the thread; its record stays (marked ended) so that DosWaitThread
// can still answer for it.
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

// For DosCreateThread: reserve the ordinal of a thread about to start, and adopt it as the
// first thing the new thread does.
uint32_t ReserveThreadOrdinal();
void AdoptThreadOrdinal(uint32_t ordinal);
// Gives back a reserved ordinal whose thread could not be started.
void CancelThreadOrdinal(uint32_t ordinal);
// Marks the calling thread ended (also done by its thread-local destructor).
void EndCurrentThread();
// Blocks until the thread with `ordinal` ended or the deadline in ms passes (UINT32_MAX: never).
// NO_ERROR, ERROR_INVALID_THREADID or ERROR_THREAD_NOT_TERMINATED; ordinal 0 waits for any
// thread but the caller and reports each ended thread once (not one that a wait reported).
uint32_t WaitThreadOrdinal(uint32_t* ordinal, uint32_t timeoutMs);

}  // namespace pm
