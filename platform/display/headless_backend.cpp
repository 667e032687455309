#include <pm/pmemu.h>

#include "display/backend.h"
#include "kernel/arena.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"

namespace pm::display {

uint32_t HeadlessBackend::Kind() const {
  return EMU_DISPLAY_NONE;
}

std::chrono::milliseconds HeadlessBackend::Interval() const {
  return kWaitSlice;
}

// Sleeps on the desktop's end, which is all there is to wait for.
PumpResult HeadlessBackend::Pump(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() > 0 && !DesktopEnded()) WaitWord(Header().ended, 0, Deadline::In(left));
  return PumpResult::kGoOn;
}

}  // namespace pm::display
