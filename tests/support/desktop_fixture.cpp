/*
 * Gives each test a uniquely named desktop and runs programs of the build as child processes.
 * SpawnProgram records each started pid in children_, and TearDown reaps from that list after
 * ending the desktop.
 */
#include "support/desktop_fixture.h"

#include <pm/pm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "support/wait.h"

extern char** environ;

namespace pm::test {

void DesktopTest::SetUp() {
  static std::atomic<int> counter{0};
  // The pid separates concurrent test processes, the counter the tests within one: process 812
  // makes t812-0, then t812-1.
  name_ = "t" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name_.c_str();
  options.cMegabytes = 64;
  ASSERT_EQ(EmuCreateDesktop(&options), NO_ERROR) << "cannot create desktop " << name_;
}

void DesktopTest::TearDown() {
  EmuEndDesktop(500);
  // WNOHANG keeps teardown from blocking; a pid already reaped by WaitChildExit merely yields an
  // error.
  for (pid_t pid : children_) waitpid(pid, nullptr, WNOHANG);
}

std::string DesktopTest::BinPath(const std::string& program) {
  const char* bin = std::getenv("PM_TEST_BIN");
  if (bin && *bin) return std::string(bin) + "/" + program;
  // Run by hand from the bin folder.
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir(self, n > 0 ? size_t(n) : 0);
  return dir.substr(0, dir.rfind('/')) + "/" + program;
}

pid_t DesktopTest::SpawnChild(const std::vector<std::string>& args) {
  return SpawnProgram("pm_test_child", args);
}

pid_t DesktopTest::SpawnProgram(const std::string& name, const std::vector<std::string>& args) {
  std::string program = BinPath(name);
  std::vector<char*> argv;
  argv.push_back(program.data());
  // argv needs writable char pointers, so copy must stay alive and unresized until posix_spawn
  // returns.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  children_.push_back(pid);
  return pid;
}

int DesktopTest::WaitChildExit(pid_t pid, int timeoutMs) {
  int status = -1;
  bool done = WaitUntil(
      [&] {
        pid_t r = waitpid(pid, &status, WNOHANG);
        // An error such as an already reaped pid also ends the wait, leaving status at -1.
        return r == pid || r < 0;
      },
      std::chrono::milliseconds(timeoutMs));
  if (!done) return -1;
  // This is the raw wait status: exit code 3 arrives as 768, so decode it with WEXITSTATUS.
  return status;
}

}  // namespace pm::test
