// What the commands of pmctl share: the exit codes, the two ways a command fails, and the table
// entry by which main finds a command. For the tool's own sources only.
#pragma once

#include <stdexcept>
#include <string>

namespace pmctl {

class Args;
class Context;

enum ExitCode : int {
  kOk = 0,
  kNotFound = 1,   // the thing asked for was not there, or did not come in time
  kUsage = 2,      // a bad command line
  kNoDesktop = 3,  // no desktop could be joined, or it ended
};

// A command line that cannot be carried out as written. main prints the message with the
// command's usage line and exits with kUsage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command that could not do what was asked; main prints the message and exits with the code.
class Failure : public std::runtime_error {
 public:
  Failure(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

struct Command {
  const char* name;
  const char* synopsis;  // the arguments, as the usage line shows them after the name
  const char* summary;   // one line for the list of commands
  const char* help;      // the rest of what "pmctl NAME --help" explains
  // Parses its arguments first (a UsageError before any desktop is joined), then joins the
  // desktop through the context and does its work. Returns the exit code.
  int (*run)(Args& args, Context& context);
};

extern const Command kWindowsCommand;
extern const Command kFindCommand;
extern const Command kWaitWindowCommand;
extern const Command kMoveCommand;
extern const Command kClickCommand;
extern const Command kKeyCommand;
extern const Command kTypeCommand;
extern const Command kSnapshotCommand;
extern const Command kBeepsCommand;
extern const Command kClipboardCommand;
extern const Command kSendCommand;
extern const Command kPostCommand;
extern const Command kRecordCommand;
extern const Command kPlayCommand;

}  // namespace pmctl
