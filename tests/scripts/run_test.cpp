// scripts/run, the README's command, against this build folder: it builds the programs and not
// the tests, shows the program headless as a snapshot and then closes it, keeps it running with
// --stay (with the programs on PATH), shows it on a usable X11 display, passes on the frontend's
// error for an unusable one, and prints the program's exit code when it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/captured_process.h"
#include "xvfb.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kScript = std::string(PM_SOURCE_DIR) + "/scripts/run";
const std::string kBuild = PM_BUILD_DIR;
constexpr seconds kRunTimeout{120};  // setup and an up-to-date build included

// The program scripts/run starts: the debugging program once it is built.
std::string Program() {
  return fs::exists(kBuild + "/bin/zoravent") ? "zoravent" : "sampleapp";
}

// The desktop the script names on its way.
std::string DesktopOf(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("PM_DESKTOP=([A-Za-z0-9_.-]+)")) ? m[1].str() : "";
}

// pmctl against that desktop; what it printed.
std::string Pmctl(const std::string& desktop, const std::vector<std::string>& args) {
  CapturedProcess pmctl(kBuild + "/bin/pmctl", args, {{"PM_DESKTOP", desktop}});
  pmctl.Finish(seconds(30));  // it may see the desktop end under it
  return pmctl.Out();
}

std::string Ended(int code) {
  return "run: " + Program() + " ended with exit code " + std::to_string(code) + "\n";
}

// The handle of the first top-level window of that title, once it shows.
std::string Frame(const std::string& desktop, const std::string& title) {
  std::string out =
      Pmctl(desktop, {"wait-window", "--title", title, "--visible", "--timeout", "30"});
  return out.substr(0, out.find('\n'));
}

// Closes the program as its user would: the debugging program's About dialog and then its main
// dialog (with the sample application beside it, which may have taken the activation), the
// sample application's main window with Alt+F4.
void CloseProgram(const std::string& desktop) {
  if (Program() == "zoravent") {
    Pmctl(desktop, {"post", Frame(desktop, "About Zoravent"), "WM_CLOSE"});
    Pmctl(desktop, {"post", Frame(desktop, "Quenmarks' Zoravent"), "WM_CLOSE"});
  } else {
    Pmctl(desktop, {"key", "Alt+F4"});
  }
}

TEST(RunScript, BuildsOnlyTheProgramsShowsThemHeadlessAndPrintsTheExitCode) {
  // cmake as the script calls it, noted on the way to the real one.
  fs::path shim = fs::path(::testing::TempDir()) / ("run-shim-" + std::to_string(getpid()));
  fs::create_directories(shim);
  fs::path log = shim / "cmake.log";
  {
    std::ofstream cmake(shim / "cmake");
    cmake << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << log.string() << "'\nexec '" PM_CMAKE
          << "' \"$@\"\n";
  }
  fs::permissions(shim / "cmake", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  fs::path snapshot = fs::path(kBuild) / "snapshots" / (Program() + ".png");
  fs::remove(snapshot);

  CapturedProcess run("bash", {kScript, "--build-dir", kBuild},
                      {{"PM_DISPLAY", "none"},
                       {"DISPLAY", std::nullopt},
                       {"PATH", shim.string() + ":" + (path ? path : "")}});
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.Finish(kRunTimeout), 0) << run.Out() << run.Err();
  EXPECT_NE(run.Out().find("run: snapshot of the desktop: " + snapshot.string()), std::string::npos)
      << run.Out();
  std::ifstream png(snapshot, std::ios::binary);
  char magic[8] = {};
  png.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic, 8), "\x89PNG\r\n\x1a\n") << snapshot;
  EXPECT_TRUE(run.Out().ends_with(Ended(0))) << run.Out();
  if (Program() == "zoravent") {
    // The tour's snapshot, of the Information dialog filled for a window of the sample
    // application.
    fs::path tour = fs::path(kBuild) / "snapshots" / "zoravent-tour.png";
    EXPECT_NE(run.Out().find(tour.string()), std::string::npos) << run.Out();
    EXPECT_TRUE(fs::exists(tour));
  }

  std::ifstream calls(log);
  std::string call, build;
  while (std::getline(calls, call))
    if (call.starts_with("--build")) build = call;
  EXPECT_EQ(build, "--build " + kBuild + " --target programs");
  fs::remove_all(shim);

  // What that target builds: every program and tool, no test and no benchmark.
  if (!*PM_NINJA) GTEST_SKIP() << "the build does not use Ninja";
  CapturedProcess ninja(PM_NINJA, {"-C", kBuild, "-t", "commands", "programs"});
  ASSERT_EQ(ninja.Finish(seconds(60)), 0) << ninja.Err();
  const std::string& commands = ninja.Out();
  for (const char* built : {"bin/pmdesktop", "bin/pmctl", "bin/pmsnapshot", "bin/ipmd.exe",
                            "bin/sampleapp", "bin/SAMPLE.HLP", "bin/libpm.so"})
    EXPECT_NE(commands.find(built), std::string::npos) << built;
  for (const char* unwanted : {"/tests/", "/bench/", "gtest"})
    EXPECT_EQ(commands.find(unwanted), std::string::npos) << unwanted;
}

TEST(RunScript, WithStayPrintsTheExitCodeOfTheProgramWhenItEnds) {
  struct Case {
    const char* how;
    bool close;  // closed as its user would, else killed
    int code;
  } cases[] = {
      {"closed", true, 0},
      {"killed", false, 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CapturedProcess run("bash", {kScript, "--stay", "--build-dir", kBuild},
                        {{"PM_DISPLAY", "none"}, {"DISPLAY", std::nullopt}});
    ASSERT_TRUE(run.WaitForOutput("run: snapshot of the desktop", kRunTimeout))
        << run.Out() << run.Err();
    std::string desktop = DesktopOf(run.Out());
    ASSERT_FALSE(desktop.empty()) << run.Out();
    EXPECT_EQ(run.Out().find("ended with exit code"), std::string::npos) << "--stay did not stay";
    if (c.close) {
      CloseProgram(desktop);
    } else {
      // The process of the program's first frame.
      std::string first =
          Frame(desktop, Program() == "zoravent" ? "About Zoravent" : "Sample Application");
      std::istringstream windows(Pmctl(desktop, {"windows", "--depth", "1"}));
      int pid = 0;
      for (std::string line; pid == 0 && std::getline(windows, line);) {
        std::istringstream fields(line);
        std::string handle, skip;
        fields >> handle;
        for (int i = 0; i < 7; ++i) fields >> skip;
        if (handle == first) fields >> pid;
      }
      ASSERT_GT(pid, 0);
      // The program finds the other programs, the debugger among them, by their bare names.
      std::ifstream environ("/proc/" + std::to_string(pid) + "/environ");
      std::string entry, path;
      while (std::getline(environ, entry, '\0'))
        if (entry.starts_with("PATH=")) path = entry.substr(5);
      EXPECT_TRUE(path.starts_with(kBuild + "/bin:")) << path;
      ASSERT_EQ(kill(pid, SIGKILL), 0);
    }
    EXPECT_EQ(run.Finish(seconds(30)), c.code) << run.Out() << run.Err();
    EXPECT_TRUE(run.Out().ends_with(Ended(c.code))) << run.Out();
  }
}

TEST(RunScript, PassesOnTheFrontendsErrorForAnUnusableDisplay) {
  CapturedProcess run("bash", {kScript, "--build-dir", kBuild},
                      {{"PM_DISPLAY", std::nullopt}, {"DISPLAY", ":98765"}});
  EXPECT_EQ(run.Finish(kRunTimeout), 1) << run.Out() << run.Err();
  EXPECT_NE(run.Err().find("cannot show on X11: cannot open display :98765"), std::string::npos)
      << run.Err();
  EXPECT_NE(run.Err().find("run: DISPLAY=:98765 cannot be used"), std::string::npos) << run.Err();
  EXPECT_EQ(run.Out().find("ended with exit code"), std::string::npos) << run.Out();
}

TEST(RunScript, ShowsTheDesktopOnAUsableDisplayUntilTheProgramEnds) {
  if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  Xvfb xvfb(1024, 768);
  ASSERT_TRUE(xvfb.Running()) << xvfb.Error();
  CapturedProcess run("bash", {kScript, "--build-dir", kBuild},
                      {{"PM_DISPLAY", std::nullopt}, {"DISPLAY", xvfb.Name()}});
  ASSERT_TRUE(run.WaitForOutput("run: snapshot of the desktop", kRunTimeout))
      << run.Out() << run.Err();
  EXPECT_NE(run.Out().find("(x11)"), std::string::npos) << run.Out();
  EXPECT_EQ(run.Err().find("cannot show"), std::string::npos) << run.Err();
  // It runs on until the program is closed.
  EXPECT_EQ(run.Finish(seconds(1)), -1);
  CloseProgram(DesktopOf(run.Out()));
  EXPECT_EQ(run.Finish(seconds(30)), 0) << run.Out() << run.Err();
  EXPECT_TRUE(run.Out().ends_with(Ended(0))) << run.Out();
}

}  // namespace
}  // namespace pm::test
