/*
 * Starts programs of the bin folder for a test and keeps track of their pids until they are waited
 * for. SpawnVimbProgram records a pid, and WaitVimbChild drops it once the child has ended.
 * TearDown kills and reaps those left over before the base fixture's own TearDown runs.
 */
#include "vimb_desktop_test.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "support/wait.h"

extern char** environ;

namespace vimb::test {

void VimbDesktopTest::TearDown() {
  for (pid_t pid : vimbChildren_) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  vimbChildren_.clear();
  DesktopTest::TearDown();
}

pid_t VimbDesktopTest::SpawnVimbProgram(const std::string& name,
                                        const std::vector<std::string>& args) {
  std::string program = BinPath(name);
  // posix_spawn wants writable strings, so argv points into these copies, which must stay
  // unchanged until it returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  vimbChildren_.push_back(pid);
  return pid;
}

int VimbDesktopTest::WaitVimbChild(pid_t pid, int timeoutMs) {
  int status = 0;
  bool ended = pm::test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                   std::chrono::milliseconds(timeoutMs));
  if (!ended) return -1;
  std::erase(vimbChildren_, pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vimb::test
