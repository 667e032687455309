// Message retrieval in PM's order: sent messages (handled, never returned), WM_SEM1, posted
// messages, input, WM_SEM2, WM_PAINT, WM_SEM3, WM_TIMER, WM_SEM4.
#pragma once

#include <pm/pmwin.h>

namespace pm::win {

// Filters an input hook applies before a message is returned: TRUE drops the message. The input
// subsystem installs it; it runs without the lock, in the retrieving thread.
using InputHookRunner = BOOL (*)(HAB hab, PQMSG pqmsg, ULONG fs);
void SetInputHookRunner(InputHookRunner runner);

// Called when a thread takes an input message from its queue, so that the router can route the
// next event. Lock held.
using InputTakenNotifier = void (*)(HMQ hmq);
void SetInputTakenNotifier(InputTakenNotifier notifier);
// Called when a thread asks its queue for a message (WinGetMsg, WinPeekMsg, WinWaitMsg), so
// that the router knows it is done with the input it took before. Lock held.
void SetRetrievalNotifier(InputTakenNotifier notifier);

}  // namespace pm::win
