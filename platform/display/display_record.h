// The display's record in the arena: which frontend shows the desktop and how far it has got,
// so that any process of the desktop can ask (EmuQueryDisplay) or wait until what it drew is on
// the screen (EmuWaitDisplayIdle). Only the host's frontend thread writes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "kernel/arena.h"

namespace pm::display {

// The display takes the first of the arena's spare roots.
inline constexpr ArenaRoot kDisplayRoot = ArenaRoot::kDisplay;

struct DisplayRecord {
  std::atomic<uint32_t> kind;    // EMU_DISPLAY_
  std::atomic<uint32_t> window;  // the X11 window showing the desktop, 0 for none
  // Futex word: bumped after every round of the frontend's loop and whenever `kind` changes.
  std::atomic<uint32_t> rounds;
};

// The record of the joined desktop, or nullptr without one.
DisplayRecord* Record();

// Publishes what shows the desktop now and wakes those waiting for it.
void SetKind(uint32_t kind, uint32_t window = 0);
// Called by the frontend after each round: everything drawn before the round began is shown.
void RoundDone();

}  // namespace pm::display
