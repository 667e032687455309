/*
 * Runs a private X server as a child process and gives out its display name once a client can
 * connect. The constructor finds the program on PATH, spawns it, reads the display number from a
 * pipe and then tries connections; a failure on the way leaves name_ empty and a reason in error_.
 * When a step after the spawn fails, pid_ stays set, so that the destructor still stops and reaps
 * the child.
 */
#include "xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "support/wait.h"

extern char** environ;

namespace pm::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

bool Xvfb::Installed() {
  return !FindProgram("Xvfb").empty();
}

Xvfb::Xvfb(int cx, int cy) {
  std::string program = FindProgram("Xvfb");
  if (program.empty()) {
    error_ = "Xvfb is not installed";
    return;
  }
  // Xvfb picks a free display number itself and writes it to this pipe once it listens, so
  // that tests running side by side never race for a number.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The 3 must match the -displayfd argument below; the pipe's own descriptors are close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string screen = std::to_string(cx) + "x" + std::to_string(cy) + "x24";
  std::vector<std::string> args = {program, "-displayfd", "3",   "-screen", "0",
                                   screen,  "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the write end still open here, read() would never see end of file if the server died
  // early.
  close(fds[1]);
  if (rc != 0) {
    // A failed spawn leaves the pid unspecified, and the destructor signals any positive one.
    pid_ = -1;
    close(fds[0]);
    error_ = "cannot start Xvfb";
    return;
  }
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (number.find('\n') == std::string::npos) {
    // Recomputed on each turn, so a number arriving in pieces cannot stretch the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report its display in time";
    return;
  }
  std::string name = ":" + number.substr(0, number.find('\n'));
  // The socket exists once the number is written; a connection proves the server answers.
  bool answers = WaitUntil(
      [&] {
        Display* d = XOpenDisplay(name.c_str());
        if (d) XCloseDisplay(d);
        return d != nullptr;
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(kStartTimeout));
  if (!answers) {
    error_ = "Xvfb on " + name + " takes no connections";
    return;
  }
  name_ = name;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // WNOHANG makes each try a poll, and the successful one also reaps the child.
  bool ended = WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; },
                         std::chrono::milliseconds(5000));
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Xvfb::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The child is reaped and its pid may be reused, so the destructor must not signal it.
  pid_ = -1;
  name_.clear();
}

}  // namespace pm::test
