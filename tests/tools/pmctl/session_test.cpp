// The end-to-end session: a shell script that uses pmdesktop and pmctl alone to set a
// breakpoint in the debugger through its windows (breakpoint_session.sh says how). It runs with
// the stand-in debugger and probe of the test child program, and with the real debugger and
// sample application once they are built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/pmctl/pmctl_run.h"

namespace pm::test {
namespace {

// Runs the script with the environment given, as "NAME=value ..." words, and says how it went.
std::string RunSession(const std::string& environment, int* code) {
  std::filesystem::path work =
      std::filesystem::path(::testing::TempDir()) / ("pmctl_session_" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::string bin = pmctl::BinPath(".");
  std::string command = "env " + environment + " bash '" PMCTL_SESSION_SCRIPT "' '" + bin + "' '" +
                        work.string() + "' 2>&1";
  std::string output;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) output.append(buffer, n);
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    *code = -1;
  }
  std::filesystem::remove_all(work);
  return output;
}

TEST(PmctlSession, SetsABreakpointInTheStandInDebuggerThroughItsWindows) {
  std::string child = pmctl::BinPath("pm_test_child");
  int code = -1;
  std::string output = RunSession("'APPLICATION=" + child + " pmctl_probe' 'DEBUGGER=" + child +
                                      " pmctl_debugger' FRAME_CLASS=StandInFrame "
                                      "ENTRY_CLASS=StandInEntry",
                                  &code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("session: breakpoint 1A2B3C4D set"), std::string::npos) << output;
}

TEST(PmctlSession, SetsABreakpointInTheDebuggerThroughItsWindows) {
  if (!std::filesystem::exists(pmctl::BinPath("ipmd.exe")) ||
      !std::filesystem::exists(pmctl::BinPath("sampleapp")))
    GTEST_SKIP() << "ipmd.exe and sampleapp are not built yet";
  int code = -1;
  std::string output = RunSession("", &code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("session: breakpoint 1A2B3C4D set"), std::string::npos) << output;
}

}  // namespace
}  // namespace pm::test
