// For the commands of the library's test child: the calling thread as a PM program's thread,
// with an anchor block and a message queue, so that a report can show its box.
#pragma once

#include <pm/pm.h>

namespace vimb::test {

struct PmThread {
  PmThread() : hab(WinInitialize(0)), hmq(WinCreateMsgQueue(hab, 0)) {}
  ~PmThread() {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  PmThread(const PmThread&) = delete;
  PmThread& operator=(const PmThread&) = delete;
  HAB hab;
  HMQ hmq;
};

}  // namespace vimb::test
