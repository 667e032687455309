// Frames and another process of the desktop: an owned frame of another process follows its
// owner, and messages from another process whose pointers lie outside the desktop are refused
// while the calls that carry their records through the desktop work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kSizable = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;

std::string Handle(HWND hwnd) {
  return std::to_string(hwnd);
}

HWND OwnedBy(HWND owner) {
  HWND found = 0;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h; (h = WinGetNextWindow(e));)
    if (WinQueryWindow(h, QW_OWNER) == owner) found = h;
  WinEndEnumWindows(e);
  return found;
}

TEST_F(FrameTest, AnOwnedFrameOfAnotherProcessFollowsItsOwner) {
  HWND owner = MakeFrame(kSizable, 100, 100, 300, 200);
  pid_t child = SpawnFrameChild({"owned", Handle(owner)});
  ASSERT_GT(child, 0);
  HWND owned = 0;
  ASSERT_TRUE(WaitUntil([&] {
    owned = OwnedBy(owner);
    SWP swp{};
    return owned && WinQueryWindowPos(owned, &swp) && swp.x == 500;
  }));
  Run([&] { WinSetWindowPos(owner, NULLHANDLE, 140, 70, 0, 0, SWP_MOVE); });
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(owned, &swp));
  EXPECT_EQ(swp.x, 540);
  EXPECT_EQ(swp.y, 370);
  WinPostMsg(owned, WM_CLOSE, nullptr, nullptr);
  EXPECT_EQ(WaitChildExit(child), 0);
}

TEST_F(FrameTest, MessagesFromAnotherProcessAreCheckedBeforeUse) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  pid_t child = SpawnFrameChild({"foreign", Handle(frame)});
  ASSERT_GT(child, 0);
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failures (bits)";
  // The frame is as it was, apart from the text the child gave it.
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.cx, 300);
  char text[32] = {};
  WinQueryWindowText(frame, sizeof text, text);
  EXPECT_STREQ(text, "From the child");
}

}  // namespace
}  // namespace pm::test
