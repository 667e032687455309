// The frame's title (kept by the frame, shown by its title bar and its switch-list entry), the
// switch-list entry of FCF_TASKLIST and FS_TASKLIST that lives as long as the frame, and the
// icon of FCF_ICON, WM_SETICON and WM_QUERYICON.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/frame/frame_fixture.h"

namespace pm::test {
namespace {

std::string TextOf(HWND hwnd) {
  char text[128] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

std::string SwitchTitle(HWND frame) {
  HSWITCH h = WinQuerySwitchHandle(frame, 0);
  SWCNTRL sw{};
  if (!h || WinQuerySwitchEntry(h, &sw) != 0) return "<no entry>";
  EXPECT_EQ(sw.hwnd, frame);
  return sw.szSwtitle;
}

TEST_F(FrameTest, TitleFollowsTheFramesText) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_TASKLIST, 10, 10, 200, 100, WS_VISIBLE,
                         nullptr, "First title");
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  EXPECT_EQ(TextOf(frame), "First title");
  EXPECT_EQ(TextOf(title), "First title");
  EXPECT_EQ(SwitchTitle(frame), "First title");
  // From the test's thread: the text travels to the frame's thread as PM's messages.
  ASSERT_TRUE(WinSetWindowText(frame, "Second title"));
  EXPECT_EQ(TextOf(frame), "Second title");
  EXPECT_EQ(WinQueryWindowTextLength(frame), 12);
  EXPECT_EQ(TextOf(title), "Second title");
  EXPECT_EQ(SwitchTitle(frame), "Second title");
  ASSERT_TRUE(WinSetWindowText(frame, ""));
  EXPECT_EQ(TextOf(title), "");
}

TEST_F(FrameTest, TaskListEntryLivesAsLongAsTheFrame) {
  HWND listed =
      MakeFrame(FCF_TITLEBAR | FCF_TASKLIST, 10, 10, 200, 100, WS_VISIBLE, nullptr, "Listed");
  HWND unlisted = MakeFrame(FCF_TITLEBAR, 10, 10, 200, 100, WS_VISIBLE, nullptr, "Unlisted");
  HWND styled = 0;
  Run([&] {
    styled = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Styled", FS_TASKLIST | FS_BORDER, 0, 0, 50,
                             50, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  });
  EXPECT_EQ(WinQuerySwitchList(Hab(), nullptr, 0), 2u);
  EXPECT_EQ(SwitchTitle(listed), "Listed");
  EXPECT_EQ(SwitchTitle(styled), "Styled");
  EXPECT_EQ(WinQuerySwitchHandle(unlisted, 0), 0u);
  HSWITCH h = WinQuerySwitchHandle(listed, 0);
  SWCNTRL sw{};
  ASSERT_EQ(WinQuerySwitchEntry(h, &sw), 0u);
  EXPECT_EQ(sw.uchVisibility, ULONG(SWL_VISIBLE));
  EXPECT_EQ(sw.fbJump, ULONG(SWL_JUMPABLE));
  EXPECT_EQ(sw.bProgType, ULONG(PROG_PM));

  Run([&] { WinDestroyWindow(listed); });
  EXPECT_NE(WinQuerySwitchEntry(h, &sw), 0u);
  EXPECT_EQ(WinQuerySwitchList(Hab(), nullptr, 0), 1u);
  Run([&] { WinDestroyWindow(styled); });
  EXPECT_EQ(WinQuerySwitchList(Hab(), nullptr, 0), 0u);
}

TEST_F(FrameTest, IconComesFromTheResourcesOrFromSetIcon) {
  HWND plain = MakeFrame(FCF_TITLEBAR, 10, 10, 100, 100);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(plain, WM_QUERYICON, nullptr, nullptr)), 0u);
  HWND withIcon = MakeFrame(FCF_TITLEBAR | FCF_ICON, 10, 10, 100, 100);
  HPOINTER loaded = LONGFROMMR(WinSendMsg(withIcon, WM_QUERYICON, nullptr, nullptr));
  EXPECT_NE(loaded, 0u);

  HPOINTER given = EmuCreatePointerFromRows(HWND_DESKTOP, 2, 2, 0, 0, "####");
  ASSERT_NE(given, 0u);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(plain, WM_SETICON, MPFROMLONG(given), nullptr)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(plain, WM_QUERYICON, nullptr, nullptr)), given);
  // The frame frees the icon it loaded when it is given another, never one it was given.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(withIcon, WM_SETICON, MPFROMLONG(given), nullptr)));
  EXPECT_FALSE(WinDestroyPointer(loaded));
  Run([&] {
    WinDestroyWindow(plain);
    WinDestroyWindow(withIcon);
  });
  EXPECT_TRUE(WinDestroyPointer(given));
}

}  // namespace
}  // namespace pm::test
