// The journal hooks, called for the router in the desktop host: record hooks see every input
// message the router routes, in order; a playback hook, while one is set, replaces the system
// input queue. They run on a thread of their own: a hook that does not return within
// kJournalHookLimit (or whose module does not load within it) is released, so that it cannot stop
// the desktop's input.
#pragma once

#include <pm/pminput.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/bounded_call.h"

namespace pm::input {

inline constexpr std::chrono::milliseconds kJournalHookLimit{1000};

class Journal {
 public:
  explicit Journal(HAB hab) : hab_(hab) {}

  // Shows a copy of the message to every record hook, the most recent first.
  void Record(const QMSG& qmsg);

  struct Played {
    QMSG qmsg;
    uint32_t order;  // the playback hook that supplied it
    PFNJOURNALPLAYBACKHOOK proc;
    HMODULE hmod;
    uint64_t offset;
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
    uint32_t order;
    HMODULE hmod;
    uint64_t offset;
  };

  // Runs `call` for the hook installed as `order` on the hook thread; false when it did not
  // return in time, and the hook is then released with a note on standard error.
  bool CallHook(uint32_t order, HMODULE hmod, uint64_t offset, const char* kind,
                std::function<void()> call);
  // The procedure of a hook in this process, loading its module on the hook thread.
  void* Procedure(uint32_t order, HMODULE hmod, uint64_t offset, const char* kind, bool* inTime);

  HAB hab_;
  uint64_t epoch_ = 0;
  uint32_t generation_ = UINT32_MAX;
  std::vector<RecordHook> recorders_;
  BoundedCaller caller_;
};

}  // namespace pm::input
