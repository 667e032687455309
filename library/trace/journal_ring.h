// The journal ring: queue messages with their playback delays, passed between the hook
// procedures of a hook mode (in any process) and the mode's worker thread. It lives in the
// library's shared data and guards itself with a shared mutex semaphore. Library-internal.
#pragma once

#include <pm/pm.h>

namespace vimb {

inline constexpr USHORT kJournalSlots = 100;

// Empty when the read index equals the write index, so at most 99 entries fit: the 100th makes
// the indices equal and the ring reads as empty again.
struct JournalRing {
  USHORT readIndex;             // slot of the oldest entry, the next to take out
  USHORT writeIndex;            // next free slot
  USHORT lastTaken;             // slot of the entry taken out most recently
  ULONG delays[kJournalSlots];  // ms that PM waits before it processes the slot's message
  QMSG messages[kJournalSlots];
  HMTX lock;  // unnamed, shared between processes
};

// Creates the ring's lock, unowned; the ring is otherwise left as it is. The owner of the ring
// (the hook mode's start) calls it once and JournalClose when the ring is done with.
APIRET JournalOpen(JournalRing* ring);
APIRET JournalClose(JournalRing* ring);

// Each operation below holds the ring's lock while it runs. A null record or destination is
// skipped; a null ring reads as empty and takes nothing.

// Copies *msg (if given) and delay into the next free slot. TRUE when this entry filled the
// ring, which then reads as empty; three rising beeps sound the overflow.
BOOL JournalPut(JournalRing* ring, const QMSG* msg, ULONG delay);
// Copies the oldest entry, or on an empty ring the entry taken out last. TRUE when empty.
BOOL JournalPeek(JournalRing* ring, PQMSG msg, PULONG delay);
// Takes the oldest entry out. TRUE when the ring was empty; *delay is then 0.
BOOL JournalGet(JournalRing* ring, PQMSG msg, PULONG delay);
// Empties the ring; the slots and the last-taken index stay as they are.
void JournalReset(JournalRing* ring);
// Overwrites the oldest entry's message (if given) and delay; an empty ring is left alone.
void JournalReplaceHead(JournalRing* ring, const QMSG* msg, ULONG delay);

}  // namespace vimb
