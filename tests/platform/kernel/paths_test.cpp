// OS/2 paths over the host file system: drive letters, separators, "." and "..", names matched
// without regard to case, the current drive and directories, the way back from host paths,
// fopen of OS/2 paths, and the drive map taken from PM_DRIVES.
#include "kernel/paths.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/desktop_fixture.h"

namespace pm {
namespace {

namespace fs = std::filesystem;

// A folder tree of mixed-case names, mapped as drive D:, and the host's current directory put
// back afterwards.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = fs::current_path();
    // mkdtemp replaces the X characters inside the string's own buffer, so afterwards `pattern`
    // holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "pm-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Symbolic links are resolved here because the tests compare against the real paths that
    // fs::current_path and the drive code report.
    root_ = fs::canonical(pattern).string();
    fs::create_directories(root_ + "/temp");
    fs::create_directories(root_ + "/Mixed");
    fs::create_directories(root_ + "/dup");
    Write("temp/vimb.out", "hello");
    Write("Mixed/Case.TXT", "");
    // Three files whose names differ only in case, possible on a case-sensitive host. In byte
    // order README comes before Readme and readme, which decides the inexact match in the
    // translation test.
    for (const char* name : {"dup/README", "dup/Readme", "dup/readme", "dup/only"}) Write(name, "");
    ConfigureDrives(("D=" + root_).c_str());
  }
  // The process leaves the folder tree before it is deleted, and the drive map goes back to what
  // PM_DRIVES says, so later tests see no D: that points at a removed folder.
  void TearDown() override {
    fs::current_path(savedCwd_);
    ConfigureDrives(std::getenv("PM_DRIVES"));
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk when the call
  // returns. Parent folders must exist already.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ + "/" + rel) << text;
  }
  static std::string Host(const char* os2) {
    std::string host;
    EXPECT_EQ(HostPathOf(os2, &host), NO_ERROR) << os2;
    return host;
  }
  // Drive 0 stands for the current drive, 1 for A:, 3 for C:. The result has neither drive letter
  // nor leading backslash, so a root directory comes back as an empty string.
  static std::string CurrentDir(ULONG drive) {
    BYTE buf[CCHMAXPATH] = {};
    ULONG cb = sizeof buf;
    EXPECT_EQ(DosQueryCurrentDir(drive, buf, &cb), NO_ERROR) << "drive " << drive;
    return reinterpret_cast<char*>(buf);
  }
  // The OS/2 form of the host folder `host` on drive C: (C: is /).
  static std::string OnDriveC(const std::string& host) { return RelativeOs2Dir("/", host); }

  fs::path savedCwd_;
  std::string root_;
};

TEST_F(PathsTest, TranslatesOs2PathsToHostPaths) {
  // With the whole root in capitals, each folder on the way down from C: has to be matched without
  // regard to case, not just the last part.
  std::string upperRoot = root_;
  for (char& c : upperRoot) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string onC = "C:" + upperRoot + "\\TEMP\\VIMB.OUT";
  struct Case {
    std::string os2;
    std::string host;
  } cases[] = {
      {"D:\\TEMP\\VIMB.out", root_ + "/temp/vimb.out"},
      {"d:/temp/Vimb.OUT", root_ + "/temp/vimb.out"},
      {onC, root_ + "/temp/vimb.out"},
      {"D:\\Mixed\\case.txt", root_ + "/Mixed/Case.TXT"},
      {"D:\\dup\\readme", root_ + "/dup/readme"},  // an exact match wins
      {"D:\\dup\\ReadMe", root_ + "/dup/README"},  // else the first in sorted order
      {"D:\\dup\\ONLY", root_ + "/dup/only"},
      {"D:\\temp\\New\\File.Txt", root_ + "/temp/New/File.Txt"},  // missing: kept as written
      {"D:\\x\\..\\temp\\.\\\\vimb.out", root_ + "/temp/vimb.out"},
      {"D:\\..\\..\\temp", root_ + "/temp"},  // never above the root
      {"D:\\", root_},
      {"D:", root_},  // the current directory of D:, its root so far
      {"D:temp\\vimb.out", root_ + "/temp/vimb.out"},
      {"C:\\", "/"},
  };
  // The case with ".." traces as follows: "x" does not exist but is cancelled by "..", the "." and
  // the doubled backslash add nothing, and temp\vimb.out remains under D:'s root.
  for (const auto& c : cases) EXPECT_EQ(Host(c.os2.c_str()), c.host) << c.os2;

  ResolvedPath resolved;
  ASSERT_EQ(ResolveOs2Path("D:\\temp\\..", &resolved), NO_ERROR);
  // Drives count from A: as 1, so D: is 4.
  EXPECT_EQ(resolved.drive, 4u);
  EXPECT_TRUE(resolved.isRoot);
}

// The limit on one name includes the terminating zero: CCHMAXPATHCOMP letters are one too many,
// one fewer passes. In the last case both names are short enough, but the whole, 3 + 200 + 1 + 60
// = 264 characters, is too long for a path.
TEST_F(PathsTest, RejectsBadPaths) {
  struct Case {
    std::string os2;
    APIRET rc;
  } cases[] = {
      {"Q:\\x", ERROR_INVALID_DRIVE},
      {"1:\\x", ERROR_INVALID_DRIVE},
      {"D:\\a*b", ERROR_INVALID_NAME},
      {"D:\\a?", ERROR_INVALID_NAME},
      {"D:\\a:b", ERROR_INVALID_NAME},
      {"D:\\a|b", ERROR_INVALID_NAME},
      {"D:\\a\tb", ERROR_INVALID_NAME},
      {"D:\\" + std::string(CCHMAXPATHCOMP, 'n'), ERROR_FILENAME_EXCED_RANGE},
      {"D:\\" + std::string(CCHMAXPATHCOMP - 1, 'n'), NO_ERROR},
      {"D:\\" + std::string(200, 'n') + "\\" + std::string(60, 'n'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(HostPathOf(c.os2.c_str(), &host), c.rc) << c.os2;
  }
  std::string host;
  EXPECT_EQ(HostPathOf(nullptr, &host), ERROR_INVALID_PARAMETER);
  char small[8];
  EXPECT_EQ(EmuHostPath("D:\\temp\\vimb.out", small, sizeof small), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(EmuHostPath(nullptr, small, sizeof small), ERROR_INVALID_PARAMETER);
}

TEST_F(PathsTest, TheCurrentDriveAndDirectoriesFollowOs2AndTheHost) {
  ULONG disk = 0, logical = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  EXPECT_EQ(disk, 3u);
  // Bit 0 stands for A:, so C: and D: are bits 2 and 3.
  EXPECT_EQ(logical, (1u << 2) | (1u << 3));

  // C:'s current directory is the host's.
  fs::current_path(root_ + "/temp");
  EXPECT_EQ(CurrentDir(0), OnDriveC(root_ + "/temp"));
  EXPECT_EQ(CurrentDir(3), OnDriveC(root_ + "/temp"));
  EXPECT_EQ(Host("VIMB.OUT"), root_ + "/temp/vimb.out");
  // A leading backslash without a letter starts at the current drive's root, here C:, whatever its
  // current directory is.
  EXPECT_EQ(Host("\\usr"), "/usr");

  // Another drive keeps its own, and setting it leaves the host's alone.
  EXPECT_EQ(CurrentDir(4), "");
  ASSERT_EQ(DosSetCurrentDir("D:\\MIXED"), NO_ERROR);
  // The directory is reported in the spelling found on disk, not the one passed in.
  EXPECT_EQ(CurrentDir(4), "Mixed");
  EXPECT_EQ(fs::current_path(), root_ + "/temp");
  EXPECT_EQ(Host("D:case.txt"), root_ + "/Mixed/Case.TXT");

  // Making D: current moves the host there, so relative host paths mean the same.
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
  EXPECT_EQ(disk, 4u);
  EXPECT_EQ(fs::current_path(), root_ + "/Mixed");
  EXPECT_TRUE(fs::exists("Case.TXT"));
  EXPECT_EQ(Host("\\temp"), root_ + "/temp");
  // D: is now the current drive, so changing its directory moves the host along, unlike the change
  // made while C: was current.
  ASSERT_EQ(DosSetCurrentDir("..\\temp"), NO_ERROR);
  EXPECT_EQ(fs::current_path(), root_ + "/temp");
  EXPECT_EQ(CurrentDir(0), "temp");
  ASSERT_EQ(DosSetCurrentDir("\\"), NO_ERROR);
  EXPECT_EQ(CurrentDir(0), "");

  // Back on C:, the host returns to where C: was.
  ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
  EXPECT_EQ(fs::current_path(), root_ + "/temp");
}

TEST_F(PathsTest, DriveAndDirectoryCallsRejectBadArguments) {
  // No drive, an unmapped letter (E:), a number past Z: and the largest value.
  for (ULONG drive : {0u, 5u, 27u, 0xFFFFFFFFu})
    EXPECT_EQ(DosSetDefaultDisk(drive), ERROR_INVALID_DRIVE) << drive;
  struct Case {
    const char* dir;
    APIRET rc;
  } cases[] = {{"D:\\temp\\vimb.out", ERROR_PATH_NOT_FOUND},
               {"D:\\nowhere", ERROR_PATH_NOT_FOUND},
               {"", ERROR_PATH_NOT_FOUND},
               {"Q:\\", ERROR_INVALID_DRIVE},
               {"D:\\a*", ERROR_INVALID_NAME},
               {nullptr, ERROR_INVALID_PARAMETER}};
  for (const auto& c : cases) EXPECT_EQ(DosSetCurrentDir(c.dir), c.rc) << (c.dir ? c.dir : "null");
  EXPECT_EQ(CurrentDir(4), "") << "a failed change moved the directory";

  ASSERT_EQ(DosSetCurrentDir("D:\\temp"), NO_ERROR);
  BYTE buf[4];
  // "temp" needs five bytes with its zero. A size that is too small is answered with 5 in cb.
  ULONG cb = 3;
  EXPECT_EQ(DosQueryCurrentDir(4, buf, &cb), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, 5u) << "the size needed, with the terminating zero";
  cb = 5;
  EXPECT_EQ(DosQueryCurrentDir(4, nullptr, &cb), ERROR_INVALID_PARAMETER);
  // A null buffer with size 0 is a plain question for the size and gets the overflow answer with
  // 5. With a size that would suffice, as above, null is a bad parameter.
  cb = 0;
  EXPECT_EQ(DosQueryCurrentDir(4, nullptr, &cb), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, 5u);
  EXPECT_EQ(DosQueryCurrentDir(4, buf, nullptr), ERROR_INVALID_PARAMETER);
  cb = sizeof buf;
  EXPECT_EQ(DosQueryCurrentDir(5, buf, &cb), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryCurrentDir(27, buf, &cb), ERROR_INVALID_DRIVE);
  ULONG disk;
  EXPECT_EQ(DosQueryCurrentDisk(&disk, nullptr), ERROR_INVALID_PARAMETER);
}

// Both C: (/) and D: contain the test tree, and the mapping that reaches deepest wins. The
// "-sibling" path starts with the same text as D:'s root without lying inside it, so it must fall
// to C:; a bare prefix comparison would get this wrong.
TEST_F(PathsTest, HostPathsTurnIntoOs2PathsOnTheDeepestDrive) {
  struct Case {
    std::string host;
    std::string os2;
  } cases[] = {
      {root_ + "/temp/vimb.out", "D:\\temp\\vimb.out"},
      {root_, "D:\\"},
      {root_ + "/temp/../Mixed//", "D:\\Mixed"},
      {root_ + "-sibling/x", "C:\\" + OnDriveC(root_ + "-sibling/x")},
      {"/", "C:\\"},
      {"/usr/lib", "C:\\usr\\lib"},
  };
  for (const auto& c : cases) {
    char os2[CCHMAXPATH];
    ASSERT_EQ(EmuOs2Path(c.host.c_str(), os2, sizeof os2), NO_ERROR) << c.host;
    EXPECT_EQ(std::string(os2), c.os2) << c.host;
  }
  fs::current_path(root_);
  char os2[CCHMAXPATH];
  ASSERT_EQ(EmuOs2Path("temp", os2, sizeof os2), NO_ERROR);
  EXPECT_EQ(std::string(os2), "D:\\temp");
  // "D:\temp" has seven characters, so a buffer of 7 has no room for the zero.
  EXPECT_EQ(EmuOs2Path("temp", os2, 7), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(EmuOs2Path(("/" + std::string(300, 'n')).c_str(), os2, sizeof os2),
            ERROR_FILENAME_EXCED_RANGE);

  // A drive map without a root drive leaves host paths outside every drive.
  ConfigureDrives(("C=" + root_ + "/temp").c_str());
  EXPECT_EQ(EmuOs2Path("/usr", os2, sizeof os2), ERROR_PATH_NOT_FOUND);
  ASSERT_EQ(EmuOs2Path((root_ + "/temp/vimb.out").c_str(), os2, sizeof os2), NO_ERROR);
  EXPECT_EQ(std::string(os2), "C:\\vimb.out");
}

TEST_F(PathsTest, FopenTakesOs2Paths) {
  FILE* f = EmuFopen("D:\\TEMP\\VIMB.OUT", "r");
  ASSERT_NE(f, nullptr);
  char text[16] = {};
  // One byte less than the array is read, so the text stays terminated for the string comparison.
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 5u);
  std::fclose(f);
  EXPECT_STREQ(text, "hello");

  // An existing folder is matched in its own case (temp), while the new file keeps the case it was
  // asked for.
  f = EmuFopen("d:/Temp/New.Log", "a");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::exists(root_ + "/temp/New.Log"));

  // Cleared first, so the ENOENT checked below must come from this call.
  errno = 0;
  EXPECT_EQ(EmuFopen("Q:\\x", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(EmuFopen("D:\\temp\\missing.txt", "r"), nullptr);
  EXPECT_EQ(EmuFopen(nullptr, "r"), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

class DriveMapTest : public test::DesktopTest {};

TEST_F(DriveMapTest, PmDrivesAddsAndChangesDrives) {
  std::string root = fs::canonical(fs::temp_directory_path()).string();
  // The good entries cover a plain letter, a letter with a colon and a new folder for C:. Between
  // them stand a word without "=" and a letter without a folder, which must not stop the entries
  // after them from working.
  std::string drives = "E=" + root + "; junk ;F:=" + root + "/.;G=;C=" + root;
  setenv("PM_DRIVES", drives.c_str(), 1);
  // The arguments are pairs of an OS/2 path and the host path it should give. A new process is
  // used because the variable has to be in the environment when the child sets up its drives.
  pid_t child = SpawnChild({"path_resolve", "E:\\", root, "f:\\x", root + "/x", "C:\\", root});
  // Unset before any assertion can return, so that later children do not inherit this map.
  unsetenv("PM_DRIVES");
  ASSERT_GT(child, 0);
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pm
