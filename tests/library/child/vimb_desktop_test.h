// The desktop fixture of the library's tests, able to start the library's own test child
// program (vimb_test_child) in the test's desktop.
#pragma once

#include <sys/types.h>

#include <pm/pm.h>

#include <string>
#include <vector>

#include "support/desktop_fixture.h"

namespace vimb::test {

// How a child's start differs from the test's own: its environment entries ("NAME=value" sets
// a variable, a bare "NAME" removes it), its current folder and the host file that receives its
// standard output (empty: the test's).
struct ChildStart {
  std::vector<std::string> environment;
  std::string folder;
  std::string output;
};

class VimbDesktopTest : public pm::test::DesktopTest {
 public:
  // Path of a program or module built by this tree.
  using pm::test::DesktopTest::BinPath;

 protected:
  void TearDown() override;

  // Starts vimb_test_child with the given command and arguments; its pid, or -1.
  pid_t SpawnVimbChild(const std::vector<std::string>& args, const ChildStart& start = {}) {
    return SpawnVimbProgram("vimb_test_child", args, start);
  }
  // Starts a program of the bin folder in this desktop; its pid, or -1.
  pid_t SpawnVimbProgram(const std::string& name, const std::vector<std::string>& args,
                         const ChildStart& start = {});
  // Waits for a child to end: its exit code, or -1 when it did not end in time or was killed.
  int WaitVimbChild(pid_t pid, int timeoutMs = 30000);
  // The same for a child that must not report a failure: kReported as soon as it shows a report
  // box (the child is left to the fixture's end).
  static constexpr int kReported = -2;
  int WaitVimbChildWithoutReport(pid_t pid, int timeoutMs = 30000);

  // The box of a failure report ("Utility .dll Error") that process pid shows, once it has
  // come (one other than `answered`, a box already answered that may still be on its way out);
  // 0 when none came in time.
  static HWND WaitForReportBox(pid_t pid, HWND answered = NULLHANDLE);
  // Whether process pid shows a report box now.
  static bool ShowsReportBox(pid_t pid);
  // The text of a message box.
  static std::string BoxText(HWND box);
  // Answers a message box with a click on its button (MBID_YES, MBID_NO, ...).
  static void ClickBoxButton(HWND box, ULONG button);
  // The beeps of process pid with a sequence number above afterSeq.
  static std::vector<EMUBEEP> BeepsOf(pid_t pid, ULONG afterSeq = 0);

  // An empty folder of this test's own (host path), removed with everything in it at the end.
  const std::string& ScratchFolder();
  // A start with TMP naming the scratch folder, where the output log then is.
  ChildStart WithTmpInScratch();
  std::string OutputLogPath() { return ScratchFolder() + "/VIMB.out"; }
  // A trace text with every time stamp ("Time 1234", "SysTime 1234") written as "Time T".
  static std::string MaskTimes(const std::string& text);
  // The time stamps of a trace text, in order.
  static std::vector<long> TimesIn(const std::string& text);

  // The OS/2 path of a host path.
  static std::string Os2Path(const std::string& host);
  // The whole content of a host file; empty when there is none.
  static std::string FileText(const std::string& path);
  // The names of the entries of a host folder, sorted.
  static std::vector<std::string> FolderEntries(const std::string& folder);

 private:
  std::vector<pid_t> vimbChildren_;
  std::string scratch_;
};

}  // namespace vimb::test
