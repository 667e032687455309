// pmsnapshot against a desktop with windows of this test: the files it writes for handles,
// titles, --all-top and --screen, what it prints, and its exit codes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/gpi/gpi_fixture.h"
#include "platform/input/ui_thread.h"
#include "png_file.h"

extern char** environ;

namespace pm {
namespace {

struct ToolRun {
  // Also stays -1 when the pipes or the program could not be set up, or when a signal ended the
  // program.
  int exitCode = -1;  // -1 when it did not end in time
  std::string out, err;
};

// Runs `program` with `args` in the test's desktop (PM_DESKTOP is set) and collects its output.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, so `all` must be complete before the first one is
  // taken and must outlive the spawn.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  ToolRun run;
  // Close-on-exec keeps the pipe ends themselves out of the program. The copies made by dup2 as
  // descriptors 1 and 2 do not carry the flag and stay open there.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  // The environment is the one at the time of the call, so a change a test makes to PM_DESKTOP
  // holds for its next run.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, read would never report the end of the output.
  close(out[1]);
  close(err[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Both pipes are drained in one loop; reading one to its end first could leave the program
  // blocked on the other when that is full.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // Counts the pipes not yet at their end. A failed spawn starts at 0 and skips the loop.
  int open = rc == 0 ? 2 : 0;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // The wait of 100 ms lets the loop look at the deadline even when the program prints nothing.
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  if (rc != 0) return run;
  int status = 0;
  // Both outputs have ended, so the program is expected to exit and is waited for without a limit.
  if (open == 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
  }
  // The deadline passed with a pipe still open. The second wait collects the killed process so
  // that no zombie remains.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return run;
}

// Eight lower-case digits without a prefix, as in the tool's file names: 0x1234 gives "00001234".
std::string Hex(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(hwnd));
  return text;
}

class PmSnapshotTest : public test::GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    // Only the name is made here. The first two tests rely on the tool to create the folder.
    dir_ = testing::TempDir() + "pmsnapshot-" + std::to_string(getpid());
    ui_ = std::make_unique<test::UiThread>();
    alpha_ = Make(100, 100, 200, 120, "Alpha window", WS_VISIBLE);
    beta_ = Make(400, 300, 150, 90, "Beta window", WS_VISIBLE);
    hidden_ = Make(10, 10, 30, 30, "Hidden window", 0);
    FillNoise(7);
  }
  void TearDown() override {
    // The thread that owns the windows ends while the desktop still exists.
    ui_.reset();
    std::filesystem::remove_all(dir_);
    GpiTest::TearDown();
  }

  static ToolRun RunTool(const std::vector<std::string>& args) {
    return RunProgram(BinPath("pmsnapshot"), args);
  }
  HWND Make(LONG x, LONG y, LONG cx, LONG cy, const char* title, ULONG style) {
    HWND hwnd = ui_->Create(HWND_DESKTOP, x, y, cx, cy, style);
    // The title is set on the thread that created the window.
    ui_->Run([&] { WinSetWindowText(hwnd, title); });
    return hwnd;
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.insert(e.path().filename().string());
    return names;
  }
  // PNG rows count down from the top and PM's y counts up, so row r is y = yTop - 1 - r. For
  // Alpha, 200 by 120 pels, row 0 is y 219 and row 119 is y 100.
  void ExpectPicture(const std::string& name, const RECTL& area) {
    test::Picture p;
    ASSERT_TRUE(test::ReadPng(dir_ + "/" + name, &p)) << name;
    ASSERT_EQ(p.width, uint32_t(area.xRight - area.xLeft)) << name;
    ASSERT_EQ(p.height, uint32_t(area.yTop - area.yBottom)) << name;
    for (uint32_t row = 0; row < p.height; ++row)
      for (uint32_t col = 0; col < p.width; ++col)
        ASSERT_EQ(p.At(col, row), Pel(area.xLeft + LONG(col), area.yTop - 1 - LONG(row)))
            << name << " row " << row << " column " << col;
  }

  std::string dir_;
  std::unique_ptr<test::UiThread> ui_;
  HWND alpha_ = 0, beta_ = 0, hidden_ = 0;
};

TEST_F(PmSnapshotTest, WindowsNamedByHandleOrTitleAreWrittenAndListed) {
  // One window is named by handle and the other by the start of its title, "Beta" for "Beta
  // window".
  ToolRun run = RunTool({"--out", dir_, "0x" + Hex(alpha_), "Beta"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "0x" + Hex(alpha_) + " " + dir_ + "/" + Hex(alpha_) + ".png\n" + "0x" +
                         Hex(beta_) + " " + dir_ + "/" + Hex(beta_) + ".png\n");
  EXPECT_EQ(Files(), (std::set<std::string>{Hex(alpha_) + ".png", Hex(beta_) + ".png"}));
  ExpectPicture(Hex(alpha_) + ".png", RECTL{100, 100, 300, 220});
  ExpectPicture(Hex(beta_) + ".png", RECTL{400, 300, 550, 390});
}

TEST_F(PmSnapshotTest, AllTopTakesTheVisibleTopLevelWindowsAndScreenTheWholeScreen) {
  ToolRun run = RunTool({"--all-top", "--screen", "--out", dir_});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Files(),
            (std::set<std::string>{"screen.png", Hex(alpha_) + ".png", Hex(beta_) + ".png"}))
      << "the hidden window is left out";
  ExpectPicture("screen.png", RECTL{0, 0, 1024, 768});
  ExpectPicture(Hex(beta_) + ".png", RECTL{400, 300, 550, 390});
}

TEST_F(PmSnapshotTest, ExitCodesTellWhatWentWrong) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // part of stderr
  };
  // 1 stands for a window or file that failed, 2 for a bad command line and 3 for a desktop that
  // could not be joined. The first case puts the missing title before a good one, to show that the
  // tool carries on.
  const Case cases[] = {
      {{"--out", dir_, "Gamma", "Alpha"}, 1, "no top-level window titled \"Gamma...\""},
      {{"--out", dir_, "0x12345678"}, 1, "0x12345678: no such window"},
      {{"--out", dir_ + "/screen.png/x", "--screen"}, 1, "cannot make"},
      {{"--bogus"}, 2, "unknown option: --bogus"},
      {{"--out"}, 2, "--out needs a value"},
      {{}, 2, "no window to snapshot"},
      {{"--desktop", "no-such-desktop", "--screen"}, 3, "cannot join desktop 'no-such-desktop'"},
  };
  std::filesystem::create_directories(dir_);
  // With screen.png a plain file, the folder screen.png/x cannot be made.
  std::fclose(std::fopen((dir_ + "/screen.png").c_str(), "w"));
  for (const Case& c : cases) {
    ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.says << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_TRUE(Files().count(Hex(alpha_) + ".png")) << "the windows found are still written";
  std::string desktop = DesktopName();
  // Unset just for this one run, and set again before anything is checked.
  unsetenv("PM_DESKTOP");
  ToolRun alone = RunTool({"--screen"});
  setenv("PM_DESKTOP", desktop.c_str(), 1);
  EXPECT_EQ(alone.exitCode, 3);
  EXPECT_NE(alone.err.find("give --desktop NAME or set PM_DESKTOP"), std::string::npos);
  ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: pmsnapshot"), std::string::npos);
}

}  // namespace
}  // namespace pm
