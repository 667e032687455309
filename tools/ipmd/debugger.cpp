#include "debugger.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipmd.h"

namespace ipmd {
namespace {

constexpr auto kGdbGrace = std::chrono::milliseconds(3000);
const char* const kRegisters[4] = {"$rdi", "$rsi", "$rdx", "$rcx"};

const char* Why(APIRET rc) {
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
      return "the file is not found";
    case ERROR_PATH_NOT_FOUND:
      return "the path is not found";
    case ERROR_ACCESS_DENIED:
      return "it is not a program this user may run";
    case ERROR_BAD_EXE_FORMAT:
      return "it is not a program";
    default:
      return "the system refused to start it";
  }
}

std::vector<std::string> ProgramEnvironment() {
  ULONG needed = 0;
  std::vector<std::string> entries;
  if (EmuQueryProgramEnvironment(nullptr, nullptr, 0, &needed) != ERROR_BUFFER_OVERFLOW)
    return entries;
  std::vector<char> area(needed);
  if (EmuQueryProgramEnvironment(nullptr, area.data(), needed, &needed) != NO_ERROR) return entries;
  for (const char* e = area.data(); *e; e += std::strlen(e) + 1) entries.emplace_back(e);
  return entries;
}

std::optional<std::string> ValueOf(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env)
    if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=')
      return e.substr(name.size() + 1);
  return std::nullopt;
}

void Put(std::vector<std::string>* env, const std::string& name, const std::string& value) {
  std::erase_if(*env, [&](const std::string& e) { return e.starts_with(name + "="); });
  env->push_back(name + "=" + value);
}

std::string HexAddress(uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
  return text;
}

}  // namespace

Debugger* DebuggerOf(HWND client) {
  return static_cast<Debugger*>(WinQueryWindowPtr(client, QWL_USER));
}

Debugger::Debugger(const Windows& windows, std::string title)
    : w_(windows), title_(std::move(title)) {}

void Debugger::Say(const std::string& line) {
  WinSendMsg(w_.list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
  LONG count = WinQueryLboxCount(w_.list);
  WinSendMsg(w_.list, LM_SETTOPINDEX, MPFROMSHORT(SHORT(count > 0 ? count - 1 : 0)), nullptr);
}

void Debugger::SetState(State state) {
  state_ = state;
  std::string title = title_ + (state == State::kStopped ? " (stopped)" : "");
  WinSetWindowText(w_.frame, title.c_str());
  // A stopped application answers no message: its windows are not looked at until it runs.
  FreezeApplication(w_.view, state == State::kStopped);
}

void Debugger::Start(const CommandLine& line) {
  char host[CCHMAXPATH] = {};
  APIRET rc = EmuQueryProgramFile(line.application.c_str(), host, sizeof host);
  if (rc != NO_ERROR) {
    NotStarted(line, rc);
    return;
  }
  line_ = line;
  if (!StartUnderGdb(host, line)) StartWithoutGdb();
}

void Debugger::StartWithoutGdb() {
  const char* note = "no gdb: breakpoints are recorded, not set";
  std::fprintf(stderr, "ipmd: %s\n", note);
  Say(note);
  application_ = StartDirectly(line_);
  if (application_) {
    ShowApplication(w_.view, application_);
    state_ = State::kRunning;
  }
}

// gdb ran but could not run the application (it ended, or refused the file): the application
// runs all the same.
void Debugger::FallBack() {
  gdb_.End(kGdbGrace);
  underGdb_ = false;
  pending_.clear();
  for (const std::string& address : waiting_) AppendToLog("refused " + address + ": no gdb");
  waiting_.clear();
  StartWithoutGdb();
}

bool Debugger::StartUnderGdb(const std::string& host, const CommandLine& line) {
  std::string arguments;
  for (const std::string& a : line.arguments) {
    // gdb takes the arguments as the rest of one command line.
    if (a.find_first_of("\r\n") != std::string::npos) return false;
    arguments += ShellQuote(a) + " ";
  }
  std::vector<std::string> wanted = ProgramEnvironment();
  // LeakSanitizer cannot work in a traced process and ends it with an error: the application
  // under gdb runs without it.
  if (auto asan = ValueOf(wanted, "ASAN_OPTIONS"))
    Put(&wanted, "ASAN_OPTIONS", *asan + (asan->empty() ? "" : ":") + "detect_leaks=0");
  // gdb starts the program through SHELL, which must be a POSIX shell; the program gets its own
  // SHELL back, and loses the LINES and COLUMNS that gdb adds.
  std::vector<std::string> forGdb = wanted;
  Put(&forGdb, "SHELL", "/bin/sh");
  std::string why;
  if (!gdb_.Start(w_.client, kGdbRecords, forGdb, &why)) {
    std::fprintf(stderr, "ipmd: cannot start gdb (%s)\n", why.c_str());
    return false;
  }
  underGdb_ = true;
  state_ = State::kStarting;
  Send("-gdb-set mi-async on", Purpose::kNone);
  // Breakpoints go in while the application runs and a stop holds only the thread that hit
  // one: stopping the whole application for a breakpoint could catch a thread holding the
  // desktop's lock, which this program then waits for before it can let the application go on.
  Send("-gdb-set non-stop on", Purpose::kNone);
  Send("-gdb-set startup-with-shell on", Purpose::kNone);
  // The platform's own signals are the application's business; only a breakpoint stops it.
  Send("-interpreter-exec console \"handle all nostop noprint pass\"", Purpose::kNone);
  for (const char* name : {"SHELL", "LINES", "COLUMNS"}) {
    auto value = ValueOf(wanted, name);
    std::string command = value ? std::string("set environment ") + name + "=" + *value
                                : std::string("unset environment ") + name;
    Send("-interpreter-exec console " + MiQuote(command), Purpose::kNone);
  }
  Send("-file-exec-and-symbols " + MiQuote(host), Purpose::kLoad);
  // The program's standard input and output are this program's, which gdb holds as fd 3 and 4.
  Send("-exec-arguments " + arguments + "0<&3 1>&4 3<&- 4>&-", Purpose::kNone);
  Send("-exec-run", Purpose::kRun);
  return true;
}

PID Debugger::StartDirectly(const CommandLine& line) {
  std::string block = line.application + '\0' + ArgumentString(line.arguments) + '\0' + '\0';
  char failing[CCHMAXPATH] = {};
  RESULTCODES result{};
  APIRET rc = DosExecPgm(failing, sizeof failing, EXEC_ASYNC, block.c_str(), nullptr, &result,
                         line.application.c_str());
  if (rc == NO_ERROR) return result.codeTerminate;
  NotStarted(line, rc);
  return 0;
}

void Debugger::NotStarted(const CommandLine& line, APIRET rc) {
  char text[CCHMAXPATH + 128];
  std::snprintf(text, sizeof text, "%s cannot be started: %s (error %lu).",
                line.application.c_str(), Why(rc), static_cast<unsigned long>(rc));
  std::fprintf(stderr, "ipmd: %s\n", text);
  WinMessageBox(HWND_DESKTOP, w_.frame, text, "Application not started", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
}

void Debugger::Send(const std::string& command, Purpose purpose, const std::string& address,
                    int index) {
  uint64_t token = gdb_.Send(command);
  if (token) {
    pending_[token] = Pending{purpose, address, index};
  } else if (purpose == Purpose::kCheck || purpose == Purpose::kInsert) {
    Refused(address, "gdb has ended");
    BatchDone();
  }
}

void Debugger::TakeRecords() {
  for (const MiRecord& record : gdb_.Take()) {
    if (!underGdb_) break;  // fallen back: what gdb said last is of no interest
    Handle(record);
  }
}

void Debugger::Handle(const MiRecord& record) {
  switch (record.type) {
    case '^':
      Result(record);
      break;
    case '*':
      if (record.cls == "running") {
        resuming_ = false;
        SetState(State::kRunning);
        PutBreakpoints();
      } else if (record.cls == "stopped") {
        Stopped(record.results);
      }
      break;
    case '=':
      if (record.cls == "thread-group-started" && !application_) {
        application_ = PID(std::strtoul(record.results.TextOf("pid").c_str(), nullptr, 10));
        ShowApplication(w_.view, application_);
      }
      break;
    case '&':
      if (record.cls.find_first_not_of(" \n") != std::string::npos) {
        lastLog_ = record.cls;
        while (!lastLog_.empty() && lastLog_.back() == '\n') lastLog_.pop_back();
      }
      break;
    case 'E':
      if (state_ == State::kStarting && !application_) {
        FallBack();
      } else if (state_ != State::kEnded) {
        Say("gdb has ended");
        SetState(State::kEnded);
      }
      break;
    default:
      break;
  }
}

void Debugger::Result(const MiRecord& record) {
  if (!record.token) return;
  auto found = pending_.find(*record.token);
  if (found == pending_.end()) return;
  Pending p = std::move(found->second);
  pending_.erase(found);
  bool error = record.cls == "error";
  std::string message = record.results.TextOf("msg");
  switch (p.purpose) {
    case Purpose::kLoad:
    case Purpose::kRun:
      if (error && state_ == State::kStarting) {
        Say("gdb cannot start the application: " + message);
        std::fprintf(stderr, "ipmd: gdb cannot start the application: %s\n", message.c_str());
        FallBack();
      }
      break;
    case Purpose::kCheck:
      if (error) {
        Refused(p.address, message);
        BatchDone();
      } else {
        Send("-break-insert *" + HexAddress(*ParseAddress(p.address)), Purpose::kInsert, p.address);
      }
      break;
    case Purpose::kInsert:
      if (error) {
        Refused(p.address, message);
      } else if (const MiValue* bkpt = record.results.Find("bkpt")) {
        breakpoints_[bkpt->TextOf("number")] = p.address;
        Say(p.address + ": set (gdb's breakpoint " + bkpt->TextOf("number") + ")");
      }
      BatchDone();
      break;
    case Purpose::kGo:
      if (error) {
        resuming_ = false;
        std::string why = message + (lastLog_.empty() ? "" : " (" + lastLog_ + ")");
        Say("gdb cannot continue: " + why);
        AppendToLog("refused continue: " + why);
      }
      break;
    case Purpose::kArgument:
      if (!error)
        stop_.registers[p.index] =
            std::strtoull(record.results.TextOf("value").c_str(), nullptr, 10);
      if (--stop_.missing == 0) ShowStop();
      break;
    case Purpose::kNone:
      break;
  }
}

void Debugger::Stopped(const MiValue& results) {
  std::string reason = results.TextOf("reason");
  if (reason == "exited-normally" || reason == "exited" || reason == "exited-signalled") {
    std::string how = reason == "exited-signalled"
                          ? "signal " + results.TextOf("signal-name")
                          : "exit code " + std::to_string(std::strtoul(
                                               results.TextOf("exit-code").c_str(), nullptr, 8));
    Say("application ended (" + how + ")");
    ShowApplication(w_.view, 0);
    for (const std::string& address : waiting_) Refused(address, "the application has ended");
    waiting_.clear();
    SetState(State::kEnded);
    return;
  }
  const MiValue* frame = results.Find("frame");
  SetState(State::kStopped);
  if (reason == "breakpoint-hit" && frame) {
    std::string number = results.TextOf("bkptno");
    auto known = breakpoints_.find(number);
    stop_ = Stop{};
    stop_.address = known != breakpoints_.end() ? known->second : frame->TextOf("addr");
    stop_.function = frame->TextOf("func");
    if (frame->TextOf("arch") == "i386:x86-64") {
      stop_.missing = 4;
      // The registers of the thread that stopped; the others run on.
      std::string thread = "--thread " + std::to_string(std::strtoul(
                                             results.TextOf("thread-id").c_str(), nullptr, 10));
      for (int i = 0; i < 4; ++i)
        Send("-data-evaluate-expression " + thread + " --frame 0 \"(unsigned long)" +
                 kRegisters[i] + "\"",
             Purpose::kArgument, {}, i);
    } else {
      ShowStop();  // the registers that carry the arguments are this host's only
    }
  } else {
    std::string what = reason == "signal-received" ? results.TextOf("signal-name") : reason;
    Say("stopped: " + (what.empty() ? std::string("for gdb's reasons") : what));
  }
  PutBreakpoints();
}

void Debugger::ShowStop() {
  StopArguments args;
  if (stop_.registers[0] && stop_.registers[1]) {
    args.hwnd = HWND(*stop_.registers[0] & 0xFFFFFFFFu);
    args.msg = ULONG(*stop_.registers[1] & 0xFFFFFFFFu);
  }
  Say(StopListLine(stop_.address, stop_.function, args));
  AppendToLog(StopLogLine(stop_.address, args));
}

void Debugger::Refused(const std::string& address, const std::string& why) {
  Say(address + ": gdb says " + why);
  AppendToLog("refused " + address + ": " + why);
}

void Debugger::SetBreakpoint(const std::string& text) {
  AddBreakpointLine(w_.list, text);
  if (!underGdb_) return;
  if (!ParseAddress(text)) {
    Say(text + ": not an address (hexadecimal digits, with or without 0x)");
    AppendToLog("refused " + text + ": not an address");
    return;
  }
  if (state_ == State::kEnded) {
    Refused(text, "the application has ended");
    return;
  }
  waiting_.push_back(text);
  PutBreakpoints();
}

void Debugger::ClearBreakpoints() {
  waiting_.clear();
  if (!underGdb_ || state_ == State::kEnded) {
    SayCleared();
    return;
  }
  clearWanted_ = true;
  PutBreakpoints();
}

void Debugger::SayCleared() {
  Say("all breakpoints cleared");
  AppendToLog("cleared");
}

// Clears the breakpoints when asked to and sets those that wait, the application stopped or
// running, once the batch being set is done.
void Debugger::PutBreakpoints() {
  if (outstanding_ > 0 || (state_ != State::kStopped && state_ != State::kRunning)) return;
  if (clearWanted_) {
    clearWanted_ = false;
    breakpoints_.clear();
    Send("-break-delete", Purpose::kNone);
    SayCleared();
  }
  std::vector<std::string> batch;
  batch.swap(waiting_);
  outstanding_ = int(batch.size());
  // An address gdb cannot read would be taken and only fail when the breakpoint is put into
  // the program: it is refused here.
  for (const std::string& address : batch)
    Send("-data-read-memory-bytes " + HexAddress(*ParseAddress(address)) + " 1", Purpose::kCheck,
         address);
}

void Debugger::BatchDone() {
  if (outstanding_ == 0 || --outstanding_ > 0) return;
  // Those given (or a clear asked for) while this batch was being set.
  PutBreakpoints();
}

void Debugger::Go() {
  if (state_ != State::kStopped || resuming_ || outstanding_ > 0) return;
  resuming_ = true;
  Send("-exec-continue --all", Purpose::kGo);
}

void Debugger::End() {
  if (underGdb_) {
    gdb_.End(kGdbGrace);
    underGdb_ = false;
  }
  // gdb takes the program it started with it; whatever is left, and a program started
  // directly, ends here.
  if (application_ && state_ != State::kEnded) DosKillProcess(DKP_PROCESS, application_);
  application_ = 0;
}

}  // namespace ipmd
