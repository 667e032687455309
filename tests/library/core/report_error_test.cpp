// The failure report as the user of a program meets it: a process reports, the alarm sounds, the
// box asks whether to end the process, and the answer is given with the mouse.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <string>

#include "vimb_desktop_test.h"

namespace {

class ReportErrorTest : public vimb::test::VimbDesktopTest {
 protected:
  // Starts a child that reports, with TMP and its current folder in a scratch folder, and waits
  // for its box.
  HWND StartReport(const std::string& function, const std::string& number,
                   const std::string& code) {
    child_ = SpawnVimbChild({"report_error", function, number, code},
                            {{"TMP=" + Os2Path(ScratchFolder())}, ScratchFolder(), ""});
    EXPECT_GT(child_, 0);
    return WaitForReportBox(child_);
  }

  pid_t child_ = -1;
};

TEST_F(ReportErrorTest, TheBoxNamesThePlaceAndTheCodeOrTheLastError) {
  struct Case {
    const char* function;
    const char* number;
    const char* code;
    const char* text;
  } cases[] = {
      {"MemManager", "3", "87",
       "Error in MemManager()-3.\nReturn code is 87.\nDo you want to exit this process?"},
      // The number is unsigned 16-bit, the code signed.
      {"main", "65535", "0xFFFFFFFF",
       "Error in main()-65535.\nReturn code is -1.\nDo you want to exit this process?"},
      // Code 0: the failed PM call's last error, blank-padded upper-case hexadecimal.
      {"DataProcInit", "2", "0",
       "Error in DataProcInit()-2.\nLast error recorded is 0x   81001.\nDo you want to exit "
       "this process?"},
  };
  for (const Case& c : cases) {
    HWND box = StartReport(c.function, c.number, c.code);
    ASSERT_TRUE(box) << c.function;
    EXPECT_EQ(BoxText(box), c.text);
    EXPECT_EQ(WinQueryWindowUShort(box, QWS_ID), 5000);
    EXPECT_TRUE(WinWindowFromID(box, MBID_YES));
    EXPECT_TRUE(WinWindowFromID(box, MBID_NO));
    ClickBoxButton(box, MBID_NO);
    EXPECT_EQ(WaitVimbChild(child_), 100 + MBID_NO);
  }
}

TEST_F(ReportErrorTest, NoReturnsToTheCallerAfterTheAlarm) {
  HWND box = StartReport("HookModeInit", "1", "5");
  ASSERT_TRUE(box);
  std::vector<EMUBEEP> beeps = BeepsOf(child_);
  ASSERT_FALSE(beeps.empty()) << "the error alarm sounded";
  EXPECT_EQ(beeps.front().ulFrequency, ULONG(WinQuerySysValue(HWND_DESKTOP, SV_ERRORFREQ)));
  EXPECT_EQ(beeps.front().ulDuration, ULONG(WinQuerySysValue(HWND_DESKTOP, SV_ERRORDURATION)));

  ClickBoxButton(box, MBID_NO);
  EXPECT_EQ(WaitVimbChild(child_), 100 + MBID_NO) << "the report answered No and the child went on";
  EXPECT_TRUE(FolderEntries(ScratchFolder()).empty()) << "a report writes no file";
}

TEST_F(ReportErrorTest, YesEndsTheProcessWithCodeZeroBeforeAnythingElseRuns) {
  HWND box = StartReport("main", "1", "8");
  ASSERT_TRUE(box);
  ClickBoxButton(box, MBID_YES);
  // The child's own code after the report would have ended it with 100 + the answer.
  EXPECT_EQ(WaitVimbChild(child_), 0);
  EXPECT_TRUE(FolderEntries(ScratchFolder()).empty()) << "a report writes no file";
}

}  // namespace
