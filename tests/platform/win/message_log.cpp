/*
 * Records every message that reaches a recorder window and checks recordings against tables of
 * expected rows. RecorderProc first stores the message in one log for the process, then asks the
 * current reaction for an answer, and falls back on WinDefWindowProc if it gets none. A test
 * usually clears the log, acts, and passes a copy of the log, often filtered, to SequenceIs. The
 * log and the reaction each have their own mutex, held only while they are copied or changed and
 * never while a message is being handled.
 */
#include "platform/win/message_log.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace pm::test {
namespace {

std::mutex gReactionMutex;
Reaction gReaction;

// The buffer has ample room for "0x", sixteen digits and the terminator; 255 gives "0xff".
std::string Hex(ULONG_PTR v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(v));
  return buf;
}

std::string Rect(const SWP& s) {
  return std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.cx) + "," +
         std::to_string(s.cy);
}

// Turns the record behind a pointer parameter into text while the message is being handled. The
// log keeps only the raw pointer, and the record may be gone or changed when a test looks at it.
std::string DetailOf(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
      if (!cs) return "no CREATESTRUCT";
      // A null text is spelled out, because appending a null char pointer to a std::string is
      // undefined.
      return "x=" + std::to_string(cs->x) + " y=" + std::to_string(cs->y) +
             " cx=" + std::to_string(cs->cx) + " cy=" + std::to_string(cs->cy) +
             " id=" + std::to_string(cs->id) + " text=" + (cs->pszText ? cs->pszText : "(null)");
    }
    case WM_ADJUSTWINDOWPOS: {
      auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      return "fl=" + Hex(swp->fl) + " " + Rect(*swp);
    }
    case WM_WINDOWPOSCHANGED: {
      auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      // mp1 points to two records: the first holds the new position, the second the one before the
      // change.
      return "fl=" + Hex(swp[0].fl) + " " + Rect(swp[0]) + " from " + Rect(swp[1]);
    }
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      std::string d = "fs=" + Hex(wp->fsStatus);
      // The text pointer means something only if WPM_TEXT is set, so the flag is tested before the
      // pointer is used.
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText) d += " text=" + std::string(wp->pszText);
      return d;
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      return "fs=" + Hex(wp->fsStatus);
    }
    default: (void)mp2; return "";
  }
}

}  // namespace

std::string MessageName(ULONG msg) {
  static const std::map<ULONG, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SHOW, "WM_SHOW"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ADJUSTWINDOWPOS, "WM_ADJUSTWINDOWPOS"},
      {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
      {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_SETSELECTION, "WM_SETSELECTION"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_PAINT, "WM_PAINT"},
      {WM_TIMER, "WM_TIMER"},
      {WM_SEM1, "WM_SEM1"},
      {WM_SEM2, "WM_SEM2"},
      {WM_SEM3, "WM_SEM3"},
      {WM_SEM4, "WM_SEM4"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_PRESPARAMCHANGED, "WM_PRESPARAMCHANGED"},
      {WM_FOCUSCHANGE, "WM_FOCUSCHANGE"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
  };
  auto it = names.find(msg);
  if (it != names.end()) return it->second;
  // Application messages are shown relative to WM_USER, so WM_USER + 77 gives "WM_USER+77". Other
  // numbers that are not in the table come out in hex.
  if (msg >= WM_USER) return "WM_USER+" + std::to_string(msg - WM_USER);
  return Hex(msg);
}

void MessageLog::Add(Message m) {
  std::lock_guard guard(mutex_);
  messages_.push_back(std::move(m));
}

void MessageLog::Clear() {
  std::lock_guard guard(mutex_);
  messages_.clear();
}

// Returns a copy made under the lock, so a caller can walk through it while windows go on
// recording.
std::vector<Message> MessageLog::All() const {
  std::lock_guard guard(mutex_);
  return messages_;
}

// Locks only through All(); taking mutex_ here as well would deadlock, since std::mutex is not
// recursive. A number listed twice in msgs would return its messages twice.
std::vector<Message> MessageLog::Only(std::initializer_list<ULONG> msgs) const {
  std::vector<Message> out;
  for (const Message& m : All())
    for (ULONG wanted : msgs)
      if (m.msg == wanted) out.push_back(m);
  return out;
}

std::vector<Message> MessageLog::Of(HWND hwnd) const {
  std::vector<Message> out;
  for (const Message& m : All())
    if (m.hwnd == hwnd) out.push_back(m);
  return out;
}

MessageLog& Log() {
  static MessageLog log;
  return log;
}

void SetReaction(Reaction reaction) {
  std::lock_guard guard(gReactionMutex);
  gReaction = std::move(reaction);
}

// Logs before reacting, so messages sent while this one is handled come after it in the log. The
// owner chain of a WM_CHAR therefore reads from the focus window upwards.
MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log().Add(Message{hwnd, msg, mp1, mp2, DetailOf(msg, mp1, mp2)});
  // The reaction is copied under the lock and called without it. It may send messages that enter
  // RecorderProc again on the same thread, which would deadlock on a mutex still held.
  Reaction reaction;
  {
    std::lock_guard guard(gReactionMutex);
    reaction = gReaction;
  }
  // Calling an empty std::function would throw, so it is tested first. A reaction that returns
  // nullopt leaves the message to the default procedure.
  if (reaction)
    if (std::optional<MRESULT> result = reaction(hwnd, msg, mp1, mp2)) return *result;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

namespace {

std::string Describe(const Message& m) {
  std::string s = Hex(m.hwnd) + " " + MessageName(m.msg) + " mp1=" + Hex(ULONG_PTR(m.mp1)) +
                  " mp2=" + Hex(ULONG_PTR(m.mp2));
  if (!m.detail.empty()) s += " [" + m.detail + "]";
  return s;
}

std::string Describe(const Expect& e) {
  std::string s = Hex(e.hwnd) + " " + MessageName(e.msg);
  s += " mp1=" + (e.mp1 ? Hex(*e.mp1) : std::string("*"));
  s += " mp2=" + (e.mp2 ? Hex(*e.mp2) : std::string("*"));
  if (e.detail) s += " [" + *e.detail + "]";
  return s;
}

// The window and the message number must agree in every row; a field left unset in the expected
// row accepts any value.
bool Matches(const Message& m, const Expect& e) {
  return m.hwnd == e.hwnd && m.msg == e.msg && (!e.mp1 || ULONG_PTR(m.mp1) == *e.mp1) &&
         (!e.mp2 || ULONG_PTR(m.mp2) == *e.mp2) && (!e.detail || m.detail == *e.detail);
}

}  // namespace

::testing::AssertionResult SequenceIs(const std::vector<Message>& actual,
                                      const std::vector<Expect>& expected) {
  // The sizes are compared first, so the loop indexes both vectors only when they are equally
  // long.
  bool same = actual.size() == expected.size();
  for (size_t i = 0; same && i < actual.size(); ++i) same = Matches(actual[i], expected[i]);
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "the messages differ from the expected sequence\n  expected:\n";
  for (const Expect& e : expected) out << "    " << Describe(e) << "\n";
  out << "  actual:\n";
  // Rows are compared by position and marked with "!" if they differ or have no expected
  // counterpart. One missing message therefore usually marks the rows after it too, and the first
  // mark is the one to look at.
  for (size_t i = 0; i < actual.size(); ++i)
    out << (i < expected.size() && Matches(actual[i], expected[i]) ? "    " : "  ! ")
        << Describe(actual[i]) << "\n";
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace pm::test
