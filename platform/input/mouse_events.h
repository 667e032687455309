// What the router makes of the mouse: from absolute states (position and buttons held) the
// moves, presses, double clicks and releases PM reports, and which release makes a click. Pure
// state, kept by the router's thread; no arena access.
#pragma once

#include <pm/pminput.h>

#include <cstdint>
#include <vector>

namespace pm::input {

struct MouseEvent {
  ULONG msg;      // WM_MOUSEMOVE, WM_BUTTONnDOWN, WM_BUTTONnDBLCLK or WM_BUTTONnUP
  POINTL ptl;     // desktop coordinates
  uint32_t time;  // desktop milliseconds
  ULONG click;    // WM_BUTTONnCLICK that follows this release, or 0
};

struct DoubleClickRule {
  uint32_t timeMs;  // SV_DBLCLKTIME
  int32_t cx, cy;   // SV_CXDBLCLK, SV_CYDBLCLK: how far the second press may be from the first
};

class MouseTracker {
 public:
  MouseTracker(POINTL start, DoubleClickRule rule) : pos_(start), rule_(rule) {}

  // A state from the system input queue. A state that changes nothing is reported as a move
  // where the pointer is, as a mouse report without motion is.
  void FromState(POINTL pos, uint32_t buttons, uint32_t time, std::vector<MouseEvent>* out);

  // A message that a playback hook supplied, taken as it is; the state follows it. False for a
  // message that is not a mouse message the router plays.
  bool FromMessage(ULONG msg, POINTL pos, uint32_t time, std::vector<MouseEvent>* out);

  uint32_t Buttons() const { return buttons_; }
  POINTL Position() const { return pos_; }

 private:
  struct Button {
    bool clickPending = false;  // pressed, and the pointer has not moved since
    bool dblArmed = false;      // the last press may be the first half of a double click
    uint32_t downTime = 0;
    POINTL downPos{0, 0};
  };

  void Move(POINTL pos);
  ULONG Press(int button, uint32_t time);
  void Release(int button, uint32_t time, std::vector<MouseEvent>* out);

  POINTL pos_;
  uint32_t buttons_ = 0;
  Button state_[3];
  DoubleClickRule rule_;
};

}  // namespace pm::input
