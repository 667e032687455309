// The message trace lines that a process writes to its output log: the form of each kind of
// message, names from the library and from the caller, and keys by virtual-key name or
// character.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <string>
#include <vector>

#include "vimb_desktop_test.h"

namespace {

class ReportMsgTest : public vimb::test::VimbDesktopTest {};

TEST_F(ReportMsgTest, EachKindOfMessageHasItsLine) {
  struct Case {
    const char* message;  // label|hwnd|msg|mp1|mp2|mr[|name of the caller's callback]
    const char* first;
    const char* second;
  } cases[] = {
      {"Key|0x80010005|0x7A|0x2C010002|0x002B0000|1",
       "QMSG( Key):  SysTime T, hw 0x80010005, msg WM_CHAR                , VK_F12",
       "    mp1 0x(   2,2C01), mp2 0x(   0,  2B), mr 0x       1"},
      {"Key|0x80010005|0x7A|0x00010002|0|0",
       "QMSG( Key):  SysTime T, hw 0x80010005, msg WM_CHAR                , NULL",
       "    mp1 0x(   2,   1), mp2 0x(   0,   0), mr 0x       0"},
      // Past the last virtual key with a name, the code in hexadecimal.
      {"Key|0x80010005|0x7A|0x00010002|0x00390000|0",
       "QMSG( Key):  SysTime T, hw 0x80010005, msg WM_CHAR                , 0x39",
       "    mp1 0x(   2,   1), mp2 0x(   0,  39), mr 0x       0"},
      {"Chr|0x80010005|0x7A|0x1E010001|0x41|0",
       "QMSG( Chr):  SysTime T, hw 0x80010005, msg WM_CHAR                , A",
       "    mp1 0x(   1,1E01), mp2 0x(  41,   0), mr 0x       0"},
      {"Btn|0x80010005|0x416|0x00C80064|0|1",
       "QMSG( Btn):  SysTime T, hw 0x80010005, msg WM_BUTTON2CLICK        ",
       "    mp1 0x(  64,  C8), mp2 0x(   0,   0), mr 0x       1"},
      {"Mou|0x80010005|0x70|0x01000200|0x00000001|0",
       "QMSG( Mou):  SysTime T, hw 0x80010005, msg WM_MOUSEMOVE           ",
       "    mp1 0x( 200, 100), mp2 0x(   1,   0), mr 0x       0"},
      // Just outside the input group: the parameters whole.
      {"Vio|0x80010005|0x7B|0x00020001|0|0",
       "QMSG( Vio):  SysTime T, hw 0x80010005, msg WM_VIOCHAR             ",
       "    mp1 0x   20001, mp2 0x       0, mr 0x       0"},
      {"A|0x80010005|0x23|0|0|0",
       "QMSG(   A):  SysTime T, hw 0x80010005, msg WM_PAINT               ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
      // A name from the table wins over the caller's.
      {"A|0x80010005|0x1004|0xDEADBEEF|0x10|0xFFFFFFFF|WRONG",
       "QMSG(   A):  SysTime T, hw 0x80010005, msg HKM_SUSPEND            ",
       "    mp1 0xDEADBEEF, mp2 0x      10, mr 0xFFFFFFFF"},
      {"App|0x80010005|0x1234|0|0|0",
       "QMSG( App):  SysTime T, hw 0x80010005, msg 0x1234                 ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
      {"App|0x80010005|0x12345|0|0|0",
       "QMSG( App):  SysTime T, hw 0x80010005, msg 0x12345                ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
      {"App|0x80010005|0x1234|0|0|0|UM_MINE",
       "QMSG( App):  SysTime T, hw 0x80010005, msg UM_MINE                ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
      // A callback that finds no name either leaves the number.
      {"App|0x80010005|0x1234|0|0|0|",
       "QMSG( App):  SysTime T, hw 0x80010005, msg 0x1234                 ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
      {"LongLabel|0|0|0|0|0",
       "QMSG(LongLabel):  SysTime T, hw 0x       0, msg WM_NULL                ",
       "    mp1 0x       0, mp2 0x       0, mr 0x       0"},
  };
  std::vector<std::string> args{"report_msgs"};
  std::string expected;
  for (const Case& c : cases) {
    args.push_back(c.message);
    expected += std::string(c.first) + "\n" + c.second + "\n";
  }
  ULONG before = WinGetCurrentTime(0);
  pid_t child = SpawnVimbChild(args, WithTmpInScratch());
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitVimbChild(child), 0);
  ULONG after = WinGetCurrentTime(0);

  std::string log = FileText(OutputLogPath());
  std::string masked = MaskTimes(log);
  // Line by line, so that a difference names its case.
  size_t at = 0;
  for (const Case& c : cases) {
    std::string lines = std::string(c.first) + "\n" + c.second + "\n";
    EXPECT_EQ(masked.substr(at, lines.size()), lines) << c.message;
    at += lines.size();
  }
  EXPECT_EQ(masked.size(), expected.size());
  for (long time : TimesIn(log)) {
    EXPECT_GE(time, long(before));
    EXPECT_LE(time, long(after));
  }
}

TEST_F(ReportMsgTest, CarelessArgumentsGiveWholeLinesOrNone) {
  pid_t child = SpawnVimbChild({"report_msgs_bad"}, WithTmpInScratch());
  ASSERT_GT(child, 0);
  ASSERT_EQ(WaitVimbChildWithoutReport(child), 0);
  const std::string rest = ":  SysTime T, hw 0x       0, msg ";
  const std::string paint = std::string("WM_PAINT") + std::string(15, ' ') + "\n";
  const std::string zeros = "    mp1 0x       0, mp2 0x       0, mr 0x       0\n";
  // Nothing for the missing record; the label is cut at 255 characters and the caller's name at
  // the 23 that the line has room for.
  std::string expected = "QMSG(    )" + rest + paint + zeros + "QMSG(" + std::string(255, 'L') +
                         ")" + rest + paint + zeros + "QMSG( Own)" + rest + std::string(23, 'N') +
                         "\n" + zeros;
  EXPECT_EQ(MaskTimes(FileText(OutputLogPath())), expected);
}

}  // namespace
