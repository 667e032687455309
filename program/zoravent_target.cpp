#include "zoravent_target.h"

#include <vimb/vimb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "info_fill.h"

namespace zoravent {
namespace {

constexpr LONG kHandleTextSize = 21;
constexpr LONG kOutlineRounding = 10;

}  // namespace

void FormatProcText(PVOID proc, CHAR (&text)[kProcTextSize]) {
  std::snprintf(text, sizeof text, "%jx",
                static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(proc)));
}

HWND HandleFromEntryText(AppRecord* record, HWND window) {
  CHAR text[kHandleTextSize];
  WindowTextQuery(record, window, kHandleTextSize, text);
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 0);
  // Handles are 32 bits wide: a longer number names no window, whatever its low bits say.
  if (end == text || value == 0 || value > 0xFFFFFFFFull) return 0;
  auto candidate = HWND(value);
  CHAR name[CLASSNAME_SIZE];
  return WinQueryClassName(candidate, sizeof name, name) ? candidate : 0;
}

HWND ZoraventSetHandle(AppRecord* record, HWND window, BOOL fromList) {
  CHAR name[CLASSNAME_SIZE] = {};
  if (!WinQueryClassName(window, sizeof name, name)) {
    ReportError("ZoraventSetHandle", 1, 0);
    name[0] = 0;
  }
  record->classIndex = SHORT(ClassNameQueryIndex(name));
  HWND named = 0;
  record->handleFromText = record->levelChild && !record->sourceWindow && !fromList &&
                           record->classIndex == CLASSINDEX_ENTRYFIELD &&
                           (named = HandleFromEntryText(record, window)) != 0;
  HWND target = record->handleFromText ? named : window;
  // The hook's record describes the window it took; any other target (one named by an entry
  // field, one chosen from the Windows List) has its procedure read from its window record,
  // which holds the address as its own process sees it.
  PVOID proc = target == ProcessInfoQueryWindow() ? reinterpret_cast<PVOID>(ProcessInfoQueryProc())
                                                  : WinQueryWindowPtr(target, QWP_PFNWP);
  FormatProcText(proc, record->procText);
  return target;
}

void ZoraventHighlight(AppRecord* record, HWND window) {
  if (!window || record->hiliteMode == kHiliteNone || !record->sourceWindow ||
      !WinIsWindowShowing(window))
    return;
  HPS hps = WinGetPS(window);
  if (!hps) return;
  RECTL rect{};
  WinQueryWindowRect(window, &rect);
  GpiSetLineType(hps, LINETYPE_SHORTDASH);
  GpiSetColor(hps, CLR_TRUE);
  GpiSetMix(hps, FM_XOR);
  POINTL corner{rect.xLeft, rect.yBottom};
  GpiMove(hps, &corner);
  corner = {rect.xRight - 1, rect.yTop - 1};
  switch (record->hiliteMode) {
    case kHiliteBoth:
      GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
      break;
    case kHiliteFill:
      GpiBox(hps, DRO_FILL, &corner, 0, 0);
      break;
    default:
      GpiBox(hps, DRO_OUTLINE, &corner, kOutlineRounding, kOutlineRounding);
      break;
  }
  WinReleasePS(hps);
}

}  // namespace zoravent
