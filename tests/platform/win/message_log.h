// Recording the messages windows receive, and comparing them with tables of the expected
// sequence: the window procedure of the class "Recorder" notes every message with its parameters
// (and, for messages that point to a record, what the record says) before it reacts.
#pragma once

#include <gtest/gtest.h>
#include <pm/pm.h>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pm::test {

struct Message {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  // What a record parameter held at the time, e.g. "x=10 y=20 cx=100 cy=50" for WM_CREATE.
  std::string detail;
};

// One row of an expected sequence; parameters and detail are compared only when given.
struct Expect {
  HWND hwnd;
  ULONG msg;
  std::optional<ULONG_PTR> mp1 = std::nullopt;
  std::optional<ULONG_PTR> mp2 = std::nullopt;
  std::optional<std::string> detail = std::nullopt;
};

std::string MessageName(ULONG msg);

class MessageLog {
 public:
  void Add(Message m);
  void Clear();
  std::vector<Message> All() const;
  // The messages whose number is in `msgs`, in order.
  std::vector<Message> Only(std::initializer_list<ULONG> msgs) const;
  std::vector<Message> Of(HWND hwnd) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

// The log of this process, shared by every recorder window.
MessageLog& Log();

// What a recorder window does with a message after noting it: a value to return, or nullopt
// for WinDefWindowProc. Set by a test, reset by the fixture.
using Reaction = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;
void SetReaction(Reaction reaction);

// The procedure of the recorder classes.
MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Compares a recorded sequence with the expected one, row by row, and prints both in full when
// they differ.
::testing::AssertionResult SequenceIs(const std::vector<Message>& actual,
                                      const std::vector<Expect>& expected);

}  // namespace pm::test
