/*
 * Prints the failed check and its place to stderr, then aborts the process.
 */
#include "kernel/check.h"

#include <cstdio>
#include <cstdlib>

namespace pm {

void CheckFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "pm: internal error at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace pm
