/*
 * Spawns a program, gathers its output through a pipe and tracks its end. ReadSome is where the
 * pipe is read, appending to output_, and WaitForOutput and Wait call it in loops against a
 * steady-clock deadline. Running reaps the child without blocking and sets ended_, after which the
 * pid is neither waited for nor killed again.
 */
#include "support/output_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

extern char** environ;

namespace pm::test {

OutputChild::OutputChild(const std::string& program, const std::vector<std::string>& args,
                         const EnvChanges& env, const std::string& argv0) {
  std::vector<std::string> envStrings;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    // Inherited variables that `env` names are left out here, so a replaced one does not appear
    // twice: "PATH=/bin" is looked up as "PATH".
    if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (value) envStrings.push_back(name + "=" + *value);
  std::vector<std::string> argStrings{argv0.empty() ? program : argv0};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  // These pointers refer into the strings, so both string vectors must stay unchanged until the
  // spawn.
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2];
  // The child's copies of both pipe ends close on exec, while the dup2 targets stay open. On
  // failure pid_ and out_ keep their -1.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &signals);
  // The set is reused, now empty, as the child's signal mask, so signals blocked in this thread
  // are not blocked there.
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attr, &signals);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // With this write end left open, the reader would never see end of file.
  close(fds[1]);
  out_ = fds[0];
}

OutputChild::~OutputChild() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

bool OutputChild::Running() {
  if (pid_ > 0 && !ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return pid_ > 0 && !ended_;
}

OutputChild::Read OutputChild::ReadSome(std::chrono::milliseconds timeout) {
  if (out_ < 0) return Read::kEnd;
  pollfd p{out_, POLLIN, 0};
  // A negative timeout would make poll wait without limit, so a passed deadline becomes 0.
  if (poll(&p, 1, int(std::max<int64_t>(timeout.count(), 0))) <= 0) return Read::kNothing;
  char buffer[4096];
  ssize_t n = read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    close(out_);
    out_ = -1;
    return Read::kEnd;
  }
  output_.append(buffer, size_t(n));
  return Read::kSome;
}

bool OutputChild::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ReadSome(left) == Read::kEnd)
      return output_.find(text) != std::string::npos;
  }
  return true;
}

int OutputChild::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the read, so that once ended_ is set the following read can still pick up the
    // child's last output.
    Running();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Read while waiting, so that a child with much to say is not stuck writing it.
    Read read = ReadSome(std::min(left, std::chrono::milliseconds(20)));
    // Data just read may have more behind it, so an ended child's status is held back until a read
    // brings nothing.
    if (ended_ && read != Read::kSome) return status_;
    if (left.count() <= 0) return ended_ ? status_ : -1;
  }
}

}  // namespace pm::test
