// The system input queue: the ring of raw events in the arena that injection fills and the
// router empties, one event at a time, plus the counters that tell when input is idle.
#pragma once

#include "input/input_root.h"

namespace pm::input {

// Appends an event; a mouse state that finds the ring full replaces the newest one when that is
// a mouse state with the same buttons (a burst of motion keeps only where it ended). False when
// the event had no room. Lock held.
bool PostRawEvent(const RawEvent& event);

// Takes the oldest event; false when there is none. Lock held.
bool TakeRawEvent(RawEvent* event);

// Tells the router that there is something new: an event, or a change of the playback hook.
void WakeRouter();

// The router is done with one event it took from the ring.
void CompleteRawEvent();

// A message of an event the process in table slot `injector` put in was never taken: the router
// gave up on it. EmuWaitInputIdle tells that process.
void NoteUntaken(uint32_t injector);

// The router starts or ends a piece of work; idle waiters look again when it ends.
void SetRouterBusy(bool busy);

}  // namespace pm::input
