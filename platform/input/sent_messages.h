// Waiting as PM's own calls wait: a thread that waits for something of the window system still
// answers the messages other threads send to it, so that they cannot wait for each other.
#pragma once

namespace pm::input {

// Processes the messages sent to the calling thread's queue that are pending now. Lock not held.
void AnswerSentMessages();

}  // namespace pm::input
