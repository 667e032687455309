// A shell script run as a process group of its own, as from a terminal: what it says on its
// standard output and error is collected while the test waits for it, and whatever the script
// started is ended with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pm::test {

// Changes to the environment: a value replaces the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class ScriptProcess {
 public:
  ScriptProcess(const std::string& script, const std::vector<std::string>& args,
                const EnvChanges& env);
  // Asks the script to end (SIGTERM, as Ctrl+C would), then ends its whole group.
  ~ScriptProcess();
  ScriptProcess(const ScriptProcess&) = delete;
  ScriptProcess& operator=(const ScriptProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits until standard output holds `text`; false when the deadline passed or it ended first.
  bool WaitForOutput(const std::string& text, std::chrono::seconds timeout);
  // Waits for it to end and returns its exit code, -1 when it did not end in time.
  int Finish(std::chrono::seconds timeout);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  // Reads what is there, waiting at most `ms` for something; the number of bytes read.
  size_t Read(int ms);

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  int code_ = -1;
  bool ended_ = false;
};

}  // namespace pm::test
