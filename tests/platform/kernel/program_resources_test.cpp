// A program finds its own resources however it was started: the sample application builds its
// main window with its menu (a resource of its own, module handle 0) when started from a shell
// by bare name or relative path, and by DosExecPgm by OS/2 path or bare name along PATH.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/desktop_fixture.h"
#include "support/output_child.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::DesktopTest;
using test::OutputChild;
using test::WaitUntil;

constexpr const char* kTitle = "Sample Application";

// The sample application's main frame, once the process `pid` has made it and shown it (which
// it does when the frame is complete, with every frame control).
HWND MainFrameOf(PID pid) {
  HWND found = NULLHANDLE;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  while (HWND hwnd = WinGetNextWindow(e)) {
    PID owner = 0;
    TID tid = 0;
    char title[64] = {};
    if (!WinQueryWindowProcess(hwnd, &owner, &tid) || owner != pid) continue;
    WinQueryWindowText(hwnd, sizeof title, title);

    if (std::strcmp(title, kTitle) == 0 && WinIsWindowVisible(hwnd)) found = hwnd;
  }
  WinEndEnumWindows(e);
  return found;
}

class ProgramResourcesTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hab_ = WinInitialize(0);
    program_ = BinPath("sampleapp");
    bin_ = program_.substr(0, program_.rfind('/'));
    char os2[CCHMAXPATH] = {};
    ASSERT_EQ(EmuOs2Path(program_.c_str(), os2, sizeof os2), APIRET(NO_ERROR));
    os2Program_ = os2;
  }
  void TearDown() override {
    WinTerminate(hab_);
    DesktopTest::TearDown();
  }

  // True when the process shows its main frame with the menu; false when it gave up first.
  bool HasItsMenu(PID pid, const std::function<bool()>& ended) {
    HWND frame = NULLHANDLE;
    WaitUntil([&] { return (frame = MainFrameOf(pid)) != NULLHANDLE || ended(); },
              std::chrono::seconds(10));
    return frame && WinWindowFromID(frame, FID_MENU) != NULLHANDLE;
  }

  HAB hab_ = NULLHANDLE;
  std::string program_, bin_, os2Program_;
};

TEST_F(ProgramResourcesTest, FromAShellByBareNameOrRelativePath) {
  struct Case {
    const char* how;
    std::string command;
  } cases[] = {
      {"bare name from PATH", "cd / && exec sampleapp"},
      {"relative path", "cd '" + bin_ + "' && exec ./sampleapp"},
  };
  for (const Case& c : cases) {
    OutputChild app("/bin/sh", {"-c", c.command},
                    {{"PATH", bin_ + ":/usr/bin:/bin"}, {"PM_DESKTOP", DesktopName()}});
    ASSERT_TRUE(app.Started());
    EXPECT_TRUE(HasItsMenu(PID(app.Pid()), [&] { return !app.Running(); }))
        << c.how << ": " << app.Output();
  }
}

TEST_F(ProgramResourcesTest, ThroughDosExecPgmByOs2PathOrBareName) {
  setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path("/");
  for (const std::string& name :
       {os2Program_, std::string("sampleapp"), std::string("SAMPLEAPP.EXE")}) {
    std::string block = name + '\0' + '\0';
    RESULTCODES started{};
    ASSERT_EQ(
        DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, block.c_str(), nullptr, &started, name.c_str()),
        APIRET(NO_ERROR))
        << name;
    PID pid = started.codeTerminate;
    auto ended = [&] {
      RESULTCODES result{};
      PID which = 0;
      return DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &which, pid) == NO_ERROR;
    };
    EXPECT_TRUE(HasItsMenu(pid, ended)) << name;
    DosKillProcess(DKP_PROCESS, pid);
  }
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace pm
