// The gallery program: run with --snapshot, it writes a PNG of its dialog of every control kind.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/dialogs/dialog_fixture.h"
#include "platform/display/png_file.h"
#include "support/wait.h"

extern char** environ;

namespace pm::test {
namespace {

using GalleryTest = DialogTest;

int RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(GalleryTest, WritesASnapshotOfItsDialog) {
  std::string file = ::testing::TempDir() + "gallery-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(RunProgram({BinPath("pmgallery"), "--snapshot", file}), 0);
  Picture picture;
  ASSERT_TRUE(ReadPng(file, &picture));
  unlink(file.c_str());

  // A dialog of 420 by 270 units in 8.Helv is far larger than a small window.
  EXPECT_GT(picture.width, 500u);
  EXPECT_GT(picture.height, 350u);
  EXPECT_LE(picture.width, ULONG(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)));

  std::map<uint32_t, size_t> counts;
  for (uint32_t pel : picture.pels) ++counts[pel];
  uint32_t background = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  uint32_t title = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
  auto most = std::max_element(counts.begin(), counts.end(),
                               [](auto& a, auto& b) { return a.second < b.second; });
  EXPECT_EQ(most->first, background) << "the dialog's own background fills most of it";
  // The active title bar runs across the top, below the border.
  size_t titlePels = 0;
  for (uint32_t x = 0; x < picture.width; ++x) titlePels += picture.At(x, 8) == title;
  EXPECT_GT(titlePels, picture.width / 2);
  // Icons, swatches, texts and bevels bring many colours.
  EXPECT_GE(counts.size(), 12u);
}

bool IsMle(HWND hwnd) {
  char name[16] = {};
  return WinQueryClassName(hwnd, sizeof name, name) && std::string(name) == "#10";
}

TEST_F(GalleryTest, TheKeyboardGoesRoundEveryTabItemAndBack) {
  pid_t pid = SpawnProgram("pmgallery");
  ASSERT_GT(pid, 0);
  HWND dlg = WaitForTopLevel("Control Gallery");
  ASSERT_TRUE(dlg);
  HWND first = 0;
  ASSERT_TRUE(WaitUntil([&] { return (first = WinQueryFocus(HWND_DESKTOP)) != 0; }));
  std::vector<HWND> visited{first};
  bool back = false;
  // Tab goes on, except in a multi-line entry field, which keeps Tab: Ctrl+Tab leaves it.
  for (int step = 0; step < 64 && !back; ++step) {
    HWND at = visited.back();
    if (IsMle(at))
      Press(VK_TAB, 0, {VK_CTRL});
    else
      Press(VK_TAB);
    HWND now = WinQueryFocus(HWND_DESKTOP);
    ASSERT_TRUE(now) << "the focus left the dialog";
    ASSERT_NE(now, at) << "the keyboard is caught in item " << WinQueryWindowUShort(at, QWS_ID);
    back = now == first;
    visited.push_back(now);
  }
  EXPECT_TRUE(back) << "the focus never came back to the first item";
  EXPECT_TRUE(std::any_of(visited.begin(), visited.end(), IsMle));
  WinPostMsg(dlg, WM_CLOSE, nullptr, nullptr);
  EXPECT_NE(WaitChildExit(pid), -1);
}

TEST_F(GalleryTest, RefusesUnknownArguments) {
  EXPECT_EQ(RunProgram({BinPath("pmgallery"), "--bogus"}), 2);
}

}  // namespace
}  // namespace pm::test
