// A process that a test starts with its standard output and error going to one pipe that the
// test reads: for programs whose messages are part of what is tested. Killed, if it still runs,
// when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pm::test {

// Changes to the environment the child gets: a value replaces the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class OutputChild {
 public:
  // Runs `program` (a path) with `args` after argv[0], which is `argv0` or else the program.
  // SIGINT and SIGTERM start at their default action whatever this process does with them.
  OutputChild(const std::string& program, const std::vector<std::string>& args,
              const EnvChanges& env = {}, const std::string& argv0 = "");
  ~OutputChild();
  OutputChild(const OutputChild&) = delete;
  OutputChild& operator=(const OutputChild&) = delete;

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  bool Running();
  // Reads what it says until `text` appears in it; false when it does not within the timeout.
  bool WaitForOutput(const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads the rest and waits for it to end: its wait status, or -1 when it did not end in time.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const std::string& Output() const { return output_; }

 private:
  enum class Read { kSome, kNothing, kEnd };
  // Reads what comes within `timeout`.
  Read ReadSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::string output_;
};

}  // namespace pm::test
