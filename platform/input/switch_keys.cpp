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
      bool usable = (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
                    !(w->flags & win::kWindowDestroying) && (win::ClassOf(*w).style & CS_FRAME);
      if (usable && (!family || TopOwner(w->self) != family)) next = w->self;
    }
  }
  if (next) WinSetActiveWindow(HWND_DESKTOP, next);
}

}  // namespace

bool SwitchKey(const CharParams& params) {
  // The Esc of a switch went to nobody; its release goes nowhere either.
  static bool escTaken = false;
  USHORT fs = SHORT1FROMMP(params.mp1);
  if (!(fs & KC_VIRTUALKEY) || SHORT2FROMMP(params.mp2) != VK_ESC) return false;
  if (fs & KC_KEYUP) return std::exchange(escTaken, false);
  bool alt = fs & KC_ALT, ctrl = fs & KC_CTRL;
  if (alt == ctrl) return false;
  escTaken = true;
  if (alt)
    NextWindow();
  else
    shell::RequestWindowList();
  return true;
}

}  // namespace pm::input
