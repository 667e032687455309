// Dialog units: a quarter of the dialog font's average character width across, an eighth of its
// height (lMaxBaselineExt) up. Used by the template loader and WinMapDlgPoints; the font is the
// dialog's PP_FONTNAMESIZE (set on it or inherited from its owner), else the controls' default.
#pragma once

#include <pm/pm.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace pm::dialogs {

struct DialogScale {
  LONG cxChar = 0;  // FONTMETRICS.lAveCharWidth
  LONG cyChar = 0;  // FONTMETRICS.lMaxBaselineExt

  LONG ToPelsX(LONG du) const { return Scaled(du, cxChar, 4); }
  LONG ToPelsY(LONG du) const { return Scaled(du, cyChar, 8); }
  LONG ToUnitsX(LONG pels) const { return cxChar ? Scaled(pels, 4, cxChar) : 0; }
  LONG ToUnitsY(LONG pels) const { return cyChar ? Scaled(pels, 8, cyChar) : 0; }

 private:
  // value * by / per, rounded toward zero as PM does, and kept within a LONG.
  static LONG Scaled(LONG value, LONG by, LONG per) {
    int64_t v = int64_t(value) * by / per;
    return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }
};

// A presentation space that draws nowhere, in a font given as PP_FONTNAMESIZE text (the default
// control font when the text names none): text measured in it comes out as a window in that
// font draws it. Get() is 0 when there is no screen.
class MeasuringPS {
 public:
  explicit MeasuringPS(const std::string& fontNameSize);
  ~MeasuringPS();
  MeasuringPS(const MeasuringPS&) = delete;
  MeasuringPS& operator=(const MeasuringPS&) = delete;
  HPS Get() const { return hps_; }

 private:
  HPS hps_ = 0;
};

// The scale of a font given as PP_FONTNAMESIZE text; the default control font's for text that
// names no font we can open.
DialogScale ScaleOfFont(const std::string& fontNameSize);
// The scale of a window's font. Lock not held.
DialogScale ScaleOfWindow(HWND hwnd);

}  // namespace pm::dialogs
