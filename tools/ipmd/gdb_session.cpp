/*
 * Runs gdb as a child process with a pipe to its input and one from its output. The PM thread
 * writes numbered commands through Send, while a reader thread turns output lines into records and
 * queues them. The mutex guards only the queue and the flag that a notice is posted, so one window
 * message can stand for many records until Take empties the queue. End closes the input, waits,
 * reaps the process and joins the reader, in that order.
 */
#include "gdb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ipmd {
namespace {

// Descriptors far from 0..4, which the child's standard descriptors and fds 3 and 4 take.
int Above(int fd) {
  // F_DUPFD_CLOEXEC picks the lowest free descriptor from 10 up, so a pipe end that landed on 3,
  // say, cannot be overwritten by the dup2 onto 3 in the child.
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return moved;
}

bool Pipe(int fds[2]) {
  int raw[2];
  if (pipe2(raw, O_CLOEXEC) != 0) return false;
  fds[0] = Above(raw[0]);
  fds[1] = Above(raw[1]);
  return fds[0] >= 0 && fds[1] >= 0;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A pipe may accept only part of the text, so each round continues after the bytes already
    // written.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

GdbSession::~GdbSession() {
  End(std::chrono::milliseconds(2000));
}

bool GdbSession::Start(HWND notify, ULONG msg, const std::vector<std::string>& env,
                       std::string* why) {
  notify_ = notify;
  msg_ = msg;
  const char* named = std::getenv("IPMD_GDB");
  std::string gdb = named && *named ? named : "gdb";
  int in[2], out[2];
  if (!Pipe(in) || !Pipe(out)) {
    *why = "no pipe for gdb";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The order matters: descriptors 0 and 1 are saved as 3 and 4 before the pipes replace them.
  // dup2 also leaves the copies without close-on-exec, so they survive into gdb.
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, 3);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, 4);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The signal mask and ignored signals pass through exec. Without this reset gdb would start with
  // the SIGTERM and SIGINT that main blocks and the SIGPIPE it ignores.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // A session of its own: a Ctrl+C at this program's terminal is not for gdb or the program it
  // runs, and gdb's interrupt reaches only that program.
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  std::vector<std::string> argvStrings = {gdb, "--interpreter=mi2", "--nx", "-q"};
  std::vector<char*> argv, envp;
  for (auto& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (auto& s : envCopy) envp.push_back(s.data());
  envp.push_back(nullptr);
  int error = posix_spawnp(&pid_, gdb.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in[0]);
  // While this process held the write end too, the reader would never see the end of gdb's output.
  close(out[1]);
  if (error != 0) {
    pid_ = -1;
    close(in[1]);
    close(out[0]);
    *why = gdb + ": " + std::strerror(error);
    return false;
  }
  commands_ = in[1];
  output_ = out[0];
  pidfd_ = int(syscall(SYS_pidfd_open, pid_, 0));
  // Started last, because Read uses output_, notify_ and msg_ without a lock.
  reader_ = std::thread([this] { Read(); });
  return true;
}

uint64_t GdbSession::Send(const std::string& command) {
  if (commands_ < 0) return 0;
  // Tokens count from 1, so 0 is free to mean failure. Token 7 with "-gdb-exit" goes out as
  // "7-gdb-exit" and a newline.
  uint64_t token = nextToken_++;
  if (!WriteAll(commands_, std::to_string(token) + command + "\n")) return 0;
  return token;
}

std::vector<MiRecord> GdbSession::Take() {
  std::lock_guard lock(mutex_);
  std::vector<MiRecord> taken(std::make_move_iterator(records_.begin()),
                              std::make_move_iterator(records_.end()));
  records_.clear();
  // Reset under the same lock that empties the queue, so a record queued afterwards posts a new
  // notice.
  posted_ = false;
  return taken;
}

void GdbSession::Read() {
  // Signals are for the PM thread.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);
  MiLineBuffer buffer;
  char bytes[4096];
  for (bool open = true; open;) {
    ssize_t n = read(output_, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    open = n > 0;
    std::vector<MiRecord> parsed;
    if (open) {
      buffer.Append(std::string_view(bytes, size_t(n)));
      for (std::string line; buffer.Next(&line);)
        if (auto record = ParseMiLine(line); record && record->type != '(')
          parsed.push_back(std::move(*record));
    } else {
      // A read error counts as the end too; the loop delivers this last record and then stops.
      MiRecord end;
      end.type = 'E';
      parsed.push_back(std::move(end));
    }
    if (parsed.empty()) continue;
    bool post;
    {
      std::lock_guard lock(mutex_);
      for (auto& r : parsed) records_.push_back(std::move(r));
      post = !posted_;
      posted_ = true;
    }
    if (post && !WinPostMsg(notify_, msg_, nullptr, nullptr)) {
      std::lock_guard lock(mutex_);
      posted_ = false;  // the next read tries again
    }
  }
}

void GdbSession::End(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  if (commands_ >= 0) {
    Send("-gdb-exit");
    // Without its input gdb ends even when it did not read the command.
    close(commands_);
    commands_ = -1;
  }
  bool ended = false;
  if (pidfd_ >= 0) {
    pollfd p{pidfd_, POLLIN, 0};
    ended = poll(&p, 1, int(grace.count())) > 0;
  }
  // Until waitpid reaps it the child keeps its pid, so this cannot hit another process that reuses
  // the number.
  if (!ended) kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The join comes before output_ is closed, so the reader never reads a closed or reused
  // descriptor.
  if (reader_.joinable()) reader_.join();
  if (pidfd_ >= 0) close(pidfd_);
  close(output_);
  pid_ = -1;
  pidfd_ = output_ = -1;
}

}  // namespace ipmd
