// pmctl's command line: help for the tool and for each command, bad command lines (exit code 2,
// judged before any desktop is joined) and no desktop to join (exit code 3).
#include <gtest/gtest.h>

#include "tools/pmctl/pmctl_run.h"

namespace pm::test::pmctl {
namespace {

// Every case that uses this runs without a desktop named in the environment, so a desktop in the
// developer's own shell cannot change the exit code.
const EnvChanges kNoDesktop{{"PM_DESKTOP", std::nullopt}};

// The help test walks this list, so a new command is covered only once its name is added here.
const char* const kCommandNames[] = {"windows", "find",      "wait-window", "move",
                                     "click",   "key",       "type",        "snapshot",
                                     "beeps",   "clipboard", "send",        "post"};

// Each argument is followed by a space, the last one too, which keeps the error text streamed
// after it in a failure message apart.
std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) out += a + " ";
  return out;
}

TEST(PmctlCommandLine, ExplainsItselfAndEachCommand) {
  PmctlResult overview = RunPmctl({"--help"}, kNoDesktop);
  EXPECT_EQ(overview.code, 0);
  EXPECT_EQ(overview.err, "");
  for (const char* name : kCommandNames) {
    // The line break and indent before the name and the space after it match an entry of the
    // command list, not a mention of "move" or "find" inside another command's description.
    EXPECT_NE(overview.out.find(std::string("\n  ") + name + " "), std::string::npos)
        << name << " is not listed";
    PmctlResult help = RunPmctl({name, "--help"}, kNoDesktop);
    EXPECT_EQ(help.code, 0) << name;
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix without scanning the rest.
    EXPECT_EQ(help.out.rfind(std::string("usage: pmctl ") + name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos) << name;
    EXPECT_EQ(RunPmctl({"help", name}, kNoDesktop).out, help.out) << name;
  }
  EXPECT_EQ(RunPmctl({"type", "--", "--help"}, kNoDesktop).code, 3)
      << "after -- it is text to type, which needs a desktop";
}

// With no desktop to join, a bad line that slipped past the argument check would end with 3
// instead of 2, so the code also shows that the arguments are judged first.
TEST(PmctlCommandLine, RefusesBadCommandLinesWithTwo) {
  // The cases go just past what an argument may be: 70000 does not fit the 16 bits of a window id
  // or of half a parameter, a UTF-8 letter and a bell are not text that can be typed, and some
  // options lack their value or are joined with one they exclude.
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate"},
      {"--desktop"},
      {"--bogus", "windows"},
      {"--answer-timeout", "0", "windows"},
      {"--answer-timeout", "soon", "windows"},
      {"windows", "--depth", "-1"},
      {"windows", "--root", "0x80000001", "--object"},
      {"windows", "--root", "window"},
      {"windows", "extra"},
      {"windows", "--frobnicate"},
      {"find"},
      {"find", "--ignore-case", "--id", "1"},
      {"find", "--id", "70000"},
      {"wait-window", "--title", "x", "--timeout", "soon"},
      {"wait-window", "--title", "x", "--timeout", "-1"},
      {"wait-window", "--title"},
      {"move", "1"},
      {"move", "a", "b"},
      {"move", "1", "2", "3"},
      {"click"},
      {"click", "sideways", "1", "2"},
      {"click", "--window", "0x80000001", "5", "5"},
      {"click", "--at", "1", "2", "5", "5"},
      {"click", "--window", "0x80000001", "--at", "1"},
      {"click", "--window", "0x80000001", "--title", "x"},
      {"key"},
      {"key", "Ctrl+"},
      {"key", "NoSuchKey"},
      {"key", "Ctrl+Hyper"},
      {"type"},
      {"type", "caf\xc3\xa9"},
      {"type", "bell\a"},
      {"send", "0x80000001"},
      {"send", "0x80000001", "WM_NOPE"},
      {"send", "0", "WM_NULL"},
      {"send", "0x80000001", "WM_USER+x"},
      {"post", "zero", "WM_CLOSE"},
      {"post", "0x80000001", "WM_COMMAND", "s:1"},
      {"post", "0x80000001", "WM_COMMAND", "s:1,70000"},
      {"post", "0x80000001", "WM_COMMAND", "1", "2", "3"},
      {"beeps", "--after", "x"},
      {"beeps", "--wait"},
      {"clipboard", "--set"},
      {"clipboard", "extra"},
      {"snapshot"},
      {"snapshot", "a.png", "--window", "none"},
  };
  for (const auto& args : cases) {
    PmctlResult r = RunPmctl(args, kNoDesktop);
    EXPECT_EQ(r.code, 2) << Joined(args) << r.err;
    EXPECT_EQ(r.out, "") << Joined(args);
    EXPECT_EQ(r.err.rfind("pmctl: ", 0), 0u) << Joined(args) << r.err;
    EXPECT_NE(r.err.find("usage: pmctl"), std::string::npos) << Joined(args) << r.err;
  }
}

// These command lines are well formed, so only the desktop can fail: none is named, the option or
// the environment names one that does not run, or the name holds a slash and is refused as a name.
TEST(PmctlCommandLine, AnswersThreeWithoutADesktop) {
  struct Case {
    std::vector<std::string> args;
    EnvChanges env;
    std::string why;
  } cases[] = {
      {{"windows"}, kNoDesktop, "set PM_DESKTOP"},
      {{"--desktop", "no-such-desktop", "beeps"}, kNoDesktop, "no desktop 'no-such-desktop'"},
      {{"clipboard"}, {{"PM_DESKTOP", "no-such-desktop"}}, "no desktop 'no-such-desktop'"},
      {{"--desktop", "bad/name", "windows"}, kNoDesktop, "no valid desktop name"},
  };
  for (const Case& c : cases) {
    PmctlResult r = RunPmctl(c.args, c.env);
    EXPECT_EQ(r.code, 3) << Joined(c.args) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace pm::test::pmctl
