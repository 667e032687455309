// Radio groups: which siblings a radio button shares its check with.
#include "controls/button.h"

#include "kernel/lock.h"
#include "win/core.h"

namespace pm::controls {
namespace {

constexpr uint32_t kButtonClass = 3;

// Lock held.
bool IsRadio(const win::WindowRecord& w) {
  PM_ASSERT_LOCKED();
  if (win::ClassOf(w).systemId != kButtonClass) return false;
  return KindOf(w.style) == ButtonKind::kRadio;
}

}  // namespace

ButtonKind KindOf(ULONG style) {
  switch (style & BS_PRIMARYSTYLES) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return ButtonKind::kCheckBox;
    case BS_3STATE:
    case BS_AUTO3STATE:
      return ButtonKind::kThreeState;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return ButtonKind::kRadio;
    case BS_USERBUTTON:
      return ButtonKind::kUser;
    default:
      return ButtonKind::kPush;  // BS_PUSHBUTTON, and the values PM leaves unnamed
  }
}

bool IsRadioButton(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w && IsRadio(*w);
}

std::vector<HWND> RadioGroupOf(HWND hwnd) {
  std::vector<HWND> group;
  ArenaLock lock;
  auto& windows = win::Root().windows;
  win::WindowRecord* at = win::FindWindow(hwnd);
  if (!at) return group;
  // A window tree has far fewer siblings than this; the cap only guards against a damaged one.
  constexpr int kMaxSiblings = int(win::kMaxWindows);
  for (int i = 0; i < kMaxSiblings && !(at->style & WS_GROUP) && at->prev; ++i) {
    win::WindowRecord* prev = windows.Find(at->prev);
    if (!prev) break;
    at = prev;
  }
  for (int i = 0; i < kMaxSiblings && at; ++i) {
    if (IsRadio(*at)) group.push_back(at->self);
    win::WindowRecord* next = at->next ? windows.Find(at->next) : nullptr;
    if (!next || (next->style & WS_GROUP)) break;
    at = next;
  }
  return group;
}

}  // namespace pm::controls
