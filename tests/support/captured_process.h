// A program run as a process group of its own, as from a terminal, with nothing on its standard
// input: what it says on its standard output and error is collected while the test waits for it,
// and whatever it started is ended with it.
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

class CapturedProcess {
 public:
  // `program` is found along PATH when it has no slash.
  CapturedProcess(const std::string& program, const std::vector<std::string>& args,
                  const EnvChanges& env = {});
  // Asks it to end (SIGTERM) when it still runs, then ends its whole group.
  ~CapturedProcess();
  CapturedProcess(const CapturedProcess&) = delete;
  CapturedProcess& operator=(const CapturedProcess&) = delete;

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
