// The lines of the Windows List: four fields in their columns whatever the title holds, and the
// window a line names read back from its handle field.
#include <gtest/gtest.h>

#include <string>

#include "windows_dialog.h"

namespace zoravent {
namespace {

// The longest case here needs 123 characters (100 of title, 8 of class, 4 of id, 8 of handle and 3
// tabs) and its ending null, so 256 hold every line of this test.
std::string LineOf(PCSZ title, PCSZ designation, USHORT id, HWND window) {
  CHAR line[256];
  WindowsListLine(title, designation, id, window, line);
  return line;
}

TEST(WindowsListLine, FourFieldsWhateverTheTitleHolds) {
  std::string hundred(100, 't');
  struct Case {
    const char* what;
    PCSZ title;
    PCSZ designation;
    USHORT id;
    HWND window;
    std::string line;
  } cases[] = {
      {"a plain line", "OK", "WC_BUTTON", 1, 0x80010002, "OK\tWC_BUTTON\t   1\t80010002"},
      {"no title", "", "WC_TSLISTBOX", 65535, 0x1234, "< none >\tWC_TSLISTBOX\t65535\t00001234"},
      {"a title with tabs", "a\tb\tc", "TestClient", 7, 0x80020003,
       "a b c\tTestClient\t   7\t80020003"},
      {"a class with a tab", "x", "My\tClass", 0, 0x1, "x\tMy Class\t   0\t00000001"},
      {"a title of 100", hundred.c_str(), "WC_FRAME", 300, 0xFFFFFFFF,
       hundred + "\tWC_FRAME\t 300\tFFFFFFFF"},
  };
  // Each line is built and then read back, so the writer and the reader are held to the same
  // format. The id is padded to four places: 1 gets three blanks before it, while 65535 simply
  // takes five.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = LineOf(c.title, c.designation, c.id, c.window);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(WindowsListLineWindow(line.c_str()), c.window);
  }
}

TEST(WindowsListLine, ALineNamesTheWindowOfItsLastField) {
  // Extra tabs in front do not matter, since the handle is what follows the last one.
  EXPECT_EQ(WindowsListLineWindow("a\tb\tc\td\tWC_X\t   1\t8001000A"), HWND(0x8001000A));
  EXPECT_EQ(WindowsListLineWindow("no fields"), HWND(0));
  // An empty last field, or one with a character that is no hex digit, names no window.
  EXPECT_EQ(WindowsListLineWindow("x\tWC_X\t   1\t"), HWND(0));
  EXPECT_EQ(WindowsListLineWindow("x\tWC_X\t   1\t8001000G"), HWND(0));
  EXPECT_EQ(WindowsListLineWindow(nullptr), HWND(0));
}

}  // namespace
}  // namespace zoravent
