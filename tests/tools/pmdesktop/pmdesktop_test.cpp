// pmdesktop: runs a program in a desktop of its own and ends with the program and every process
// it started, or when asked to end; and refuses bad command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "support/wait.h"

// Starts the real pmdesktop binary for each case and judges it from outside, by its first output
// line, its exit code and a report file. The programs run inside the desktop write that file, and
// the tests poll it to learn how far they have come before taking the next step. The process
// wrapper owns the child: it collects the exit status once, keeps it, and kills what still runs
// when a test leaves early.
extern char** environ;

namespace pm::test {
namespace {

// An unset or empty PM_TEST_BIN means the current directory, so "pmdesktop" becomes "./pmdesktop".
std::string Bin(const std::string& program) {
  const char* bin = std::getenv("PM_TEST_BIN");
  return std::string(bin && *bin ? bin : ".") + "/" + program;
}

// A pmdesktop process with its standard output in a pipe.
class PmDesktop {
 public:
  explicit PmDesktop(const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the new program. The copy that dup2 makes as
    // standard output does not have the flag and stays open.
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string program = Bin("pmdesktop");
    // argv needs writable strings, so the arguments are copied. The copies must outlive the spawn
    // and not be resized once their pointers are taken.
    std::vector<std::string> copy = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the writing end, a child that ended without output would never give
    // end of file, and FirstLine would wait out its poll.
    close(fds[1]);
    out_ = fds[0];
  }
  ~PmDesktop() {
    // Running also protects the kill: a child already collected has given up its pid, which
    // another process may have by now.
    if (pid_ > 0 && Running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  // The first line of its output, or "" when none comes within the timeout.
  std::string FirstLine() {
    std::string line;
    char c;
    // Reading byte by byte leaves whatever follows the line in the pipe. The ten seconds apply to
    // each byte, not to the whole line.
    while (line.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0 || read(out_, &c, 1) != 1) return "";
      line += c;
    }
    line.pop_back();
    return line;
  }
  // waitpid gives 0 while the child runs. Once it has ended, the call collects it and fills
  // status_, which is then no longer negative, so later calls answer without waiting on a pid that
  // is gone.
  bool Running() { return status_ < 0 && waitpid(pid_, &status_, WNOHANG) == 0; }
  // Its exit code once it ended (within the timeout), else -1.
  int ExitCode(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    if (!WaitUntil([&] { return !Running(); }, timeout)) return -1;
    // A child killed by a signal gives -1 as well, so a test that expects a code also demands a
    // regular exit.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

class PmDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side out of each other's reports.
    report_ = ::testing::TempDir() + "pmdesktop_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(report_.c_str());
    std::remove((report_ + ".go").c_str());
  }
  void TearDown() override {
    std::remove(report_.c_str());
    std::remove((report_ + ".go").c_str());
  }
  // Reads the file anew on each call, so it can be polled while a program writes. A file that does
  // not exist yet gives no lines.
  std::vector<std::string> Report() const {
    std::ifstream in(report_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Reported(const std::string& prefix) const {
    for (const std::string& line : Report())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // A line "child 4711" gives 4711 for "child". The 0 for a missing line lets callers wait until a
  // pid is there.
  pid_t ReportedPid(const std::string& what) const {
    for (const std::string& line : Report())
      if (line.rfind(what + " ", 0) == 0) return pid_t(std::atoi(line.c_str() + what.size() + 1));
    return 0;
  }
  std::string report_;
};

TEST_F(PmDesktopTest, RunsTheProgramInItsDesktopAndEndsWithIt) {
  std::string name = "pmd" + std::to_string(getpid());
  PmDesktop desktop({"--name", name, "--screen", "640x480", "--display", "none", "--",
                     Bin("pm_test_child"), "win_probe", report_});
  EXPECT_EQ(desktop.FirstLine(), "desktop " + name);
  EXPECT_EQ(desktop.ExitCode(), 7) << "the program's exit code";
  EXPECT_EQ(Report(), (std::vector<std::string>{name + " 640 480"}));
  struct stat st;
  EXPECT_NE(stat(("/dev/shm" + ShmNameOf(name)).c_str(), &st), 0) << "the desktop was removed";
}

TEST_F(PmDesktopTest, WaitsForEveryProcessTheProgramStarted) {
  PmDesktop desktop({"--", Bin("pm_test_child"), "spawn_lingering", report_});
  EXPECT_EQ(desktop.FirstLine().rfind("desktop ", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return ReportedPid("child") && ReportedPid("linger"); },
                        std::chrono::seconds(10)));
  pid_t child = ReportedPid("child");
  // Signal 0 sends nothing and just asks whether the process exists. An ended process counts as
  // existing until its parent has collected it.
  ASSERT_TRUE(WaitUntil([&] { return kill(child, 0) != 0; }, std::chrono::seconds(10)))
      << "the program itself did not end";
  EXPECT_TRUE(desktop.Running()) << "the process the program started still runs";
  // Created only after the check above, since this file is what the lingering process waits for
  // before it ends.
  std::ofstream(report_ + ".go").put('\n');
  EXPECT_EQ(desktop.ExitCode(), 0);
  EXPECT_TRUE(Reported("done alive")) << "the desktop ended before its last process";
}

TEST_F(PmDesktopTest, EndsTheDesktopWhenAskedAndItsProgramsLeaveCleanly) {
  PmDesktop desktop({"--", Bin("pm_test_child"), "win_server", report_});
  EXPECT_EQ(desktop.FirstLine().rfind("desktop ", 0), 0u);
  // The signal must not come before the program is ready, or its clean way out would not be put to
  // the test.
  ASSERT_TRUE(WaitUntil([&] { return Reported("ready"); }, std::chrono::seconds(10)));
  ASSERT_EQ(kill(desktop.pid(), SIGTERM), 0);
  // With SIGTERM as 15 this is 143, returned by a regular exit. Had the signal itself killed
  // pmdesktop, ExitCode would give -1.
  EXPECT_EQ(desktop.ExitCode(), 128 + SIGTERM);
  EXPECT_EQ(Report(), (std::vector<std::string>{"ready", "clean"}))
      << "the program left its message loop and cleaned up";
}

// The program is looked for along PATH: one planted in the current directory under the same
// name is not run.
TEST_F(PmDesktopTest, RunsTheProgramFromThePathNotFromTheCurrentDirectory) {
  std::filesystem::path dir = report_ + ".dir";
  std::filesystem::create_directories(dir);
  std::string marker = (dir / "planted-ran").string();
  // The planted script would show itself twice, by the marker file and by exit code 3 where the
  // real command gives 0.
  std::ofstream(dir / "true") << "#!/bin/sh\necho ran > '" << marker << "'\nexit 3\n";
  chmod((dir / "true").c_str(), 0755);
  std::filesystem::path old = std::filesystem::current_path();
  // A child takes its current directory from its parent at the spawn, so the old one can be
  // restored as soon as the constructor returns.
  std::filesystem::current_path(dir);
  PmDesktop desktop({"--display", "none", "--", "true"});
  std::filesystem::current_path(old);
  EXPECT_EQ(desktop.ExitCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted program ran";
  std::filesystem::remove_all(dir);
}

TEST_F(PmDesktopTest, RefusesBadCommandLines) {
  // Three kinds of failure have codes of their own: 2 for arguments that can't be understood or
  // lack a program, 1 for a desktop name that is refused, and 127, as in a shell, for a program
  // that isn't found.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"--screen", "big"}, 2},
      {{"--screen"}, 2},
      {{"--display", "vga"}, 2},
      {{"--frobnicate"}, 2},
      {{"--"}, 2},
      {{"--name", "no/slash", "--", "true"}, 1},
      {{"--", "/nonexistent/program"}, 127},
  };
  for (const Case& c : cases) {
    PmDesktop desktop(c.args);
    std::string args;
    for (const auto& a : c.args) args += a + " ";
    EXPECT_EQ(desktop.ExitCode(), c.code) << args;
  }
}

}  // namespace
}  // namespace pm::test
