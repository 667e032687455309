/*
 * Starts programs of the build with posix_spawn and gathers their output through two pipes. The
 * PmctlProcess constructor connects the pipes, Finish() drains them until both close or the time
 * limit passes and then reaps the process, and the destructor kills one that was never finished.
 * `pid_` is the shared state: it is positive only while there is a process to signal or reap.
 * RunPmctl joins start and finish for callers with nothing to do in between.
 */
#include "tools/pmctl/pmctl_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace pm::test::pmctl {

namespace {

constexpr auto kLimit = std::chrono::seconds(30);

// Copies the inherited variables except those named in `changes`, then adds the ones that have a
// value. A name mapped to nullopt is thus left out, and a replaced one appears once.
std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

}  // namespace

std::string BinPath(const std::string& program) {
  if (const char* bin = std::getenv("PM_TEST_BIN"); bin && *bin)
    return std::string(bin) + "/" + program;
  // Run by hand: the programs are beside the test.
  char self[4096] = {};
  // readlink does not end the path with a null, so its length comes from `n`. For /b/tests the
  // result is /b/ plus the program name.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir(self, n > 0 ? size_t(n) : 0);
  return dir.substr(0, dir.rfind('/')) + "/" + program;
}

PmctlProcess::PmctlProcess(const std::vector<std::string>& args, const EnvChanges& env) {
  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 below do
  // not carry the flag and survive as its stdout and stderr.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::string program = BinPath("pmctl");
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = Environment(env);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or the reads in Finish() would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

PmctlProcess::~PmctlProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

void PmctlProcess::Interrupt() {
  if (pid_ > 0) kill(pid_, SIGINT);
}

PmctlResult PmctlProcess::Finish() {
  PmctlResult result;
  if (pid_ <= 0) return result;
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  // Reads both pipes while the process runs, because a full pipe would block it. The 100 ms poll
  // lets the deadline be checked even when nothing arrives.
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and ends that
      // stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else {
        // poll ignores a negative descriptor. The pipe itself is still closed by the destructor
        // through `out_` or `err_`.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Once reaped, the id may be given to another process, so neither the destructor nor Interrupt()
  // may signal it.
  pid_ = -1;
  if (open == 0 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  return result;
}

PmctlResult RunPmctl(const std::vector<std::string>& args, const EnvChanges& env) {
  return PmctlProcess(args, env).Finish();
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A final line feed adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace pm::test::pmctl
