/*
 * Finds the window that gets an input message. For the mouse a capture window wins; otherwise the
 * window tree is searched from the desktop down under the lock, and a window of a hit-testing
 * class is then asked with the lock released, a transparent answer starting the search again
 * without that window. Keys need only the focus and active handles. Window records are used only
 * under the lock, so what the caller needs is copied into the Target.
 */
#include "input/targeting.h"

#include <algorithm>
#include <vector>

#include "kernel/lock.h"
#include "win/core.h"
#include "win/tree.h"
#include "win/window_state.h"

namespace pm::input {
namespace {

// Transparent windows passed over before the search gives up.
constexpr int kMaxTransparent = 16;

// The far edges are outside: a window 10 wide contains x from 0 to 9.
bool Contains(const win::WindowRecord& w, LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < w.cx && y < w.cy;
}

// Lock held: the deepest showing window under a desktop point, passing over the windows in
// `skip` with everything inside them. The desktop window when nothing else is there.
win::WindowRecord* DeepestAt(POINTL ptl, const std::vector<HWND>& skip) {
  PM_ASSERT_LOCKED();
  auto& windows = win::Root().windows;
  win::WindowRecord* hit = win::FindWindow(HWND_DESKTOP);
  LONG x = ptl.x, y = ptl.y;
  for (int depth = 0; hit && depth < 1000; ++depth) {
    win::WindowRecord* next = nullptr;
    // Siblings are tried in list order and the first match wins, so an earlier one hides those
    // after it at the same point.
    for (HWND c = hit->firstChild; c;) {
      win::WindowRecord* w = windows.Find(c);
      if (!w) break;
      bool skipped = std::find(skip.begin(), skip.end(), c) != skip.end();
      if (!skipped && (w->style & WS_VISIBLE) && Contains(*w, x - w->x, y - w->y)) {
        next = w;
        break;
      }
      c = w->next;
    }
    if (!next) break;
    // The point becomes relative to the window entered, as its children's positions are: x = 150
    // in a child at 100 becomes 50.
    x -= next->x;
    y -= next->y;
    hit = next;
  }
  return hit;
}

bool Disabled(const win::WindowRecord& w) {
  PM_ASSERT_LOCKED();
  const win::WindowRecord* at = &w;
  for (int depth = 0; at && depth < 1000; ++depth) {
    // Tested before the style, so a disabled style on the desktop window itself does not count.
    if (at->flags & win::kWindowDesktop) return false;
    if (at->style & WS_DISABLED) return true;
    at = win::Root().windows.Find(at->parent);
  }
  return false;
}

void Fill(const win::WindowRecord& w, POINTL ptl, Target* target) {
  PM_ASSERT_LOCKED();
  POINTL origin = win::DesktopOrigin(w);
  target->hwnd = w.self;
  target->hmq = w.queue;
  target->local = POINTL{ptl.x - origin.x, ptl.y - origin.y};
}

}  // namespace

bool MouseTarget(POINTL ptl, Target* target) {
  PM_ASSERT_UNLOCKED();
  std::vector<HWND> transparent;
  for (int tries = 0; tries <= kMaxTransparent; ++tries) {
    bool askWindow;
    {
      ArenaLock lock;
      if (win::WindowRecord* capture = win::FindWindow(win::Root().capture)) {
        Fill(*capture, ptl, target);
        target->hit = HT_NORMAL;
        target->captured = true;
        return true;
      }
      win::WindowRecord* w = DeepestAt(ptl, transparent);
      if (!w) return false;
      // Filled before the disabled test, because the router records the local coordinates even of
      // a message it then discards.
      Fill(*w, ptl, target);
      if (Disabled(*w)) return false;
      // Decided here because the class and flags must be read under the lock, while the question
      // itself is sent without it.
      askWindow = (win::ClassOf(*w).style & CS_HITTEST) && !(w->flags & win::kWindowDesktop);
    }
    target->hit = HT_NORMAL;
    if (askWindow) {
      MRESULT answer = win::SendMessage(target->hwnd, WM_HITTEST,
                                        MPFROM2SHORT(target->local.x, target->local.y), nullptr);
      target->hit = SHORT(SHORT1FROMMR(answer));
    }
    if (target->hit == HT_DISCARD || target->hit == HT_ERROR) return false;
    if (target->hit != HT_TRANSPARENT) return true;
    // The next search passes over this window and its children and can reach what lies behind.
    // After 17 transparent answers the message is discarded.
    transparent.push_back(target->hwnd);
  }
  return false;
}

bool KeyTarget(Target* target) {
  ArenaLock lock;
  win::WinRoot& root = win::Root();
  win::WindowRecord* w = win::FindWindow(root.focus);
  // Also reached when the focus handle no longer finds a window.
  if (!w) w = win::FindWindow(root.active);
  if (!w) return false;
  target->hwnd = w->self;
  target->hmq = w->queue;
  return true;
}

HWND InactiveTopLevel(HWND hwnd) {
  ArenaLock lock;
  HWND top = win::TopLevelOf(hwnd);
  return top && top != win::Root().active ? top : 0;
}

}  // namespace pm::input
