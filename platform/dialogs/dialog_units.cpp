#include "dialogs/dialog_units.h"

#include <map>
#include <mutex>

#include "controls/control_base.h"
#include "gpi/ps.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/presparams.h"

namespace pm::dialogs {
namespace {

std::mutex gMutex;
std::map<std::string, DialogScale>& Cache() {
  static auto* cache = new std::map<std::string, DialogScale>;
  return *cache;
}

HPS CreateMeasuringPS(const gpi::FontRequest& request) {
  HPS hps = gpi::CreatePS(std::make_unique<gpi::RegionTarget>(POINTL{0, 0}, gfx::Region()));
  if (hps && !gpi::SetDefaultFont(hps, request)) {
    gpi::DestroyPS(hps);
    return 0;
  }
  return hps;
}

// The metrics come from a presentation space that draws nowhere, so that they are exactly what
// GpiQueryFontMetrics tells a window drawing in the same font.
bool Measure(const gpi::FontRequest& request, DialogScale* scale) {
  HPS hps = CreateMeasuringPS(request);
  if (!hps) return false;
  FONTMETRICS fm{};
  bool ok = GpiQueryFontMetrics(hps, sizeof fm, &fm);
  gpi::DestroyPS(hps);
  if (!ok || fm.lAveCharWidth <= 0 || fm.lMaxBaselineExt <= 0) return false;
  *scale = {fm.lAveCharWidth, fm.lMaxBaselineExt};
  return true;
}

}  // namespace

MeasuringPS::MeasuringPS(const std::string& fontNameSize) {
  auto request = gpi::ParseFontNameSize(fontNameSize);
  if (!request) request = gpi::ParseFontNameSize(controls::kDefaultControlFont);
  if (request) hps_ = CreateMeasuringPS(*request);
}

MeasuringPS::~MeasuringPS() {
  if (hps_) gpi::DestroyPS(hps_);
}

DialogScale ScaleOfFont(const std::string& fontNameSize) {
  {
    std::lock_guard guard(gMutex);
    auto it = Cache().find(fontNameSize);
    if (it != Cache().end()) return it->second;
  }
  DialogScale scale;
  auto request = gpi::ParseFontNameSize(fontNameSize);
  if (!request || !Measure(*request, &scale)) {
    auto fallback = gpi::ParseFontNameSize(controls::kDefaultControlFont);
    // Without a screen or any font the units still have to be something sane, but they are
    // not remembered: the next dialog may find the font.
    if (!fallback || !Measure(*fallback, &scale)) return DialogScale{6, 12};
  }
  std::lock_guard guard(gMutex);
  Cache()[fontNameSize] = scale;
  return scale;
}

DialogScale ScaleOfWindow(HWND hwnd) {
  std::string value;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w || !win::FindPresParam(*w, PP_FONTNAMESIZE, true, &value)) value.clear();
  }
  std::string font = value.c_str();  // the parameter's bytes end with the terminating zero
  return ScaleOfFont(font.empty() ? controls::kDefaultControlFont : font);
}

}  // namespace pm::dialogs

extern "C" {

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  using namespace pm;
  if (!win::Ready()) return FALSE;
  {
    ArenaLock lock;
    if (!win::FindWindow(hwndDlg)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  }
  if (cwpt && !prgwptl) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  dialogs::DialogScale scale = dialogs::ScaleOfWindow(hwndDlg);
  for (ULONG i = 0; i < cwpt; ++i) {
    POINTL& p = prgwptl[i];
    p = fCalcWindowCoords ? POINTL{scale.ToPelsX(p.x), scale.ToPelsY(p.y)}
                          : POINTL{scale.ToUnitsX(p.x), scale.ToUnitsY(p.y)};
  }
  return TRUE;
}

}  // extern "C"
