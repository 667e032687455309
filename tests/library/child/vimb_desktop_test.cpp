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

namespace {

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

pid_t VimbDesktopTest::SpawnVimbProgram(const std::string& name,
                                        const std::vector<std::string>& args,
                                        const std::vector<std::string>& environment) {
  std::string program = BinPath(name);
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced =
        std::any_of(environment.begin(), environment.end(),
                    [&](const std::string& change) { return NameOf(change) == NameOf(entry); });
    if (!replaced) entries.push_back(entry);
  }
  for (const std::string& change : environment) {
    if (change.find('=') != std::string::npos) entries.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    return -1;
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
