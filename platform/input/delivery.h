// Handing one input message to the queue of its window, and waiting until the thread has taken
// it and come back for its next message (PM's synchronous input: the next event is routed only
// then, so that the focus and capture changes the message caused are in place). A thread that
// does not come back within kDeliveryTimeout is left behind, so that one hung program does not
// stop the input of the whole desktop.
#pragma once

#include <pm/pmwin.h>

#include <chrono>

namespace pm::input {

inline constexpr std::chrono::milliseconds kDeliveryTimeout{1000};

enum class Delivered {
  kProcessed,  // taken, and the thread came back (or the queue went away meanwhile)
  kTimedOut,   // taken, and still being processed when the deadline passed
  kNotTaken,   // still in the queue when the deadline passed, or an older message it never took
               // was still there
  kDropped,    // the queue is gone
};

// The router's thread; lock not held.
Delivered DeliverInput(HMQ hmq, const QMSG& qmsg);

// Called on the retrieving thread for every message it removes from its queue, before the input
// hooks run: any message but the input message it has just taken shows that the thread is back
// from processing that one.
void NoteRetrieval();

}  // namespace pm::input
