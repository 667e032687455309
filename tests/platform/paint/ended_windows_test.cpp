// Windows that go away, destroyed by their program or left behind by its end: what they covered
// is painted again, by the desktop and by the windows behind them, on their own threads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "paint_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr uint32_t kRed = 0xFF0000;

// The first top-level window whose text begins with `prefix`.
HWND TopLevelTitled(const char* prefix) {
  HWND found = 0;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h; !found && (h = WinGetNextWindow(e));) {
    char text[64] = {};
    WinQueryWindowText(h, sizeof text, text);
    if (std::strncmp(text, prefix, std::strlen(prefix)) == 0) found = h;
  }
  WinEndEnumWindows(e);
  return found;
}

RECTL DesktopRect(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

struct Ending {
  const char* how;
  void (*end)(HWND frame, pid_t pid);
};

const Ending kEndings[] = {
    {"WM_CLOSE posted to its frame",
     [](HWND frame, pid_t) { WinPostMsg(frame, WM_CLOSE, nullptr, nullptr); }},
    {"File > Exit chosen from the keyboard",
     [](HWND frame, pid_t) {
       WinSetActiveWindow(HWND_DESKTOP, frame);
       for (ULONG vkey : {ULONG(VK_F10), ULONG(VK_ENTER)}) {
         EmuInjectKey(vkey, 0, 0, TRUE);
         EmuInjectKey(vkey, 0, 0, FALSE);
       }
       EmuInjectKey(0, 0, 'x', TRUE);
       EmuInjectKey(0, 0, 'x', FALSE);
     }},
    {"the process killed", [](HWND, pid_t pid) { kill(pid, SIGKILL); }},
};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.how;
}

class EndedWindowsTest : public PaintTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndedWindowsTest, WhatTheProgramsWindowsCoveredIsPaintedAgain) {
  // A window of this process lies partly under the program's frame.
  HWND below = MakeWindow(HWND_DESKTOP, 300, 300, 400, 200, kRed);
  ASSERT_TRUE(below);
  pid_t pid = SpawnProgram("ipmd.exe");
  ASSERT_GT(pid, 0);
  HWND frame = 0;
  ASSERT_TRUE(WaitUntil(
      [&] { return (frame = TopLevelTitled("IPMD")) != 0 && WinIsWindowVisible(frame); }));
  RECTL area = DesktopRect(frame);
  ASSERT_GT(area.xRight, 300) << "the frame must cover part of the window below";
  ASSERT_GT(area.yTop, 300);
  uint32_t background =
      uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0)) & gfx::kRgbMask;
  // The frame has painted itself over the desktop's background.
  ASSERT_TRUE(WaitUntil([&] {
    Pump();
    return !AllPels({area.xLeft, area.yBottom, 300, 300}, background);
  }));

  GetParam().end(frame, pid);
  // The window below is activated as the frame goes: this thread answers while it waits.
  ASSERT_TRUE(WaitUntil([&] {
    Pump();
    return waitpid(pid, nullptr, WNOHANG) == pid;
  })) << GetParam().how;
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(0, frame); })) << "the frame is still there";
  // Beside the window below, the desktop's background; over it, its own colour again.
  EXPECT_TRUE(WaitUntil([&] {
    Pump();
    return AllPels({area.xLeft, area.yBottom, area.xRight, 300}, background) &&
           AllPels({area.xLeft, 300, 300, area.yTop}, background) &&
           AllPels({300, 300, std::min<LONG>(area.xRight, 700), std::min<LONG>(area.yTop, 500)},
                   kRed);
  })) << "ghost of the frame after "
      << GetParam().how;
}

INSTANTIATE_TEST_SUITE_P(Endings, EndedWindowsTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace pm::test
