// The argument block the debugger is started with: its base name, then one string of the
// debugger's arguments, the application and its arguments, blanks written even around empty
// parts, and never more than the block holds.
#include <gtest/gtest.h>

#include <string>

#include "debug_args.h"

namespace zoravent {
namespace {

std::string BlockOf(PCSZ debugger, PCSZ debuggerArgs, PCSZ application, PCSZ applicationArgs) {
  CHAR block[kArgumentBlockSize];
  size_t used = DebugArgumentBlock(debugger, debuggerArgs, application, applicationArgs, block);
  return std::string(block, used);
}

TEST(DebugArgumentBlock, BaseNameThenOneStringOfTheRest) {
  using namespace std::string_literals;
  struct Case {
    PCSZ debugger, debuggerArgs, application, applicationArgs;
    std::string block;
  } cases[] = {
      {"C:\\TOOLS\\IPMD.EXE", "/i", "c:\\apps\\myapp.exe", "one two",
       "IPMD.EXE\0/i c:\\apps\\myapp.exe one two\0\0"s},
      {"D:ipmd.exe", "/i", "myapp", "", "ipmd.exe\0/i myapp \0\0"s},
      {"ipmd.exe", "/i", "myapp", "", "ipmd.exe\0/i myapp \0\0"s},
      // Empty debugger arguments: the string begins with the blank before the application.
      {"ipmd.exe", "", "myapp", "x", "ipmd.exe\0 myapp x\0\0"s},
      {"ipmd.exe", "", "", "", "ipmd.exe\0  \0\0"s},
      {"D:\\dbg\\", "", "a", "", "\0 a \0\0"s},
      // OS/2 takes '/' for a folder separator as well.
      {"c:/tools/ipmd.exe", "/i", "a", "", "ipmd.exe\0/i a \0\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debugger);
    EXPECT_EQ(BlockOf(c.debugger, c.debuggerArgs, c.application, c.applicationArgs), c.block);
  }
}

TEST(DebugArgumentBlock, FourFullPartsFitAndLongerOnesAreCutAtTheirRoom) {
  std::string fifty(kSettingSize - 1, 'x');
  std::string full = BlockOf(fifty.c_str(), fifty.c_str(), fifty.c_str(), fifty.c_str());
  EXPECT_EQ(full.size(), 205u);
  EXPECT_EQ(full, fifty + '\0' + fifty + ' ' + fifty + ' ' + fifty + '\0' + '\0');
  // A value longer than a setting holds (a profile written by hand) does not run past the block.
  std::string long_(300, 'y');
  std::string cut = BlockOf(long_.c_str(), long_.c_str(), long_.c_str(), long_.c_str());
  EXPECT_EQ(cut.size(), 205u);
  EXPECT_EQ(cut.substr(0, 51), std::string(50, 'y') + '\0');
}

}  // namespace
}  // namespace zoravent
