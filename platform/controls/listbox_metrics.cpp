/*
 * Fills a TextMetrics from the font selected in a presentation space, asking GPI once for each of
 * the 256 advances, so that later text widths are sums over a table.
 */
#include "controls/listbox_metrics.h"

namespace pm::controls {

bool MeasureFont(HPS hps, TextMetrics* out) {
  FONTMETRICS fm{};
  if (!GpiQueryFontMetrics(hps, sizeof fm, &fm)) return false;
  TextMetrics m;
  m.ascender = fm.lMaxAscender;
  m.descender = fm.lMaxDescender;
  m.height = fm.lMaxAscender + fm.lMaxDescender;
  m.aveCharWidth = fm.lAveCharWidth;
  for (int c = 0; c < 256; ++c) {
    char ch = char(c);
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, 1, &ch, TXTBOX_COUNT, box)) return false;
    // The concatenation point is where the next character would start, so its x is the advance.
    m.advance[size_t(c)] = box[TXTBOX_CONCAT].x;
  }
  *out = m;
  return true;
}

TextMetrics MeasureWindowFont(HWND hwnd) {
  TextMetrics m;
  HPS hps = WinGetPS(hwnd);
  bool ok = hps && MeasureFont(hps, &m);
  if (hps) WinReleasePS(hps);
  if (!ok) {
    m = TextMetrics{};
    m.ascender = 12;
    m.descender = 4;
    m.height = 16;
    m.aveCharWidth = 8;
    m.advance.fill(8);
  }
  return m;
}

}  // namespace pm::controls
