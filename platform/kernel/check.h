// Checks of the platform's own preconditions and invariants (the arena lock, the heap), kept in
// every build: a broken one means the desktop is about to be damaged, so the process stops at
// once with a message that names the place. Not for checking what callers pass in: that gets an
// OS/2 error.
#pragma once

namespace pm {

[[noreturn]] void CheckFailed(const char* what, const char* file, int line);

}  // namespace pm

#define PM_CHECK(condition, what) \
  ((condition) ? void(0) : ::pm::CheckFailed(what, __FILE__, __LINE__))
