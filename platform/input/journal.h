// The journal hooks, called on the router's thread in the desktop host: record hooks see every
// input message the router routes, in order; a playback hook, while one is set, replaces the
// system input queue.
#pragma once

#include <pm/pminput.h>

#include <cstdint>
#include <vector>

namespace pm::input {

class Journal {
 public:
  explicit Journal(HAB hab) : hab_(hab) {}

  // Shows a copy of the message to every record hook, the most recent first.
  void Record(const QMSG& qmsg);

  struct Played {
    QMSG qmsg;
    uint32_t order;  // the playback hook that supplied it
    PFNJOURNALPLAYBACKHOOK proc;
  };

  // Asks the most recent playback hook for its current message, waiting the delays it answers
  // (PM asks again after each wait, and processes the message once the hook answers 0). False
  // when there is nothing to play: no hook, the hook released itself while answering (its answer
  // is not played), or the desktop ended.
  bool NextPlayed(Played* played);

  // Tells the hook that its message was processed (fSkip TRUE), if it is still set.
  void Advance(Played& played);

 private:
  struct RecordHook {
    PFNJOURNALRECORDHOOK proc;
  };

  HAB hab_;
  uint64_t epoch_ = 0;
  uint32_t generation_ = UINT32_MAX;
  std::vector<RecordHook> recorders_;
};

}  // namespace pm::input
