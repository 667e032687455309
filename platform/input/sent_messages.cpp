/*
 * Takes the calling thread's pending sends one at a time under the lock and processes each with
 * the lock released, until none is left.
 */
#include "input/sent_messages.h"

#include "kernel/lock.h"
#include "win/core.h"
#include "win/send.h"

namespace pm::input {

void AnswerSentMessages() {
  PM_ASSERT_UNLOCKED();
  for (;;) {
    win::SendRecord* send = nullptr;
    {
      ArenaLock lock;
      if (win::QueueRecord* mine = win::CurrentQueue()) send = win::TakePendingSend(*mine);
    }
    if (!send) return;
    win::ProcessSend(send);
  }
}

}  // namespace pm::input
