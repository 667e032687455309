#include "window_info.h"

#include <algorithm>
#include <vector>

#include "context.h"
#include "pmctl.h"

namespace pmctl {

namespace {

// Texts are cut at this length: a line of the listing is for reading, and a multi-line entry
// field may hold far more.
constexpr LONG kMaxText = 64 * 1024;

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  HENUM henum = WinBeginEnumWindows(parent);
  if (!henum) return children;
  while (HWND child = WinGetNextWindow(henum)) children.push_back(child);
  WinEndEnumWindows(henum);
  return children;
}

bool Walk(HWND parent, int level, int maxDepth, const std::function<bool(HWND, int)>& visit) {
  if (maxDepth >= 0 && level > maxDepth) return true;
  for (HWND child : ChildrenOf(parent)) {
    if (!WinQueryWindowProcess(child, nullptr, nullptr)) continue;  // destroyed meanwhile
    if (!visit(child, level)) return false;
    if (!Walk(child, level + 1, maxDepth, visit)) return false;
  }
  return true;
}

}  // namespace

bool QueryWindowInfo(HWND hwnd, WindowInfo* info) {
  WindowInfo w;
  w.hwnd = hwnd;
  if (!WinQueryWindowProcess(hwnd, &w.pid, &w.tid)) return false;
  char className[256] = {};
  WinQueryClassName(hwnd, sizeof className, className);
  w.className = className;
  w.id = WinQueryWindowUShort(hwnd, QWS_ID);
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  w.cx = swp.cx;
  w.cy = swp.cy;
  w.origin = POINTL{0, 0};
  if (!WinMapWindowPoints(hwnd, HWND_DESKTOP, &w.origin, 1)) w.origin = POINTL{swp.x, swp.y};
  w.owner = WinQueryWindow(hwnd, QW_OWNER);
  // The window may have gone while it was being read; then nothing of it is reported.
  if (!WinQueryWindowProcess(hwnd, nullptr, nullptr)) return false;
  *info = w;
  return true;
}

std::optional<std::string> QueryText(Context& context, HWND hwnd) {
  HAB hab = context.Join();
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  if (context.Unanswered(pid, tid)) return std::nullopt;
  auto timedOut = [hab] { return ERRORIDERROR(WinGetLastError(hab)) == PMERR_SEND_TIMEOUT; };
  WinGetLastError(hab);
  context.ExpectAnswer("reading the text of window " + HandleText(hwnd));
  // A class that keeps its own text may not tell its length, so the buffer has a floor.
  LONG length = WinQueryWindowTextLength(hwnd);
  bool unanswered = timedOut();
  std::string text;
  if (!unanswered) {
    text.assign(size_t(std::clamp<LONG>(length + 1, 1024, kMaxText + 1)), '\0');
    LONG n = WinQueryWindowText(hwnd, LONG(text.size()), text.data());
    text.resize(size_t(std::clamp<LONG>(n, 0, LONG(text.size()) - 1)));
    unanswered = timedOut();
  }
  context.Answered();
  if (!unanswered) return text;
  context.NoteUnanswered(pid, tid, hwnd);
  return std::nullopt;
}

HWND DesktopWindow(HAB hab) {
  return WinQueryDesktopWindow(hab, 0);
}

HWND ObjectWindow() {
  return WinQueryObjectWindow(HWND_DESKTOP);
}

HWND ResolveHandle(HAB hab, HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return DesktopWindow(hab);
  if (hwnd == HWND_OBJECT) return ObjectWindow();
  return hwnd;
}

void RequireWindow(HWND hwnd) {
  if (!WinQueryWindowProcess(hwnd, nullptr, nullptr))
    throw Failure(kNotFound, "no window " + HandleText(hwnd));
}

void WalkDescendants(HWND root, int maxDepth, const std::function<bool(HWND, int)>& visit) {
  Walk(root, 1, maxDepth, visit);
}

}  // namespace pmctl
