// The desktop a pmctl command works on, joined when the command first needs it, and the time
// within which the programs of the desktop must answer. A program that hangs must not hang the
// script that drives it: a message sent to another program gives up after the answer time, and
// every call that waits for another program runs under a watchdog besides.
#pragma once

#include <pm/pm.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace pmctl {

class Watchdog {
 public:
  explicit Watchdog(std::string command);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // From now on the process ends with kNotFound, naming `activity`, unless Disarm or another
  // Arm comes within `seconds`.
  void Arm(const std::string& activity, double seconds);
  void Disarm();

 private:
  void Main();

  std::string command_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::string activity_;
  double seconds_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

class Context {
 public:
  // An empty `desktop` means the one PM_DESKTOP names.
  Context(std::string command, std::string desktop, double answerSeconds);
  ~Context();

  // Joins the desktop (once) with an anchor block and a message queue, so that the tool can
  // send to windows of other processes. Throws Failure(kNoDesktop) when there is none.
  HAB Join();

  // Says what the tool waits for next: a window's text, the answer to a message, the
  // clipboard. Without an answer within the answer time the tool ends with kNotFound.
  void Expect(const std::string& activity);
  // The same for a message sent to another program, which gives up by itself after the answer
  // time; the watchdog is only a backstop.
  void ExpectAnswer(const std::string& activity);
  // The last thing expected has come.
  void Answered();

  // Sends wait at most `seconds` (never longer than the answer time), for a command that must
  // end by a deadline of its own.
  void LimitAnswerTime(double seconds);

  // The threads that did not answer a message in time: their other windows are not asked again
  // until ForgetUnanswered, and each is told about once on standard error.
  void NoteUnanswered(PID pid, TID tid, HWND hwnd);
  bool Unanswered(PID pid, TID tid) const;
  void ForgetUnanswered();

  // Waits until every injected input event has been routed and taken by its thread.
  // Throws Failure(kNotFound) when that takes longer than the answer time.
  void WaitInputIdle();
  // Throws Failure(kNoDesktop) once the desktop has ended.
  void CheckDesktop() const;

  const std::string& command() const { return command_; }
  double answerSeconds() const { return answerSeconds_; }

 private:
  std::string command_;
  std::string desktop_;
  double answerSeconds_;
  double sendSeconds_;  // what a send is given now: the answer time, or less before a deadline
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  bool joined_ = false;
  std::unique_ptr<Watchdog> watchdog_;
  std::set<std::pair<PID, TID>> unanswered_;
  std::set<std::pair<PID, TID>> reported_;
};

// "0x" and eight upper-case hexadecimal digits, as the debugger shows handles.
std::string HandleText(HWND hwnd);

}  // namespace pmctl
