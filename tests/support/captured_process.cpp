/*
 * Starts a program with posix_spawnp and collects its output through two pipes. There is no reader
 * thread: the pipes are emptied by Read, which WaitForOutput and Finish call over and over while
 * they wait, so the collected text grows only during those calls. Finish notes the exit code but
 * leaves the process a zombie, and the destructor kills the group before it reaps it.
 */
#include "support/captured_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/wait.h"

extern char** environ;

namespace pm::test {

CapturedProcess::CapturedProcess(const std::string& program, const std::vector<std::string>& args,
                                 const EnvChanges& env) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envs;
  // Inherited entries that `env` names are left out here, so a replaced variable appears once and
  // a removed one not at all.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envs.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (value) envs.push_back(name + "=" + *value);
  // These point into the strings above, so both vectors must be complete first: growing one could
  // move its strings.
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, which lets the destructor signal it
  // as -pid_.
  posix_spawnattr_setpgroup(&attr, 0);
  if (posix_spawnp(&pid_, program.c_str(), &actions, &attr, argp.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // With a write end still open here, the pipes would never report their end.
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
}

CapturedProcess::~CapturedProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGTERM);
    Finish(std::chrono::seconds(10));
  }
  if (pid_ > 0) {
    // Anything of the group that outlived the program. Its leader is reaped only now: until then
    // its pid, and so the group's id, cannot be given to a process of another test.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

size_t CapturedProcess::Read(int ms) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  std::string* sinks[2] = {&out_, &err_};
  size_t got = 0;
  if ((fds[0].fd < 0 && fds[1].fd < 0) || poll(fds, 2, ms) <= 0) return got;
  for (int i = 0; i < 2; ++i) {
    // A pipe whose writers are gone may show POLLHUP alone; the read then returns 0 and the
    // descriptor is closed.
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
    char buffer[4096];
    ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, size_t(n));
      got += size_t(n);
    } else {
      close(fds[i].fd);
      (i == 0 ? outFd_ : errFd_) = -1;
    }
  }
  return got;
}

bool CapturedProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout) {
  auto found = [&] { return out_.find(text) != std::string::npos; };
  WaitUntil(
      [&] {
        Read(20);
        return found() || (outFd_ < 0 && errFd_ < 0);
      },
      timeout);
  return found();
}

int CapturedProcess::Finish(std::chrono::seconds timeout) {
  if (ended_) return code_;
  if (pid_ <= 0) return -1;
  // Left unreaped (WNOWAIT) until the destructor has ended the rest of its group.
  siginfo_t info{};
  if (!WaitUntil(
          [&] {
            // Reading while waiting keeps the program from blocking on a full pipe.
            Read(20);
            // With WNOHANG, waitid also returns 0 when nothing has ended; only si_pid tells the
            // two apart.
            info.si_pid = 0;
            return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid_;
          },
          timeout))
    return -1;
  ended_ = true;
  // Processes it started may hold the pipes a little longer: take what they still say.
  while (Read(100) > 0) {
  }
  // For a signal si_status is its number, so SIGKILL (9) gives 137, as a shell reports it.
  code_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return code_;
}

}  // namespace pm::test
