#include "context.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pmctl.h"

namespace pmctl {

namespace {

// How much longer than the answer time the watchdog gives a send that gives up by itself.
constexpr double kWatchdogMargin = 2;

}  // namespace

// The thread starts in the initializer list and uses the mutex, the condition and the deadline at
// once, so thread_ must stay the last member declared.
Watchdog::Watchdog(std::string command)
    : command_(std::move(command)), thread_([this] { Main(); }) {}

Watchdog::~Watchdog() {
  {
    // Setting the flag under the mutex keeps Main from missing the wake-up between its test of
    // stop_ and its wait.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Watchdog::Arm(const std::string& activity, double seconds) {
  {
    std::lock_guard lock(mutex_);
    activity_ = activity;
    seconds_ = seconds;
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(seconds));
  }
  changed_.notify_all();
}

void Watchdog::Disarm() {
  {
    std::lock_guard lock(mutex_);
    deadline_.reset();
  }
  changed_.notify_all();
}

// The mutex is held except during the waits. Each wait leads back to the top, so a spurious
// wake-up or a new deadline is simply judged afresh, and stop_ is tested before an expired
// deadline can end the process.
void Watchdog::Main() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!deadline_) {
      changed_.wait(lock);
      continue;
    }
    if (std::chrono::steady_clock::now() < *deadline_) {
      changed_.wait_until(lock, *deadline_);
      continue;
    }
    // The main thread is stuck inside a call that waits for another program; it cannot be
    // unwound from here, so the process ends. The desktop takes a process death in its stride.
    std::fprintf(stderr, "pmctl: %s: no answer within %g s while %s\n", command_.c_str(), seconds_,
                 activity_.c_str());
    std::fflush(stderr);
    _exit(kNotFound);
  }
}

Context::Context(std::string command, std::string desktop, double answerSeconds)
    : command_(std::move(command)),
      desktop_(std::move(desktop)),
      answerSeconds_(answerSeconds),
      sendSeconds_(answerSeconds) {}

Context::~Context() {
  // The watchdog thread goes first, so it cannot end the process during the teardown; the queue
  // goes before the anchor block it was created with.
  watchdog_.reset();
  if (!joined_) return;
  if (hmq_) WinDestroyMsgQueue(hmq_);
  if (hab_) WinTerminate(hab_);
  EmuLeaveDesktop();
}

namespace {

std::string JoinFailure(const std::string& name, APIRET rc) {
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
      return "no desktop '" + name + "' is running";
    case ERROR_INVALID_NAME:
      return "'" + name + "' is no valid desktop name";
    case ERROR_BAD_FORMAT:
      return "desktop '" + name + "' was made by another version";
    case ERROR_NOT_READY:
      return "desktop '" + name + "' did not become ready";
    case ERROR_NO_PROC_SLOTS:
      return "desktop '" + name + "' has no room for another process";
    case ERROR_ACCESS_DENIED:
      return "desktop '" + name + "' belongs to another user";
    default:
      return "cannot join desktop '" + name + "' (error " + std::to_string(rc) + ")";
  }
}

}  // namespace

HAB Context::Join() {
  if (joined_) return hab_;
  std::string name = desktop_;
  if (name.empty()) {
    const char* env = std::getenv("PM_DESKTOP");
    name = env ? env : "";
  }
  // Without a name the platform would make an embedded desktop of this process, which no
  // other program could see: a script that forgot the name learns of it instead.
  if (name.empty()) throw Failure(kNoDesktop, "no desktop: give --desktop NAME or set PM_DESKTOP");
  if (APIRET rc = EmuJoinDesktop(name.c_str()); rc != NO_ERROR)
    throw Failure(kNoDesktop, JoinFailure(name, rc));
  joined_ = true;
  hab_ = WinInitialize(0);
  hmq_ = hab_ ? WinCreateMsgQueue(hab_, 0) : NULLHANDLE;
  if (!hmq_) throw Failure(kNoDesktop, "cannot open a message queue on desktop '" + name + "'");
  watchdog_ = std::make_unique<Watchdog>(command_);
  EmuSetSendTimeout(ULONG(std::ceil(answerSeconds_ * 1000)));
  return hab_;
}

void Context::Expect(const std::string& activity) {
  if (watchdog_) watchdog_->Arm(activity, answerSeconds_);
}

void Context::ExpectAnswer(const std::string& activity) {
  if (watchdog_) watchdog_->Arm(activity, answerSeconds_ + kWatchdogMargin);
}

void Context::Answered() {
  if (watchdog_) watchdog_->Disarm();
}

void Context::LimitAnswerTime(double seconds) {
  ULONG ms = ULONG(std::ceil(std::clamp(seconds, 0.001, answerSeconds_) * 1000));
  sendSeconds_ = ms / 1000.0;
  if (joined_) EmuSetSendTimeout(ms);
}

void Context::NoteUnanswered(PID pid, TID tid, HWND hwnd) {
  unanswered_.insert({pid, tid});
  if (!reported_.insert({pid, tid}).second) return;
  std::fprintf(stderr,
               "pmctl: %s: thread %lu of process %lu did not answer within %g s (window %s); the "
               "texts of its windows are unreadable\n",
               command_.c_str(), static_cast<unsigned long>(tid), static_cast<unsigned long>(pid),
               sendSeconds_, HandleText(hwnd).c_str());
}

bool Context::Unanswered(PID pid, TID tid) const {
  return unanswered_.count({pid, tid}) != 0;
}

void Context::ForgetUnanswered() {
  unanswered_.clear();
}

void Context::WaitInputIdle() {
  ULONG ms = ULONG(answerSeconds_ * 1000);
  APIRET rc = EmuWaitInputIdle(ms);
  // Checked before rc, so that a desktop that ended meanwhile is reported as such and not as a
  // program that is slow to read.
  CheckDesktop();
  if (rc != NO_ERROR) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", answerSeconds_);
    throw Failure(kNotFound, std::string("the input was not taken within ") + seconds +
                                 " s: a program of the desktop does not read its messages");
  }
}

void Context::CheckDesktop() const {
  if (joined_ && EmuQueryDesktopEnded()) throw Failure(kNoDesktop, "the desktop has ended");
}

std::string HandleText(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hwnd));
  return text;
}

}  // namespace pmctl
