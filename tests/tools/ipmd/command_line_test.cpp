// ipmd.exe's command line on its own: what it takes for options, the application and the
// application's arguments, and the argument string that the platform splits back into the same
// words.
#include "command_line.h"

#include <gtest/gtest.h>

#include "kernel/exec_args.h"

namespace ipmd {
namespace {

using Words = std::vector<std::string>;

TEST(IpmdCommandLine, TakesOptionsThenTheApplicationThenItsArguments) {
  struct Case {
    Words args;
    bool help;
    std::string application;
    Words arguments;
    std::string error;
  };
  const Case cases[] = {
      // As a debugging program hands it over: debugger arguments, the file name, its arguments.
      {{"/i", "c:\\apps\\myapp.exe", "one", "two"},
       false,
       "c:\\apps\\myapp.exe",
       {"one", "two"},
       ""},
      {{"c:\\apps\\myapp.exe"}, false, "c:\\apps\\myapp.exe", {}, ""},
      {{"/I", "-i", "D:MYAPP.EXE", "/i", "-x", "--help"},
       false,
       "D:MYAPP.EXE",
       {"/i", "-x", "--help"},
       ""},
      // Host paths begin with '/' too.
      {{"/i", "/opt/apps/myapp", "/tmp/file"}, false, "/opt/apps/myapp", {"/tmp/file"}, ""},
      {{"/myapp.exe"}, false, "/myapp.exe", {}, ""},
      {{"sampleapp"}, false, "sampleapp", {}, ""},
      {{"--", "/i", "x"}, false, "/i", {"x"}, ""},
      {{}, false, "", {}, ""},
      {{"/i"}, false, "", {}, ""},
      {{"--help"}, true, "", {}, ""},
      {{"/?"}, true, "", {}, ""},
      {{"-h", "myapp"}, true, "myapp", {}, ""},
      {{"/x", "myapp"}, false, "", {}, "unknown option /x"},
      {{"-verbose"}, false, "", {}, "unknown option -verbose"},
      {{"/i", ""}, false, "", {}, "the application's name is empty"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.application, c.application);
    EXPECT_EQ(line.arguments, c.arguments);
  }
}

TEST(IpmdCommandLine, ArgumentStringSplitsBackIntoTheSameWords) {
  const Words cases[] = {
      {},
      {"one", "two"},
      {"two words", "", "tab\there"},
      {"say \"hi\"", "\"", "a\\\"b"},
      {"c:\\a folder\\", "c:\\plain\\", "end\\\\"},
      {"-x", "/i", "--"},
  };
  for (const Words& words : cases) {
    std::string joined = ArgumentString(words);
    SCOPED_TRACE(joined);
    EXPECT_EQ(pm::SplitArguments(joined), words);
  }
}

}  // namespace
}  // namespace ipmd
