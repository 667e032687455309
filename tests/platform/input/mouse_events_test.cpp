// The mouse tracker: which messages PM makes of mouse states, when a press is a double click and
// which release is a click; and playback messages taken as they are.
#include "input/mouse_events.h"

#include <gtest/gtest.h>

namespace pm::input {
namespace {

// Feeds a MouseTracker with mouse states or with ready-made messages and compares the events it
// appends to a vector. FromState derives moves, presses, double clicks and clicks from the
// difference between successive states, so each result depends on the states before it.
// FromMessage keeps the message it is given, but still tracks the held buttons and decides whether
// a release is a click. No desktop or real clock is involved, as positions and times are passed
// in.
constexpr DoubleClickRule kRule{500, 4, 4};
constexpr uint32_t B1 = EMU_BUTTON1, B2 = EMU_BUTTON2;

// A full snapshot, not a change: buttons holds every button down at that time, so a release is a
// state without the bit.
struct State {
  LONG x, y;
  uint32_t buttons;
  uint32_t time;
};

// A click is not an event of its own but a field of the release that completes it, and is 0 for
// other events.
struct Expected {
  ULONG msg;
  LONG x, y;
  ULONG click;
};

// The start point is the position before the first state; a first press at that same point
// therefore gives no WM_MOUSEMOVE.
struct Case {
  const char* what;
  POINTL start;
  std::vector<State> states;
  std::vector<Expected> expected;
};

// The limits are inclusive and run from press to press: presses at 100 and 600, 4 apart on both
// axes, still make a double click, while 601 is too late though only 491 after the release, and 5
// to the side is too far.
TEST(MouseTracker, MakesPmMessagesOfMouseStates) {
  const Case cases[] = {
      {"a press and a release in place are a click",
       {10, 10},
       {{10, 10, B1, 100}, {10, 10, 0, 150}},
       {{WM_BUTTON1DOWN, 10, 10, 0}, {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK}}},
      {"motion between them is a drag, no click",
       {10, 10},
       {{10, 10, B1, 100}, {12, 10, B1, 120}, {12, 10, 0, 130}},
       {{WM_BUTTON1DOWN, 10, 10, 0}, {WM_MOUSEMOVE, 12, 10, 0}, {WM_BUTTON1UP, 12, 10, 0}}},
      {"a second press near enough and soon enough is a double click",
       {10, 10},
       {{10, 10, B1, 100}, {10, 10, 0, 110}, {14, 6, B1, 600}, {14, 6, 0, 610}},
       {{WM_BUTTON1DOWN, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK},
        {WM_MOUSEMOVE, 14, 6, 0},
        {WM_BUTTON1DBLCLK, 14, 6, 0},
        {WM_BUTTON1UP, 14, 6, 0}}},
      {"a second press too late is a press",
       {10, 10},
       {{10, 10, B1, 100}, {10, 10, 0, 110}, {10, 10, B1, 601}},
       {{WM_BUTTON1DOWN, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK},
        {WM_BUTTON1DOWN, 10, 10, 0}}},
      {"a second press too far is a press",
       {10, 10},
       {{10, 10, B1, 100}, {10, 10, 0, 110}, {15, 10, B1, 120}},
       {{WM_BUTTON1DOWN, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK},
        {WM_MOUSEMOVE, 15, 10, 0},
        {WM_BUTTON1DOWN, 15, 10, 0}}},
      {"the press after a double click starts afresh",
       {10, 10},
       {{10, 10, B1, 100},
        {10, 10, 0, 110},
        {10, 10, B1, 120},
        {10, 10, 0, 130},
        {10, 10, B1, 140}},
       {{WM_BUTTON1DOWN, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK},
        {WM_BUTTON1DBLCLK, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, 0},
        {WM_BUTTON1DOWN, 10, 10, 0}}},
      {"buttons do not double-click each other",
       {10, 10},
       {{10, 10, B1, 100}, {10, 10, 0, 110}, {10, 10, B2, 120}},
       {{WM_BUTTON1DOWN, 10, 10, 0},
        {WM_BUTTON1UP, 10, 10, WM_BUTTON1CLICK},
        {WM_BUTTON2DOWN, 10, 10, 0}}},
      {"a state that changes nothing is a move in place",
       {0, 0},
       {{0, 0, 0, 100}},
       {{WM_MOUSEMOVE, 0, 0, 0}}},
      {"a state with motion and presses moves first, then presses in button order",
       {10, 10},
       {{20, 30, B1 | B2, 100}, {20, 30, 0, 110}},
       {{WM_MOUSEMOVE, 20, 30, 0},
        {WM_BUTTON1DOWN, 20, 30, 0},
        {WM_BUTTON2DOWN, 20, 30, 0},
        {WM_BUTTON1UP, 20, 30, WM_BUTTON1CLICK},
        {WM_BUTTON2UP, 20, 30, WM_BUTTON2CLICK}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tracker for each case keeps the last press of one from counting as the first half of
    // a double click in the next.
    MouseTracker tracker(c.start, kRule);
    std::vector<MouseEvent> events;
    for (const State& s : c.states) tracker.FromState(POINTL{s.x, s.y}, s.buttons, s.time, &events);
    // Stops the case on a length mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(events.size(), c.expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].msg, c.expected[i].msg) << "message " << i;
      EXPECT_EQ(events[i].ptl.x, c.expected[i].x) << "message " << i;
      EXPECT_EQ(events[i].ptl.y, c.expected[i].y) << "message " << i;
      EXPECT_EQ(events[i].click, c.expected[i].click) << "message " << i;
    }
  }
}

TEST(MouseTracker, TakesPlaybackMessagesAsTheyAre) {
  MouseTracker tracker(POINTL{0, 0}, kRule);
  std::vector<MouseEvent> events;
  // A double click stays one without a press before it, and its release is no click.
  EXPECT_TRUE(tracker.FromMessage(WM_BUTTON2DBLCLK, POINTL{5, 5}, 100, &events));
  // Button 2 counts as held after the double click, and this release clears it again.
  EXPECT_TRUE(tracker.FromMessage(WM_BUTTON2UP, POINTL{5, 5}, 110, &events));
  EXPECT_EQ(tracker.Buttons(), 0u);
  // A press and a release where it was pressed are a click, whatever the time between.
  EXPECT_TRUE(tracker.FromMessage(WM_BUTTON1DOWN, POINTL{7, 7}, 200, &events));
  EXPECT_EQ(tracker.Buttons(), uint32_t(B1));
  // The release comes 4800 after the press, far beyond the 500 of the double-click rule, which
  // does not limit clicks.
  EXPECT_TRUE(tracker.FromMessage(WM_BUTTON1UP, POINTL{7, 7}, 5000, &events));
  // The click already came with the release above, so a played click message is refused and adds
  // no event, as is a message that is not from the mouse.
  EXPECT_FALSE(tracker.FromMessage(WM_BUTTON1CLICK, POINTL{7, 7}, 5000, &events));
  EXPECT_FALSE(tracker.FromMessage(WM_CHAR, POINTL{7, 7}, 5000, &events));
  // Six calls give four events, since the two refused ones append nothing.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].msg, ULONG(WM_BUTTON2DBLCLK));
  EXPECT_EQ(events[1].click, 0u);
  EXPECT_EQ(events[2].ptl.x, 7);
  EXPECT_EQ(events[3].click, ULONG(WM_BUTTON1CLICK));
}

}  // namespace
}  // namespace pm::input
