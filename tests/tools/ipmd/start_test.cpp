// ipmd.exe's command line as a process: the application it is given starts with its arguments,
// however the debugging program or a shell names it; --help and bad command lines end at once
// with what they have to say; an application that cannot start is reported in a message box.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "support/captured_process.h"
#include "support/wait.h"
#include "tools/ipmd/ipmd_fixture.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

using IpmdStart = IpmdTest;

std::string Os2(const fs::path& host) {
  char os2[CCHMAXPATH] = {};
  EXPECT_EQ(EmuOs2Path(host.c_str(), os2, sizeof os2), NO_ERROR) << host;
  return os2;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> LinesOf(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(IpmdStart, StartsTheApplicationWithItsArgumentsHoweverItIsNamed) {
  // The application is the test child under a name in mixed case, in a folder in mixed case:
  // a debugging program may hand the name over in lower case.
  fs::path work = fs::path(::testing::TempDir()) / ("IpmdStart-" + std::to_string(getpid()));
  fs::create_directories(work / "Apps");
  fs::path child = work / "Apps" / "PmChild";
  fs::create_symlink(BinPath("pm_test_child"), child);
  fs::path report = work / "report.txt";
  std::string tail = " report_args " + report.string() + " one \"two words\" /i";
  const std::vector<std::string> reported = {"[one]", "[two words]", "[/i]"};
  struct Case {
    const char* what;
    std::string arguments;  // of ipmd.exe's argument block
  } cases[] = {
      {"the debugging program's block", "/i " + Lower(Os2(child)) + tail},
      {"without debugger arguments", " " + Lower(Os2(child)) + tail},
      {"the OS/2 name as it is", "/I " + Os2(child) + tail},
      {"a host path", "-i " + child.string() + tail},
      {"a bare name along PATH", "pm_test_child" + tail},
      {"after --", "/i -- " + child.string() + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.arguments);
    fs::remove(report);
    PID ipmd = StartIpmd(c.arguments);
    ASSERT_NE(ipmd, 0u);
    EXPECT_TRUE(WaitUntil([&] { return LinesOf(report).size() >= reported.size(); }));
    EXPECT_EQ(LinesOf(report), reported);
    HWND frame = WaitForIpmdFrame(ipmd);
    EXPECT_TRUE(Text(frame).starts_with("IPMD")) << Text(frame);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, ipmd), NO_ERROR);
  }
  fs::remove_all(work);
}

TEST_F(IpmdStart, SaysWhenTheApplicationCannotStart) {
  PID ipmd = StartIpmd("/i c:\\no\\such\\folder\\myapp.exe");
  ASSERT_NE(ipmd, 0u);
  HWND frame = WaitForIpmdFrame(ipmd);
  ASSERT_TRUE(frame);
  HWND box = NULLHANDLE;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND hwnd : WindowsOf(ipmd))
      if (Text(hwnd) == "Application not started" && WinQueryWindow(hwnd, QW_OWNER) == frame)
        box = hwnd;
    return box != NULLHANDLE;
  }));
  bool told = false;
  for (HWND hwnd : WindowsOf(ipmd))
    told = told || Text(hwnd).starts_with("c:\\no\\such\\folder\\myapp.exe cannot be started");
  EXPECT_TRUE(told);
}

TEST_F(IpmdStart, HelpAndBadCommandLinesEndAtOnceWithoutADesktop) {
  std::string ipmd = BinPath("ipmd.exe");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* out;  // the beginning of standard output
    const char* err;  // a part of standard error
  } cases[] = {
      {{"--help"}, 0, "usage: ipmd.exe [/i]", ""},
      {{"/?"}, 0, "usage: ipmd.exe [/i]", ""},
      {{"-H", "myapp"}, 0, "usage: ipmd.exe [/i]", ""},
      {{"/x", "myapp"}, 2, "", "ipmd: unknown option /x\nusage: ipmd.exe"},
      {{"/i", ""}, 2, "", "ipmd: the application's name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Run from a shell, without a desktop to join.
    CapturedProcess run(ipmd, c.args, {{"PM_DESKTOP", std::nullopt}});
    EXPECT_EQ(run.Finish(std::chrono::seconds(10)), c.code) << run.Err();
    EXPECT_TRUE(run.Out().starts_with(c.out)) << run.Out();
    if (*c.err)
      EXPECT_NE(run.Err().find(c.err), std::string::npos) << run.Err();
    else
      EXPECT_EQ(run.Err(), "");
  }
}

}  // namespace
}  // namespace pm::test
