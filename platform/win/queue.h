// Operations on message queues shared by posting, sending, retrieval and clean-up. Lock held
// unless said otherwise.
#pragma once

#include "win/records.h"

namespace pm::win {

// Appends a posted message (WM_SEMn merge into a pending one of the same window). False when
// the queue is full. Lock held.
bool PostToQueue(QueueRecord& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Drops every posted and semaphore message and timer for a window. Lock held.
void PurgeWindowMessages(QueueRecord& q, HWND hwnd);

// Answers every send waiting in the queue with 0 and wakes its sender. Lock held.
void FailPendingSends(QueueRecord& q);

// Frees a send record with the arena copy of its records. Lock held.
void FreeSendRecord(SendRecord* rec);

// Completes a send: stores the result and wakes the sender, or frees the record when the sender
// is gone. Lock held.
void ReplySend(SendRecord* rec, MRESULT result);

// Frees a queue's storage and its record. Lock held.
void FreeQueue(HMQ hmq);

// QS_ bits of what the queue holds now. Lock held.
uint32_t QueueContents(const QueueRecord& q);

}  // namespace pm::win
