// The process as OS/2 describes it: its information blocks and environment, and how it ends,
// with its exit list run, observed from outside the child that ends.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::DesktopTest;

// Reads to the end of the stream instead of asking for a size first, because files under /proc
// report a size of zero. Binary mode and the iterators keep embedded zero bytes. A file that
// cannot be opened gives an empty string.
std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test hands the child the path in report_. The child writes what it observed there and the
// test reads it back, since an exit list runs too late for the child to check it itself.
class ProcessInfoTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The process id and the test name together keep test programs running at the same time from
    // sharing a report.
    report_ = std::filesystem::temp_directory_path() /
              ("pm-info-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A report left by an earlier process with the same id would otherwise be read as this
    // child's. Removing a file that does not exist is no error.
    std::filesystem::remove(report_);
  }
  void TearDown() override {
    DesktopTest::TearDown();
    std::filesystem::remove(report_);
  }

  // Gives an empty list while the file does not exist yet, so a test can poll it before the child
  // has written anything.
  std::vector<std::string> ReportLines() const {
    std::vector<std::string> lines;
    std::ifstream in(report_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The argument block is the program name, a zero, the arguments, then two zeros:
  // "pm_test_child\0exit_list <report path>\0\0". EXEC_SYNC returns only after the direct child
  // has ended, so its exit list has finished writing by then.
  RESULTCODES RunChild(const std::string& command) {
    std::string block =
        "pm_test_child" + std::string(1, '\0') + command + " " + report_.string() + '\0' + '\0';
    // No test expects 99, so a call that leaves the codes unfilled cannot pass for a child that
    // ended with result 0.
    RESULTCODES res{99, 99};
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, block.c_str(), nullptr, &res,
                         BinPath("pm_test_child").c_str()),
              uint32_t(NO_ERROR));
    return res;
  }

  std::filesystem::path report_;
};

TEST_F(ProcessInfoTest, TheBlocksDescribeThisProcessInOs2Form) {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), uint32_t(NO_ERROR));
  EXPECT_EQ(pib->pib_ulpid, ULONG(getpid()));
  EXPECT_EQ(pib->pib_ulppid, ULONG(getppid()));
  EXPECT_EQ(pib->pib_ultype, ULONG(PT_PM));
  EXPECT_NE(pib->pib_hmte, NULLHANDLE);
  EXPECT_EQ(pib->pib_flstatus, 0u);

  // The command-line area: argv[0], then the arguments joined with blanks, then two zeros.
  std::string cmdline = FileText("/proc/self/cmdline");
  // The conversion stops at the first zero and so takes argv[0] alone. With "prog\0a\0b\0", argv0
  // is "prog" and rest becomes "a\0b\0", then "a\0b", then "a b". With no arguments, substr starts
  // exactly at the end and gives an empty string.
  std::string argv0 = cmdline.c_str();
  std::string rest = cmdline.substr(argv0.size() + 1);
  // The last terminator has to go before the replacement, or it would turn into a trailing blank.
  if (!rest.empty() && rest.back() == '\0') rest.pop_back();
  std::replace(rest.begin(), rest.end(), '\0', ' ');
  EXPECT_STREQ(pib->pib_pchcmd, argv0.c_str());
  const char* arguments = pib->pib_pchcmd + argv0.size() + 1;
  EXPECT_EQ(std::string(arguments), rest);
  // The comparison above already proved the zero at rest.size(); this is the second one, which
  // closes the area.
  EXPECT_EQ(arguments[rest.size() + 1], '\0');

  // The environment area: NAME=value strings up to an empty one, the desktop among them.
  bool sawDesktop = false;
  size_t count = 0;
  // Each step skips one string and its zero, so the loop stops at the empty string that ends the
  // area.
  for (const char* e = pib->pib_pchenv; *e; e += std::strlen(e) + 1, ++count)
    sawDesktop |= std::string(e) == "PM_DESKTOP=" + DesktopName();
  EXPECT_TRUE(sawDesktop);
  EXPECT_GT(count, 0u);

  // These values hold for the first thread, so the test body has to run on it.
  EXPECT_EQ(tib->tib_ordinal, 1u);
  EXPECT_EQ(tib->tib_ptib2->tib2_ultid, 1u);
  EXPECT_EQ(tib->tib_ptib2->tib2_ulpri, 0x0200u);
  EXPECT_EQ(tib->tib_ptib2->tib2_usMCCount, 0u);
  EXPECT_EQ(tib->tib_ptib2->tib2_fMCForceFlag, 0u);
  int local = 0;
  // tib_pstack is the low end of the stack and tib_pstacklimit the high end; a local variable has
  // to lie between them, so swapped ends would fail here.
  EXPECT_LT(static_cast<void*>(&local), tib->tib_pstacklimit);
  EXPECT_GT(static_cast<void*>(&local), tib->tib_pstack);

  PTIB tibOnly = nullptr;
  PPIB pibOnly = nullptr;
  // Either pointer may be null when the caller wants only one block, and repeated calls return the
  // same blocks.
  EXPECT_EQ(DosGetInfoBlocks(&tibOnly, nullptr), uint32_t(NO_ERROR));
  EXPECT_EQ(DosGetInfoBlocks(nullptr, &pibOnly), uint32_t(NO_ERROR));
  EXPECT_EQ(tibOnly, tib);
  EXPECT_EQ(pibOnly, pib);
}

// The creator ends before the program it started has come far enough to ask the host for its
// parent (which would by then name whoever adopted it): the program still names its creator.
TEST_F(ProcessInfoTest, AChildKeepsItsCreatorAsParentAfterTheCreatorEnded) {
  RESULTCODES res = RunChild("orphan_reporter");
  ASSERT_EQ(res.codeResult, 0u);
  // RunChild waits for the creator only. The program it started outlives it and reports later,
  // hence the polling. The line starting with "desktop=" is taken as the end of the report, so the
  // lines checked below are already there.
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        std::vector<std::string> lines = ReportLines();
        return !lines.empty() && lines.back().starts_with("desktop=");
      },
      std::chrono::seconds(20)))
      << "the program never reported";
  std::vector<std::string> lines = ReportLines();
  ASSERT_TRUE(lines[0].starts_with("creator="));
  std::string creator = lines[0].substr(std::strlen("creator="));
  // If the first line is "creator=4711", some line has to be exactly "ppid=4711".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ppid=" + creator), lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(ProcessInfoTest, ScanEnvFindsExactNames) {
  PCSZ value = nullptr;
  ASSERT_EQ(DosScanEnv("PM_DESKTOP", &value), uint32_t(NO_ERROR));
  EXPECT_EQ(std::string(value), DesktopName());
  // The near misses catch a comparison by prefix ("PM_DESKTO"), one that ignores case, and one
  // that takes the equals sign as part of the name.
  for (const char* missing : {"PM_DESKTO", "pm_desktop", "PM_DESKTOP=", "", "PM_NO_SUCH_VARIABLE"})
    EXPECT_EQ(DosScanEnv(missing, &value), uint32_t(ERROR_ENVVAR_NOT_FOUND)) << missing;
  EXPECT_EQ(DosScanEnv(nullptr, &value), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosScanEnv("PM_DESKTOP", nullptr), uint32_t(ERROR_INVALID_PARAMETER));
}

TEST_F(ProcessInfoTest, ExitProcessRunsTheExitListInOrder) {
  RESULTCODES res = RunChild("exit_list");
  EXPECT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(res.codeResult, 7u);
  // Lowest order first, the later of two equal ones first; a routine that calls DosExit only
  // hands over to the next; the removed one never runs.
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"C 0 in-exit-list", "B 0 in-exit-list", "D 0",
                                                     "A 0 in-exit-list"}));
}

// DosExecPgm reports an ordinary exit with the thread's code, 9, and the exit list runs as it does
// for DosExit.
TEST_F(ProcessInfoTest, EndingThreadOneEndsTheProcess) {
  RESULTCODES res = RunChild("exit_thread_one");
  EXPECT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(res.codeResult, 9u);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"A 0 in-exit-list"}));
}

TEST_F(ProcessInfoTest, ReturningFromMainRunsTheExitList) {
  RESULTCODES res = RunChild("exit_by_return");
  EXPECT_EQ(res.codeResult, 4u);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"B 0 in-exit-list"}));
}

TEST_F(ProcessInfoTest, AProcessThatKillsItselfRunsItsExitListAndDiesKilled) {
  RESULTCODES res = RunChild("kill_self");
  EXPECT_EQ(res.codeTerminate, ULONG(TC_KILLPROCESS));
  // The number after the routine's letter follows the way the process ended: 3, the value of
  // TC_KILLPROCESS, where the ordinary exits above report 0, the value of TC_EXIT.
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"A 3 in-exit-list"}));
}

void NeverCalled(ULONG) {
  ADD_FAILURE() << "a removed exit routine ran";
}

TEST_F(ProcessInfoTest, TheExitListRefusesWhatItCannotDo) {
  // EXLST_EXIT is refused as a function outside exit list processing. The null routine is not the
  // complaint here; with EXLST_ADD it gives ERROR_INVALID_PARAMETER instead.
  EXPECT_EQ(DosExitList(EXLST_EXIT, nullptr), uint32_t(ERROR_INVALID_FUNCTION));
  EXPECT_EQ(DosExitList(7, NeverCalled), uint32_t(ERROR_INVALID_FUNCTION));
  EXPECT_EQ(DosExitList(EXLST_ADD, nullptr), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosExitList(EXLST_ADD | 0x10000, NeverCalled), uint32_t(ERROR_INVALID_DATA));
  // This has to come before the add, while the routine is not registered. One add then allows
  // exactly one successful remove, and the second remove fails like this one.
  EXPECT_EQ(DosExitList(EXLST_REMOVE, NeverCalled), uint32_t(ERROR_INVALID_DATA));
  ASSERT_EQ(DosExitList(EXLST_ADD, NeverCalled), uint32_t(NO_ERROR));
  EXPECT_EQ(DosExitList(EXLST_REMOVE, NeverCalled), uint32_t(NO_ERROR));
  EXPECT_EQ(DosExitList(EXLST_REMOVE, NeverCalled), uint32_t(ERROR_INVALID_DATA));
}

}  // namespace
}  // namespace pm
