// The log names and the free-form trace lines of the output log, as a process whose TMP names a
// folder writes them.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/log_names.h"
#include "vimb_desktop_test.h"

namespace {

TEST(LogName, IsTheFolderOfTmpTheBaseNameAndTheKindsExtension) {
  const std::string tooLong(REPORT_TEXT_SIZE - 8, 'x');
  struct Case {
    PCSZ tmp;  // nullptr: not set
    UCHAR kind;
    const char* name;
  } cases[] = {
      {"C:\\TEMP", LOG_OUTPUT, "C:\\TEMP\\VIMB.out"},
      {"C:\\TEMP", LOG_ERROR, "C:\\TEMP\\VIMB.err"},
      {"C:\\TEMP\\", LOG_OUTPUT, "C:\\TEMP\\VIMB.out"},
      {"C:\\TEMP\\", LOG_ERROR, "C:\\TEMP\\VIMB.err"},
      {"C:\\TEMP", 2, "C:\\TEMP\\VIMB"},
      {"C:\\TEMP", 255, "C:\\TEMP\\VIMB"},
      {nullptr, LOG_OUTPUT, "\\VIMB.out"},
      {nullptr, LOG_ERROR, "\\VIMB.err"},
      {"", LOG_OUTPUT, "\\VIMB.out"},
      // A path that does not fit names no file at all, rather than a folder nobody named.
      {tooLong.c_str(), LOG_OUTPUT, ""},
  };
  for (const Case& c : cases) {
    CHAR name[REPORT_TEXT_SIZE];
    vimb::LogName(c.kind, c.tmp, name);
    EXPECT_STREQ(name, c.name) << (c.tmp ? c.tmp : "(not set)") << " kind " << int(c.kind);
  }
}

class OutputLogTest : public vimb::test::VimbDesktopTest {};

TEST_F(OutputLogTest, FileGetNameReadsTmpOfTheProcess) {
  std::string folder = Os2Path(ScratchFolder());
  std::string expected = folder + "\\VIMB.err\n" + folder + "\\VIMB.out\n" + folder + "\\VIMB\n";
  for (const std::string& tmp : {folder, folder + "\\"}) {
    std::string output = ScratchFolder() + "/names.txt";
    pid_t child = SpawnVimbChild({"file_get_names"}, {{"TMP=" + tmp}, "", output});
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitVimbChild(child), 0);
    EXPECT_EQ(FileText(output), expected) << "TMP=" << tmp;
  }
}

TEST_F(OutputLogTest, ReportArgsAppendsLabelTimeAndTheCallersText) {
  ULONG before = WinGetCurrentTime(0);
  pid_t child = SpawnVimbChild({"report_args"}, WithTmpInScratch());
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitVimbChild(child), 0);
  ULONG after = WinGetCurrentTime(0);

  std::string log = FileText(OutputLogPath());
  // No line end is added: the line without one runs into the next.
  EXPECT_EQ(MaskTimes(log),
            "Main:  Time T,  count 3 of three\n"
            "LongLabel:  Time T,  no line endX:  Time T,  after\n");
  for (long time : TimesIn(log)) {
    EXPECT_GE(time, long(before)) << "the PM system time";
    EXPECT_LE(time, long(after)) << "the PM system time";
  }

  // The log is appended to, never rewritten.
  child = SpawnVimbChild({"report_args"}, WithTmpInScratch());
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitVimbChild(child), 0);
  EXPECT_EQ(FileText(OutputLogPath()).substr(0, log.size()), log);
  EXPECT_EQ(TimesIn(FileText(OutputLogPath())).size(), 6u);
}

TEST_F(OutputLogTest, ALogThatCannotBeOpenedIsAFailure) {
  pid_t child =
      SpawnVimbChild({"report_args"}, {{"TMP=" + Os2Path(ScratchFolder()) + "\\missing"}, "", ""});
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitVimbChild(child), 3) << "ReportArgs answers non-zero";
  EXPECT_TRUE(FolderEntries(ScratchFolder()).empty());
}

// Two processes write at once: every line arrives whole, each process's in its own order.
TEST_F(OutputLogTest, LinesOfTwoProcessesWritingAtOnceStayWhole) {
  constexpr int kLines = 2000;
  pid_t first = SpawnVimbChild({"trace_burst", "AAAA", std::to_string(kLines)}, WithTmpInScratch());
  pid_t second =
      SpawnVimbChild({"trace_burst", "BBBB", std::to_string(kLines)}, WithTmpInScratch());
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitVimbChild(first), 0);
  EXPECT_EQ(WaitVimbChild(second), 0);

  std::stringstream log(MaskTimes(FileText(OutputLogPath())));
  std::map<std::string, int> next;
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines) {
    if (line.rfind("QMSG(", 0) == 0) {
      std::string label = line.substr(5, 4);
      char expected[160];
      std::snprintf(expected, sizeof expected,
                    "QMSG(%s):  SysTime T, hw 0x%8X, msg WM_CHAR                , VK_F12",
                    label.c_str(), next[label] - 1);
      EXPECT_EQ(line, expected);
      std::string parameters;
      std::getline(log, parameters);
      std::snprintf(expected, sizeof expected, "    mp1 0x(   2,   1), mp2 0x(   0,  2B), mr 0x%8X",
                    next[label] - 1);
      EXPECT_EQ(parameters, expected);
    } else {
      std::string label = line.substr(0, 4);
      ASSERT_TRUE(label == "AAAA" || label == "BBBB") << line;
      EXPECT_EQ(line, label + ":  Time T,  line " + std::to_string(next[label]) + " of " + label);
      ++next[label];
    }
  }
  EXPECT_EQ(lines, 2 * 2 * kLines);
  EXPECT_EQ(next["AAAA"], kLines);
  EXPECT_EQ(next["BBBB"], kLines);
}

}  // namespace
