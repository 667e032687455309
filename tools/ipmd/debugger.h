// The application as ipmd.exe debugs it: run under gdb (gdb_session.h) when gdb can be started,
// else started directly; breakpoints set in gdb, stops shown with the message the window
// procedure was given, Go to continue. Lives on the PM thread, with the client window that
// receives kGdbRecords.
#pragma once

#include <pm/pm.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "gdb_session.h"
#include "stop_text.h"

namespace ipmd {

// Posted to the client by the reader thread when gdb's records wait.
inline constexpr ULONG kGdbRecords = WM_USER + 1;

class Debugger {
 public:
  struct Windows {
    HWND frame, client, list, view;
  };
  Debugger(const Windows& windows, std::string title);

  // Starts the application; says so in a message box when it cannot.
  void Start(const CommandLine& line);
  // kGdbRecords came.
  void TakeRecords();
  // An address from the breakpoint dialog: listed and logged, and set in gdb.
  void SetBreakpoint(const std::string& text);
  // Menu Breakpoints > Clear all: removes every breakpoint, those still waiting to be set too;
  // a stopped application stays stopped.
  void ClearBreakpoints();
  // Menu Run > Go: continues the stopped application.
  void Go();
  // The debugger ends: so does the application.
  void End();

 private:
  enum class State { kNone, kStarting, kRunning, kStopped, kEnded };
  enum class Purpose { kNone, kLoad, kRun, kCheck, kInsert, kGo, kArgument };
  struct Pending {
    Purpose purpose;
    std::string address;  // as the user gave it
    int index = 0;        // of the argument register
  };

  bool StartUnderGdb(const std::string& host, const CommandLine& line);
  PID StartDirectly(const CommandLine& line);
  // Says in a message box, and on stderr, that the application cannot be started.
  void NotStarted(const CommandLine& line, APIRET rc);
  void StartWithoutGdb();
  void FallBack();
  void Send(const std::string& command, Purpose purpose, const std::string& address = {},
            int index = 0);
  void Handle(const MiRecord& record);
  void Result(const MiRecord& record);
  void Stopped(const MiValue& results);
  void ShowStop();
  void Refused(const std::string& address, const std::string& why);
  void PutBreakpoints();
  void SayCleared();
  void BatchDone();
  void SetState(State state);
  void Say(const std::string& line);

  Windows w_;
  std::string title_;
  CommandLine line_;
  GdbSession gdb_;
  bool underGdb_ = false;
  PID application_ = 0;
  State state_ = State::kNone;
  bool resuming_ = false;             // from a continue until gdb says the application runs
  std::vector<std::string> waiting_;  // breakpoints given while the application ran
  bool clearWanted_ = false;          // Clear all, once the application is stopped for it
  int outstanding_ = 0;               // checks and inserts of the batch being set
  std::map<uint64_t, Pending> pending_;
  std::map<std::string, std::string> breakpoints_;  // gdb's number -> the address as given
  std::string lastLog_;                             // gdb's last log line, for its errors

  // The stop being shown, while its arguments are read.
  struct Stop {
    std::string address, function;
    std::optional<uint64_t> registers[4];
    int missing = 0;
  } stop_;
};

// The debugger of a client window, kept in its window pointer QWL_USER.
Debugger* DebuggerOf(HWND client);

}  // namespace ipmd
