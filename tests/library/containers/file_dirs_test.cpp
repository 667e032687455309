// The directory of the profiles, from SYSTEM_INI and USER_INI, and the current drive and
// directory as one path, with outputs of every size.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

class FileDirsTest : public VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    folders = FolderTree(ScratchFolder());
  }

  FolderTree folders;
};

TEST_F(FileDirsTest, TheProfileDirectoryIsTheVariablesValueUpToTheBackslashBeforeItsExtension) {
  struct Case {
    const char* what;
    // An entry without an equals sign stands for a variable that is not set.
    std::vector<std::string> environment;
    std::vector<std::string> lines;  // which, capacity and the text, for which 0, 1, 2
  } cases[] = {
      {"both set",
       {"SYSTEM_INI=C:\\OS2\\os2sys.ini", "USER_INI=D:\\OS2\\OS2.INI"},
       {"0 256 [C:\\OS2\\]", "0 4 [C:\\]", "0 1 []", "1 256 [D:\\OS2\\]", "1 4 [D:\\]", "1 1 []",
        "2 256 []", "2 4 []", "2 1 []"}},
      {"neither set",
       {"SYSTEM_INI", "USER_INI"},
       {"0 256 []", "0 4 []", "0 1 []", "1 256 []", "1 4 []", "1 1 []", "2 256 []", "2 4 []",
        "2 1 []"}},
      {"a mixed-case extension, and no backslash",
       {"SYSTEM_INI=C:\\OS2\\OS2SYS.Ini", "USER_INI=OS2.INI"},
       {"0 256 []", "0 4 []", "0 1 []", "1 256 []", "1 4 []", "1 1 []", "2 256 []", "2 4 []",
        "2 1 []"}},
      {"the first extension counts, lower case before upper case",
       {"SYSTEM_INI=C:\\a.ini\\b\\c.ini", "USER_INI=C:\\x\\OS2.INI.bak"},
       {"0 256 [C:\\]", "0 4 [C:\\]", "0 1 []", "1 256 [C:\\x\\]", "1 4 [C:\\]", "1 1 []",
        "2 256 []", "2 4 []", "2 1 []"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string report = folders.Host("report.txt");
    pid_t pid = SpawnVimbChild({"file_dir_get_ini", "-", report}, {c.environment, "", ""});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitVimbChildWithoutReport(pid), 0);
    std::ifstream file(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // Comparing the whole vectors makes a missing, extra or reordered line fail as well as a wrong
    // one.
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(FileDirsTest, TheCurrentDirectoryIsTheDriveAndItsPathOrTheDriveAlone) {
  folders.MakeDir("sub dir/deeper");
  std::string directory = folders.Os2("sub dir/deeper");
  ASSERT_EQ(DosSetCurrentDir(directory.c_str()), NO_ERROR);
  ASSERT_EQ(directory.substr(0, 3), "C:\\");
  // A directory of n characters needs n + 1 bytes. With n bytes only the drive's root is returned,
  // which itself needs 4, and with 3 or fewer the text is empty.
  struct Case {
    USHORT capacity;
    std::string text;
  } cases[] = {
      {256, directory},
      {USHORT(directory.size() + 1), directory},
      {USHORT(directory.size()), "C:\\"},  // the directory does not fit
      {4, "C:\\"},
      {3, ""},
      {1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    // The buffer is larger than the largest capacity, 256, so the byte just past the capacity can
    // still be inspected.
    CHAR out[300];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(FileDirQueryCurDir(out, c.capacity), out);
    EXPECT_EQ(std::string(out), c.text);
    // The whole output is cleared, and nothing past it is written.
    for (USHORT i = USHORT(c.text.size()); i < c.capacity; ++i) ASSERT_EQ(out[i], '\0') << i;
    EXPECT_EQ(out[c.capacity], '#');
  }
  // With capacity 0 not even a NUL may be written, yet the output pointer is still returned.
  CHAR untouched = '#';
  EXPECT_EQ(FileDirQueryCurDir(&untouched, 0), &untouched);
  EXPECT_EQ(untouched, '#');

  // In the root the result is the drive with a single backslash.
  ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
  CHAR root[16];
  EXPECT_EQ(std::string(FileDirQueryCurDir(root, sizeof root)), "C:\\");
}

}  // namespace
}  // namespace vimb::test
