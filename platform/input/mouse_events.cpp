/*
 * Turns mouse input into MouseEvents in one of two ways. FromState compares a position and button
 * mask with the ones kept and reports the differences; FromMessage takes a ready-made message and
 * brings the kept state into line with it. Both apply motion before they touch a button, so a
 * press is remembered at its new position, and motion cancels a pending click, which Release then
 * leaves out of its event.
 */
#include "input/mouse_events.h"

#include <cstdlib>

namespace pm::input {
namespace {

constexpr ULONG kDown[3] = {WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
constexpr ULONG kUp[3] = {WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};
constexpr ULONG kDouble[3] = {WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK};
constexpr ULONG kClick[3] = {WM_BUTTON1CLICK, WM_BUTTON2CLICK, WM_BUTTON3CLICK};

bool Same(POINTL a, POINTL b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

void MouseTracker::Move(POINTL pos) {
  if (Same(pos, pos_)) return;
  pos_ = pos;
  // A release after motion is the end of a drag, not a click.
  for (auto& b : state_) b.clickPending = false;
}

ULONG MouseTracker::Press(int button, uint32_t time) {
  Button& b = state_[button];
  buttons_ |= 1u << button;
  // The unsigned difference stays right when the clock wraps. With a limit of 500, presses in one
  // place at 1000, 1300 and 1500 give down, double, down, since the second disarms the next.
  bool isDouble = b.dblArmed && time - b.downTime <= rule_.timeMs &&
                  std::abs(pos_.x - b.downPos.x) <= rule_.cx &&
                  std::abs(pos_.y - b.downPos.y) <= rule_.cy;
  // The press after a double click starts afresh.
  b.dblArmed = !isDouble;
  b.downTime = time;
  b.downPos = pos_;
  b.clickPending = !isDouble;
  return isDouble ? kDouble[button] : kDown[button];
}

void MouseTracker::Release(int button, uint32_t time, std::vector<MouseEvent>* out) {
  Button& b = state_[button];
  buttons_ &= ~(1u << button);
  out->push_back(MouseEvent{kUp[button], pos_, time, b.clickPending ? kClick[button] : 0});
  b.clickPending = false;
}

void MouseTracker::FromState(POINTL pos, uint32_t buttons, uint32_t time,
                             std::vector<MouseEvent>* out) {
  bool moved = !Same(pos, pos_);
  uint32_t changed = (buttons ^ buttons_) & 7u;
  // A state with both motion and a button change gives the move first; a button change in place
  // gives no move.
  if (moved || !changed) {
    Move(pos);
    out->push_back(MouseEvent{WM_MOUSEMOVE, pos_, time, 0});
  }
  for (int i = 0; i < 3; ++i) {
    if (!(changed & (1u << i))) continue;
    if (buttons & (1u << i)) {
      out->push_back(MouseEvent{Press(i, time), pos_, time, 0});
    } else {
      Release(i, time, out);
    }
  }
}

bool MouseTracker::FromMessage(ULONG msg, POINTL pos, uint32_t time, std::vector<MouseEvent>* out) {
  if (msg == WM_MOUSEMOVE) {
    Move(pos);
    out->push_back(MouseEvent{msg, pos_, time, 0});
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    // The message itself says whether the press is a double click; time and distance are not
    // checked.
    if (msg == kDown[i] || msg == kDouble[i]) {
      Move(pos);
      Button& b = state_[i];
      buttons_ |= 1u << i;
      b.downTime = time;
      b.downPos = pos_;
      b.dblArmed = msg == kDown[i];
      b.clickPending = msg == kDown[i];
      out->push_back(MouseEvent{msg, pos_, time, 0});
      return true;
    }
    if (msg == kUp[i]) {
      Move(pos);
      Release(i, time, out);
      return true;
    }
  }
  return false;
}

}  // namespace pm::input
