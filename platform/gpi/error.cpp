#include "gpi/error.h"

namespace pm::gpi {
namespace {

thread_local ERRORID tLastError = 0;

}  // namespace

// To forward to the anchor block's last error (WinGetLastError) once the window manager keeps
// it; until then the error stays with the calling thread.
void SetError(ERRORID error) {
  tLastError = MAKEERRORID(SEVERITY_ERROR, error);
}

ERRORID TakeLastError() {
  ERRORID e = tLastError;
  tLastError = 0;
  return e;
}

}  // namespace pm::gpi
