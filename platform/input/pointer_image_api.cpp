// WinLoadPointer, EmuCreatePointerFromRows and WinDrawPointer: pointers with images of their own,
// and drawing pointers and icons into a presentation space.
#include <pm/pm.h>

#include "dialogs/resources.h"
#include "gpi/pres_space.h"
#include "gpi/raster.h"
#include "input/pointer.h"
#include "input/pointer_image.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::input;

namespace {

HPOINTER Create(HWND hwndDesktop, const gfx::Image& image, POINTL hotspot, HMODULE hmod, ULONG id) {
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, HPOINTER(0));
  HPOINTER h = CreateProcessPointer(image, hotspot, hmod, id);
  if (!h) return win::Fail(PMERR_NO_SPACE, HPOINTER(0));
  return h;
}

// The image as DP_ flags draw it, with `origin` its lower-left pel on the device: a halftone
// keeps the pels whose x + y is even, as greyed text does, and inverting flips the colours of
// the opaque pels (those that invert the screen stay as they are).
void ApplyFlags(gfx::Image& image, ULONG fs, int64_t x0, int64_t y0) {
  for (int32_t row = 0; row < image.height; ++row)
    for (int32_t col = 0; col < image.width; ++col) {
      size_t i = size_t(row) * size_t(image.width) + size_t(col);
      int64_t y = y0 + image.height - 1 - row;
      if ((fs & DP_HALFTONED) && ((x0 + col + y) & 1)) {
        image.pixels[i] = 0;
        if (!image.invert.empty()) image.invert[i] = 0;
      } else if ((fs & DP_INVERTED) && (image.pixels[i] >> 24)) {
        image.pixels[i] ^= gfx::kRgbMask;
      }
    }
}

}  // namespace

extern "C" {

HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres) {
  if (!win::Ready()) return 0;
  const EMUPOINTERRES* res = res::FindPointer(hmod, idres);
  if (!res) return win::Fail(PMERR_RESOURCE_NOT_FOUND, HPOINTER(0));
  gfx::Image image;
  if (!DecodePointerResource(*res, &image))
    return win::Fail(PMERR_INVALID_RESOURCE_FORMAT, HPOINTER(0));
  return Create(hwndDesktop, image, POINTL{res->xHotspot, res->yHotspot}, hmod, idres);
}

HPOINTER EmuCreatePointerFromRows(HWND hwndDesktop, LONG cx, LONG cy, LONG xHotspot, LONG yHotspot,
                                  PCSZ pszRows) {
  if (!win::Ready()) return 0;
  EMUPOINTERRES rows{0, cx, cy, xHotspot, yHotspot, pszRows};
  gfx::Image image;
  if (!DecodePointerResource(rows, &image)) return win::Fail(PMERR_INVALID_PARAMETERS, HPOINTER(0));
  return Create(hwndDesktop, image, POINTL{xHotspot, yHotspot}, 0, 0);
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
  using namespace pm::gpi;
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (fs & ~ULONG(DP_HALFTONED | DP_INVERTED)) return Fail(PMERR_INVALID_FLAG, BOOL(FALSE));
    if (!ValidPoint(POINTL{x, y})) return Fail(PMERR_INV_COORDINATE, BOOL(FALSE));
    gfx::Image image;
    if (!PointerImageOf(hptr, &image)) return Fail(PMERR_INVALID_HPTR, BOOL(FALSE));
    int64_t dx = ps.DeviceX(x), dy = ps.DeviceY(y);
    if (fs) ApplyFlags(image, fs, dx, dy);
    gfx::Painter painter(ps.surface, ps.Clip());
    gfx::DrawImage(painter, int32_t(dx), int32_t(dy), image);
    return BOOL(TRUE);
  });
}

}  // extern "C"
