// The view of the debugged application's windows: one row per window, a read-only entry field
// with the window's handle and a line that says what the window is. The rows are made once for
// the whole rows that the view's height holds and stay where they are; refreshing and scrolling
// change only their texts, so the field a developer points at is never destroyed under the
// pointer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ipmd.h"

namespace ipmd {
namespace {

constexpr const char* kViewClass = "IpmdHandles";
constexpr ULONG kRefreshTimer = 1;
constexpr ULONG kRefreshMs = 300;
constexpr LONG kRowHeight = 22;
constexpr LONG kFieldWidth = 108;
constexpr LONG kGap = 6;
constexpr LONG kScrollWidth = 16;
constexpr USHORT kScrollId = 1;
constexpr USHORT kFirstFieldId = 1000;

struct Row {
  HWND field;
  HWND label;
  HWND window;  // the window it shows, 0 for none
};

struct View {
  PID application = 0;
  bool frozen = false;        // the application is stopped and answers nothing
  std::vector<HWND> windows;  // the application's, in the order of the window tree
  size_t top = 0;             // the window shown in the first row
  std::vector<Row> rows;
  HWND scroll = NULLHANDLE;
};

View* ViewOf(HWND hwnd) {
  return static_cast<View*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

void Collect(HWND parent, PID application, std::vector<HWND>* found) {
  HENUM henum = WinBeginEnumWindows(parent);
  while (HWND hwnd = WinGetNextWindow(henum)) {
    PID pid = 0;
    TID tid = 0;
    if (WinQueryWindowProcess(hwnd, &pid, &tid) && pid == application) found->push_back(hwnd);
    Collect(hwnd, application, found);
  }
  WinEndEnumWindows(henum);
}

std::string Describe(HWND hwnd) {
  char cls[64] = {}, text[128] = {};
  WinQueryClassName(hwnd, sizeof cls, cls);
  WinQueryWindowText(hwnd, sizeof text, text);
  char id[16];
  std::snprintf(id, sizeof id, "%u", unsigned(WinQueryWindowUShort(hwnd, QWS_ID)));
  return std::string(cls) + " id " + id + " \"" + text + "\"";
}

size_t LastTop(const View& v) {
  return v.windows.size() > v.rows.size() ? v.windows.size() - v.rows.size() : 0;
}

// Writes the rows and the scroll bar's range from the windows and the top row. A row is written
// only when it is to show another window: reading a window's text may wait for its program, which
// may well be stopped in the debugger.
void Show(View& v) {
  v.top = std::min(v.top, LastTop(v));
  for (size_t r = 0; r < v.rows.size(); ++r) {
    Row& row = v.rows[r];
    size_t i = v.top + r;
    HWND window = i < v.windows.size() ? v.windows[i] : NULLHANDLE;
    if (row.window == window) continue;
    row.window = window;
    char handle[16] = {};
    if (window) std::snprintf(handle, sizeof handle, "0x%08lX", static_cast<unsigned long>(window));
    WinSetWindowText(row.field, handle);
    WinSetWindowText(row.label, window ? Describe(window).c_str() : "");
    WinShowWindow(row.field, window != NULLHANDLE);
    WinShowWindow(row.label, window != NULLHANDLE);
  }
  WinSendMsg(v.scroll, SBM_SETSCROLLBAR, MPFROMSHORT(USHORT(std::min<size_t>(v.top, 0x7FFF))),
             MPFROM2SHORT(0, USHORT(std::min<size_t>(LastTop(v), 0x7FFF))));
  WinSendMsg(
      v.scroll, SBM_SETTHUMBSIZE,
      MPFROM2SHORT(USHORT(v.rows.size()), USHORT(std::min<size_t>(v.windows.size(), 0x7FFF))),
      nullptr);
}

void Refresh(View& v) {
  if (!v.application || v.frozen) return;
  std::vector<HWND> windows;
  Collect(HWND_DESKTOP, v.application, &windows);
  if (windows == v.windows) return;
  v.windows = std::move(windows);
  Show(v);
}

// Places the scroll bar and as many whole rows as the height holds. Rows that still fit keep
// their windows and their place counted from the top.
void Layout(HWND hwnd, View& v, LONG cx, LONG cy) {
  WinSetWindowPos(v.scroll, NULLHANDLE, std::max<LONG>(cx - kScrollWidth, 0), 0, kScrollWidth, cy,
                  SWP_MOVE | SWP_SIZE);
  size_t fit = size_t(std::max<LONG>(cy / kRowHeight, 0));
  while (v.rows.size() > fit) {
    WinDestroyWindow(v.rows.back().field);
    WinDestroyWindow(v.rows.back().label);
    v.rows.pop_back();
  }
  while (v.rows.size() < fit) {
    USHORT id = USHORT(kFirstFieldId + v.rows.size());
    HWND field = WinCreateWindow(hwnd, WC_ENTRYFIELD, "", ES_READONLY | ES_MARGIN, 0, 0, 0, 0, hwnd,
                                 HWND_TOP, id, nullptr, nullptr);
    HWND label = WinCreateWindow(hwnd, WC_STATIC, "", SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 0, 0,
                                 hwnd, HWND_TOP, 0, nullptr, nullptr);
    if (!field || !label) {
      WinDestroyWindow(field);
      WinDestroyWindow(label);
      break;
    }
    v.rows.push_back({field, label, NULLHANDLE});
  }
  LONG labelWidth = std::max<LONG>(cx - kScrollWidth - kFieldWidth - 2 * kGap, 0);
  for (size_t r = 0; r < v.rows.size(); ++r) {
    LONG y = cy - LONG(r + 1) * kRowHeight;
    WinSetWindowPos(v.rows[r].field, NULLHANDLE, 2, y + 1, kFieldWidth, kRowHeight - 2,
                    SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(v.rows[r].label, NULLHANDLE, kFieldWidth + kGap, y, labelWidth, kRowHeight,
                    SWP_MOVE | SWP_SIZE);
  }
  Show(v);
}

void ScrollTo(View& v, long top) {
  v.top = size_t(std::clamp<long>(top, 0, long(LastTop(v))));
  Show(v);
}

void Scroll(View& v, USHORT command, SHORT position) {
  long top = long(v.top), page = std::max<long>(long(v.rows.size()), 1);
  switch (command) {
    case SB_LINEUP:
      ScrollTo(v, top - 1);
      break;
    case SB_LINEDOWN:
      ScrollTo(v, top + 1);
      break;
    case SB_PAGEUP:
      ScrollTo(v, top - page);
      break;
    case SB_PAGEDOWN:
      ScrollTo(v, top + page);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      ScrollTo(v, position);
      break;
    default:
      break;
  }
}

// Up, Down, Page Up and Page Down, which the fields leave alone, and Home and End, which reach
// the view when the scroll bar has the focus.
bool Key(View& v, USHORT fs, USHORT vkey) {
  if (!(fs & KC_VIRTUALKEY)) return false;
  bool down = !(fs & KC_KEYUP);
  switch (vkey) {
    case VK_UP:
      if (down) Scroll(v, SB_LINEUP, 0);
      return true;
    case VK_DOWN:
      if (down) Scroll(v, SB_LINEDOWN, 0);
      return true;
    case VK_PAGEUP:
      if (down) Scroll(v, SB_PAGEUP, 0);
      return true;
    case VK_PAGEDOWN:
      if (down) Scroll(v, SB_PAGEDOWN, 0);
      return true;
    case VK_HOME:
    case VK_END:
      if (down) ScrollTo(v, vkey == VK_HOME ? 0 : long(LastTop(v)));
      return true;
    default:
      return false;
  }
}

MRESULT EXPENTRY ViewProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  View* v = ViewOf(hwnd);
  switch (msg) {
    case WM_CREATE:
      v = new View;
      WinSetWindowPtr(hwnd, QWL_USER, v);
      v->scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_VERT | WS_VISIBLE, 0, 0, 0, 0,
                                  hwnd, HWND_TOP, kScrollId, nullptr, nullptr);
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer, kRefreshMs);
      return nullptr;
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      delete v;
      return nullptr;
    case WM_SIZE:
      if (v) Layout(hwnd, *v, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return nullptr;
    case WM_TIMER:
      if (v) Refresh(*v);
      return nullptr;
    case WM_VSCROLL:
      if (v) Scroll(*v, SHORT2FROMMP(mp2), SHORT(SHORT1FROMMP(mp2)));
      return nullptr;
    case WM_CHAR:
      if (v && Key(*v, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
      break;
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);  // what the lines' statics paint
      WinEndPaint(hps);
      return nullptr;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

HWND CreateHandlesView(HWND parent, USHORT id) {
  HAB hab = WinQueryAnchorBlock(parent);
  if (!WinRegisterClass(hab, kViewClass, ViewProc, 0, sizeof(PVOID))) return NULLHANDLE;
  return WinCreateWindow(parent, kViewClass, nullptr, WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                         parent, HWND_TOP, id, nullptr, nullptr);
}

void ShowApplication(HWND view, PID application) {
  if (View* v = ViewOf(view)) {
    v->application = application;
    Refresh(*v);
  }
}

void FreezeApplication(HWND view, bool frozen) {
  if (View* v = ViewOf(view)) {
    v->frozen = frozen;
    Refresh(*v);
  }
}

}  // namespace ipmd
