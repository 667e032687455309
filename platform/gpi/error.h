// The PM error of graphics calls, and the guard that keeps exceptions from crossing the C API.
#pragma once

#include <pm/pmgpi.h>

#include <new>

namespace pm::gpi {

// Records the error of a failing graphics call for the calling thread.
void SetError(ERRORID error);
// The last error recorded on this thread, cleared (WinGetLastError of the thread).
ERRORID TakeLastError();

template <class T>
T Fail(ERRORID error, T result) {
  SetError(error);
  return result;
}

// Runs the body of a C API function: an allocation failure (or any other exception from the
// libraries beneath) becomes a PM error and the call's failure value.
template <class T, class F>
T Guarded(T failure, F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Fail(PMERR_INSUFFICIENT_MEMORY, failure);
  } catch (...) {
    return Fail(PMERR_BASE_ERROR, failure);
  }
}

}  // namespace pm::gpi
