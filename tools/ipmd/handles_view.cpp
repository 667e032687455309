// The handles of the debugged application's windows, each as text in a read-only entry field,
// so that a developer can point at one.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ipmd.h"

namespace ipmd {
namespace {

constexpr size_t kMaxShown = 64;
constexpr LONG kRowHeight = 18;
constexpr LONG kFieldWidth = 100;
constexpr LONG kColumnWidth = 240;
constexpr LONG kBottomReserved = 130;  // the breakpoint list below the handles
constexpr USHORT kFirstFieldId = 1000;

// The window belongs to the debugged application and is only compared and displayed; the field and
// label are created here and destroyed on the next rebuild.
struct Shown {
  HWND window;
  HWND field;
  HWND label;
};
std::vector<Shown> gShown;

// Goes depth first, a window before its children. It also descends into windows of other
// processes, as their children may belong to the application. The check before each push keeps the
// list at kMaxShown at most, across all levels.
void Collect(HWND parent, PID application, std::vector<HWND>* found) {
  HENUM henum = WinBeginEnumWindows(parent);
  while (HWND hwnd = WinGetNextWindow(henum)) {
    if (found->size() >= kMaxShown) break;
    PID pid = 0;
    TID tid = 0;
    if (WinQueryWindowProcess(hwnd, &pid, &tid) && pid == application) found->push_back(hwnd);
    Collect(hwnd, application, found);
  }
  WinEndEnumWindows(henum);
}

std::string Describe(HWND hwnd) {
  char cls[64] = {}, text[64] = {};
  WinQueryClassName(hwnd, sizeof cls, cls);
  WinQueryWindowText(hwnd, sizeof text, text);
  return std::string(cls) + " \"" + text + "\"";
}

}  // namespace

void RefreshHandles(HWND client, PID application) {
  std::vector<HWND> windows;
  Collect(HWND_DESKTOP, application, &windows);
  bool same = windows.size() == gShown.size();
  // Order counts as well as content, so the same handles in another order cause a rebuild.
  for (size_t i = 0; same && i < windows.size(); ++i) same = windows[i] == gShown[i].window;
  if (same) return;
  // The old controls go first, as the new fields use the same ids again from kFirstFieldId on.
  for (const Shown& s : gShown) {
    WinDestroyWindow(s.field);
    WinDestroyWindow(s.label);
  }
  gShown.clear();
  RECTL area;
  WinQueryWindowRect(client, &area);
  // Column after column above the breakpoint list, as many as the client has room for.
  LONG rows = std::max<LONG>(1, (area.yTop - kBottomReserved) / kRowHeight);
  // At least one row and one column, so the divisions below never meet a zero. A client of 500 by
  // 310 has (310 - 130) / 18 = 10 rows and 500 / 240 = 2 columns, room for 20 windows.
  LONG columns = std::max<LONG>(1, area.xRight / kColumnWidth);
  if (windows.size() > size_t(rows * columns)) windows.resize(size_t(rows * columns));
  for (size_t i = 0; i < windows.size(); ++i) {
    LONG x = 8 + LONG(i) / rows * kColumnWidth;
    // y counts up from the bottom, so rows are taken off the top. With 10 rows and a height of
    // 310, window 10 starts the second column at x 248, y 292.
    LONG y = area.yTop - (LONG(i) % rows + 1) * kRowHeight;
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%08lX", static_cast<unsigned long>(windows[i]));
    HWND field = WinCreateWindow(
        client, WC_ENTRYFIELD, handle, ES_READONLY | ES_MARGIN | WS_VISIBLE, x, y, kFieldWidth,
        kRowHeight - 4, client, HWND_TOP, kFirstFieldId + USHORT(i), nullptr, nullptr);
    std::string description = Describe(windows[i]);
    HWND label = WinCreateWindow(client, WC_STATIC, description.c_str(),
                                 SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE, x + kFieldWidth + 6,
                                 y, kColumnWidth - kFieldWidth - 12, kRowHeight - 4, client,
                                 HWND_TOP, 0, nullptr, nullptr);
    gShown.push_back({windows[i], field, label});
  }
}

}  // namespace ipmd
