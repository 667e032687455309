// The block through which the journal ring tests pass a ring between processes: the ring and
// the count of entries put but not yet taken, which keeps producers from overfilling it.
#pragma once

#include <pm/pm.h>

#include "trace/journal_ring.h"

namespace vimb::test {

inline constexpr char kRingExchangeName[] = "\\SHAREMEM\\VIMBTEST\\RING";
// Producers keep at most this many entries in the ring, below its 99.
inline constexpr ULONG kRingExchangeInFlight = 90;

struct RingExchange {
  JournalRing ring;
  ULONG inFlight;  // read and written atomically
};

}  // namespace vimb::test
