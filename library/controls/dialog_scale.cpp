// DlgQueryDlgScale: the measures of a window's font, the unit of dialog layouts and tab stops.
#include <vimb/vimb.h>

extern "C" ULONG DlgQueryDlgScale(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) {
    ReportError("DlgQueryDlgScale", 1, 0);
    return 0;
  }
  FONTMETRICS metrics{};
  BOOL measured = GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  if (!WinReleasePS(hps)) ReportError("DlgQueryDlgScale", 2, 0);
  if (!measured) return 0;
  return MAKEULONG(USHORT(metrics.lAveCharWidth), USHORT(metrics.lEmHeight));
}
