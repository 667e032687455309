// Moving and sizing frames: dragging the title bar, dragging the sizing border's edges and
// corners (down to the smallest size the frame allows), the pointer over the border, and the
// keyboard tracking of the Move and Size commands.
#include <gtest/gtest.h>

#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kSizable = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;

void ExpectPlace(HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, x);
  EXPECT_EQ(swp.y, y);
  EXPECT_EQ(swp.cx, cx);
  EXPECT_EQ(swp.cy, cy);
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrameByTheDrag) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  // The title bar's middle: border 4, title row 20 at the top.
  Drag({250, 290}, {330, 230});
  ExpectPlace(frame, 180, 40, 300, 200);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  Drag({330, 230}, {300, 260});
  ExpectPlace(frame, 150, 70, 300, 200);
}

TEST_F(FrameTest, DraggingTheSizingBorderSizesTheFrame) {
  struct Case {
    const char* name;
    POINTL from;  // on the border of a frame at (100, 100) of 300 by 200
    POINTL by;
    RECTL want;  // x, y, cx, cy
  };
  const Case cases[] = {
      {"bottom right corner", {398, 101}, {40, -30}, {100, 70, 340, 230}},
      {"top left corner", {101, 298}, {-20, 10}, {80, 100, 320, 210}},
      {"right edge", {398, 200}, {25, 40}, {100, 100, 325, 200}},
      {"top edge", {250, 298}, {60, -50}, {100, 100, 300, 150}},
      {"left edge near the bottom", {101, 110}, {-10, -10}, {90, 90, 310, 210}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
    Drag(c.from, {c.from.x + c.by.x, c.from.y + c.by.y});
    ExpectPlace(frame, c.want.xLeft, c.want.yBottom, c.want.xRight, c.want.yTop);
    Run([&] { WinDestroyWindow(frame); });
  }
}

TEST_F(FrameTest, SizingStopsAtTheSmallestFrame) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  TRACKINFO ti{};
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_RIGHT), &ti));
  // Border, system menu, two buttons and a little of the title; border and title row.
  EXPECT_EQ(ti.ptlMinTrackSize.x, 8 + 20 + 40 + 20);
  EXPECT_EQ(ti.ptlMinTrackSize.y, 8 + 20);
  EXPECT_EQ(ti.rclTrack.xLeft, 100);
  EXPECT_EQ(ti.rclTrack.yTop, 300);
  Drag({398, 101}, {120, 280});
  ExpectPlace(frame, 100, 300 - 28, 88, 28);
}

TEST_F(FrameTest, PointerShowsTheEdgesUnderIt) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  ASSERT_NE(frame, NULLHANDLE);
  struct Case {
    POINTL at;
    LONG pointer;
  };
  const Case cases[] = {
      {{398, 200}, SPTR_SIZEWE},   {{100, 200}, SPTR_SIZEWE},   {{250, 101}, SPTR_SIZENS},
      {{250, 299}, SPTR_SIZENS},   {{101, 101}, SPTR_SIZENESW}, {{399, 299}, SPTR_SIZENESW},
      {{398, 101}, SPTR_SIZENWSE}, {{101, 290}, SPTR_SIZENWSE}, {{250, 200}, SPTR_ARROW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    MoveTo(c.at.x, c.at.y);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, c.pointer, FALSE));
  }
}

TEST_F(FrameTest, MoveAndSizeCommandsTrackWithTheKeyboard) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  // Move: each arrow moves the outline by eight pels; Enter puts the frame there.
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_UP);
  Key(VK_ENTER);
  Pump();
  ExpectPlace(frame, 116, 108, 300, 200);
  // Esc leaves it where it was.
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Key(VK_DOWN);
  Key(VK_ESC);
  Pump();
  ExpectPlace(frame, 116, 108, 300, 200);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  // Size: the first arrow picks the edge, the next ones move it.
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_ENTER);
  Pump();
  ExpectPlace(frame, 108, 100, 308, 208);
}

TEST_F(FrameTest, AltF7MovesTheFrameFromTheKeyboard) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  Key(VK_F7, 0, {VK_ALT});
  Key(VK_LEFT);
  Key(VK_ENTER);
  Pump();
  ExpectPlace(frame, 92, 100, 300, 200);
}

}  // namespace
}  // namespace pm::test
