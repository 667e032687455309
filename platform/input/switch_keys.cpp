#include "input/switch_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kernel/lock.h"
#include "shell/window_list.h"
#include "win/core.h"
#include "win/window_state.h"

namespace pm::input {
namespace {

// The top-level window that owns `top`, directly or through others, and owns no more.
HWND TopOwner(HWND top) {
  PM_ASSERT_LOCKED();
  auto& windows = win::Root().windows;
  HWND at = top;
  for (int depth = 0; depth < 64; ++depth) {
    const win::WindowRecord* w = windows.Find(at);
    const win::WindowRecord* owner = w ? windows.Find(w->owner) : nullptr;
    if (!owner || owner->parent != win::Root().desktop) break;
    at = owner->self;
  }
  return at;
}

// Lock held: whether Alt+Esc and Alt+F6 may activate the window.
bool Switchable(const win::WindowRecord& w) {
  PM_ASSERT_LOCKED();
  return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) &&
         !(w.flags & win::kWindowDestroying) && (win::ClassOf(w).style & CS_FRAME);
}

// Alt+Esc: the active program goes to the back, with the windows it owns, and the window in
// front after it is activated.
void NextWindow() {
  HWND family = 0;
  {
    ArenaLock lock;
    if (HWND active = win::TopLevelOf(win::Root().active)) family = TopOwner(active);
  }
  if (family) WinSetWindowPos(family, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  HWND next = 0;
  {
    ArenaLock lock;
    auto& windows = win::Root().windows;
    const win::WindowRecord* desktop = windows.Find(win::Root().desktop);
    for (const win::WindowRecord* w = desktop ? windows.Find(desktop->firstChild) : nullptr;
         w && !next; w = windows.Find(w->next)) {
      if (Switchable(*w) && (!family || TopOwner(w->self) != family)) next = w->self;
    }
  }
  if (next) WinSetActiveWindow(HWND_DESKTOP, next);
}

// Alt+F6: the next window of the active program, its owner or one it owns, such as a
// modeless dialog, is activated; the active one goes behind the program's others, so that
// pressing the key again comes round to each of them in turn.
void NextAssociatedWindow() {
  HWND active = 0;
  std::vector<HWND> family;
  {
    ArenaLock lock;
    active = win::TopLevelOf(win::Root().active);
    if (!active) return;
    HWND top = TopOwner(active);
    auto& windows = win::Root().windows;
    const win::WindowRecord* desktop = windows.Find(win::Root().desktop);
    for (const win::WindowRecord* w = desktop ? windows.Find(desktop->firstChild) : nullptr; w;
         w = windows.Find(w->next))
      if (Switchable(*w) && TopOwner(w->self) == top) family.push_back(w->self);
  }
  auto at = std::find(family.begin(), family.end(), active);
  if (at == family.end()) {
    if (!family.empty()) WinSetActiveWindow(HWND_DESKTOP, family.front());
    return;
  }
  if (family.size() < 2) return;
  HWND next = at + 1 == family.end() ? family.front() : *(at + 1);
  if (active != family.back()) WinSetWindowPos(active, family.back(), 0, 0, 0, 0, SWP_ZORDER);
  WinSetActiveWindow(HWND_DESKTOP, next);
}

}  // namespace

bool SwitchKey(const CharParams& params) {
  // The Esc or F6 of a switch went to nobody; its release goes nowhere either.
  static bool escTaken = false, f6Taken = false;
  USHORT fs = SHORT1FROMMP(params.mp1);
  if (!(fs & KC_VIRTUALKEY)) return false;
  USHORT vkey = SHORT2FROMMP(params.mp2);
  bool alt = fs & KC_ALT, ctrl = fs & KC_CTRL, shift = fs & KC_SHIFT;
  if (vkey == VK_F6) {
    if (fs & KC_KEYUP) return std::exchange(f6Taken, false);
    if (!alt || ctrl || shift) return false;
    f6Taken = true;
    NextAssociatedWindow();
    return true;
  }
  if (vkey != VK_ESC) return false;
  if (fs & KC_KEYUP) return std::exchange(escTaken, false);
  if (alt == ctrl) return false;
  escTaken = true;
  if (alt)
    NextWindow();
  else
    shell::RequestWindowList();
  return true;
}

}  // namespace pm::input
