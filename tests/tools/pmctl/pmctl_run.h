// Runs pmctl as a process of its own, as a script would, and collects what it says.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pm::test::pmctl {

struct PmctlResult {
  int code = -1;  // the exit code; -1 when it did not end in time or was killed
  std::string out;
  std::string err;
};

// Changes to the environment pmctl gets: a value replaces the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// A pmctl process that runs while the test does something else.
class PmctlProcess {
 public:
  PmctlProcess(const std::vector<std::string>& args, const EnvChanges& env = {});
  ~PmctlProcess();
  PmctlProcess(const PmctlProcess&) = delete;
  PmctlProcess& operator=(const PmctlProcess&) = delete;

  // Waits (at most 30 seconds, then kills it) for it to end and returns what it said.
  PmctlResult Finish();
  // Interrupts it as Ctrl+C in its terminal would (SIGINT).
  void Interrupt();

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Path of a program of this build: in the folder PM_TEST_BIN names, or beside the test.
std::string BinPath(const std::string& program);

// Runs pmctl with the arguments and waits for it to end.
PmctlResult RunPmctl(const std::vector<std::string>& args, const EnvChanges& env = {});

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line);
// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace pm::test::pmctl
