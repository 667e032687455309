#include "input.h"

#include <functional>
#include <string>

#include "context.h"
#include "pmctl.h"

namespace pmctl {

namespace {

// A full system input queue empties as the programs take their input, so a long text waits
// for that rather than failing.
void Inject(Context& context, const std::function<APIRET()>& inject) {
  APIRET rc = inject();
  if (rc == ERROR_BUFFER_OVERFLOW) {
    context.WaitInputIdle();
    rc = inject();
  }
  context.CheckDesktop();
  if (rc != NO_ERROR)
    throw Failure(kNotFound, "the desktop took no input (error " + std::to_string(rc) + ")");
}

}  // namespace

void InjectMouse(Context& context, LONG x, LONG y, ULONG buttons) {
  Inject(context, [&] { return EmuInjectMouse(x, y, buttons); });
}

void InjectKey(Context& context, ULONG vkey, ULONG scan, ULONG chr, bool down) {
  Inject(context, [&] { return EmuInjectKey(vkey, scan, chr, down ? TRUE : FALSE); });
}

SIZEL ScreenSize() {
  return SIZEL{WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
               WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
}

}  // namespace pmctl
