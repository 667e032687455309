// EmuSnapshot: PNG files of the screen or of a window's part of it, as the framebuffer holds it.
#include <pm/pm.h>

#include <string>

#include "gpi/framebuffer.h"
#include "gpi/png_writer.h"
#include "kernel/desktop.h"
#include "kernel/paths.h"

using namespace pm;

namespace {

// The rectangle of a window on the screen; ERROR_INVALID_HANDLE for no window, and
// ERROR_INVALID_DATA for one that is not on the screen at all.
APIRET WindowArea(HWND hwnd, RECTL* area) {
  SWP swp{};
  if (!WinQueryWindowPos(hwnd, &swp)) return ERROR_INVALID_HANDLE;
  // Object windows and their children have a position but no place on the screen.
  if (!WinIsChild(hwnd, HWND_DESKTOP)) return ERROR_INVALID_DATA;
  POINTL origin{swp.x, swp.y};
  if (!WinMapWindowPoints(WinQueryWindow(hwnd, QW_PARENT), HWND_DESKTOP, &origin, 1))
    return ERROR_INVALID_HANDLE;  // destroyed meanwhile
  *area = RECTL{origin.x, origin.y, origin.x + swp.cx, origin.y + swp.cy};
  return NO_ERROR;
}

}  // namespace

extern "C" {

APIRET EmuSnapshot(PCSZ pszFile, HWND hwnd) {
  if (!pszFile || !*pszFile) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  gfx::Surface screen = gfx::ScreenSurface();
  if (!screen.Valid()) return ERROR_NOT_READY;
  RECTL area{0, 0, screen.width, screen.height};
  if (hwnd != NULLHANDLE && hwnd != HWND_DESKTOP && hwnd != WinQueryDesktopWindow(0, 0)) {
    if (APIRET rc = WindowArea(hwnd, &area); rc != NO_ERROR) return rc;
    if (area.xRight <= 0 || area.yTop <= 0 || area.xLeft >= screen.width ||
        area.yBottom >= screen.height || area.xLeft >= area.xRight || area.yBottom >= area.yTop)
      return ERROR_INVALID_DATA;
  }
  std::string host;
  if (APIRET rc = HostPathOf(pszFile, &host); rc != NO_ERROR) return rc;
  return gfx::WritePng(host, screen, area);
}

}  // extern "C"
