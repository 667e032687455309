#include "input/input_root.h"

#include <algorithm>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::input {

void CreateSystemPointers(PointerState& pointers);

namespace {

// After the window system's root, whose pointer position this one sets.
constexpr int kRootOrder = 30;

void InitRoot(ArenaHeader& header) {
  PM_ASSERT_LOCKED();
  auto* root = ArenaNew<InputRoot>();
  header.roots[size_t(ArenaRoot::kInput)] = root;
  if (!root) return;
  CreateSystemPointers(root->pointers);
  // The pointer starts in the middle of the screen, as on a freshly started system.
  win::Root().pointer = POINTL{header.screenCx / 2, header.screenCy / 2};
}

struct Registration {
  Registration() { RegisterRootInit(kRootOrder, InitRoot); }
} gRegistration;

}  // namespace

InputRoot& Input() {
  return Root<InputRoot>(ArenaRoot::kInput);
}

POINTL ClampToScreen(LONG x, LONG y) {
  const ArenaHeader& h = Header();
  return POINTL{std::clamp<LONG>(x, 0, h.screenCx - 1), std::clamp<LONG>(y, 0, h.screenCy - 1)};
}

bool IsDesktopArgument(HWND hwnd) {
  PM_ASSERT_LOCKED();
  return hwnd == HWND_DESKTOP || (hwnd != 0 && hwnd == win::Root().desktop);
}

}  // namespace pm::input
