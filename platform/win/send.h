// The receiving side of sent messages, used by message retrieval and by senders that wait.
#pragma once

#include "win/records.h"

namespace pm::win {

// Marks the oldest pending send of the queue as being processed and returns it. Lock held.
SendRecord* TakePendingSend(QueueRecord& q);
// Calls the window procedure for a taken send and answers the sender. Lock not held.
void ProcessSend(SendRecord* rec);
// The sender gives up on a send: a record nobody took is removed and freed, one being processed
// is left for its receiver to free. Lock held.
void AbandonSend(SendRecord* rec);

}  // namespace pm::win
