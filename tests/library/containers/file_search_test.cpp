// Looking for files in a temporary folder tree: the directory search and its callback, the
// search along a path-list variable, and FileIsValid on bare names and on paths. The searches
// that read the environment run in a child program started with the environment they need.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vimb/vimb.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

class FileSearchTest : public VimbDesktopTest {
 protected:
  void SetUp() override {
    VimbDesktopTest::SetUp();
    folders = FolderTree(ScratchFolder());
    folders.MakeDir("a");
    folders.MakeFile("a/readme.txt");
    folders.MakeFile("a/Other.exe");
    folders.MakeFile("a/archive.tar.gz");
    folders.MakeFile("a/NOTES");
    folders.MakeDir("b");
    folders.MakeFile("b/IPMD.EXE");
    folders.MakeFile("b/tool");  // a host program, named without an extension
    folders.MakeDir("c/ipmd.exe");
    folders.MakeDir("here");
    folders.MakeFile("here/local.exe");
    folders.MakeDir("droot");
    folders.MakeFile("droot/rootonly.exe");
    folders.MakeDir("empty");
  }

  // The child's environment: PATH as given, and drive D: at the folder droot.
  std::vector<std::string> Environment(const std::string& path) const {
    return {"PATH=" + path, "PM_DRIVES=D=" + folders.Host("droot")};
  }
  ULONG ResultOfChild(const std::vector<std::string>& args, const std::string& path) {
    pid_t pid = SpawnVimbChild(args, {Environment(path), "", ""});
    EXPECT_GT(pid, 0);
    int code = WaitVimbChildWithoutReport(pid);
    EXPECT_TRUE(code == 10 || code == 11) << "the child ended with " << code;
    return ULONG(code - 10);
  }
  ULONG IsValidInChild(const std::string& name, const std::string& path,
                       const std::string& directory = "-") {
    return ResultOfChild({"file_is_valid", directory, name}, path);
  }
  // The ";"-separated list of the OS/2 paths of folders of the tree; "" stays empty.
  std::string Dirs(const std::vector<std::string>& names) const {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) list += ";";
      list += names[i].empty() ? "" : folders.Os2(names[i]);
    }
    return list;
  }

  FolderTree folders;
};

struct Seen {
  std::vector<std::string> names;
  size_t stopAfter = 0;  // answer 42 at this call, counted from 1; 0 never stops
};

ULONG APIENTRY Collect(PCSZ pszName, ULONG_PTR user) {
  auto* seen = reinterpret_cast<Seen*>(user);
  seen->names.push_back(pszName);
  return seen->names.size() == seen->stopAfter ? 42 : 0;
}

TEST_F(FileSearchTest, DirectorySearchCallsBackForEachMatchingFile) {
  folders.MakeFile("a/.hidden.txt");
  folders.MakeDir("a/folder.txt");
  folders.MakeFile("a/Locked.TXT");
  chmod(folders.Host("a/Locked.TXT").c_str(), 0444);  // read-only files are found too
  struct Case {
    std::string directory, pattern;
    std::vector<std::string> names;
  } cases[] = {
      {folders.Os2("a"), "*.txt", {"Locked.TXT", "readme.txt"}},
      {folders.Os2("a") + "\\", "*.txt", {"Locked.TXT", "readme.txt"}},
      {folders.Os2("a"), "*.exe", {"Other.exe"}},
      {folders.Os2("a"), "*", {"archive.tar.gz", "Locked.TXT", "NOTES", "Other.exe", "readme.txt"}},
      {folders.Os2("empty"), "*", {}},
      {folders.Os2("b"), "*.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory + " " + c.pattern);
    Seen seen;
    EXPECT_EQ(FileDirSearch(c.directory.c_str(), c.pattern.c_str(), Collect,
                            reinterpret_cast<ULONG_PTR>(&seen)),
              0u);
    EXPECT_EQ(seen.names, c.names);
  }
}

TEST_F(FileSearchTest, ANonZeroAnswerEndsTheDirectorySearchWithThatValue) {
  Seen seen;
  seen.stopAfter = 2;
  EXPECT_EQ(
      FileDirSearch(folders.Os2("a").c_str(), "*", Collect, reinterpret_cast<ULONG_PTR>(&seen)),
      42u);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"archive.tar.gz", "NOTES"}));
  // The search handle was given back each time: as many searches as anyone likes still start.
  for (int i = 0; i < 100; ++i) {
    Seen again;
    again.stopAfter = 1;
    ASSERT_EQ(
        FileDirSearch(folders.Os2("a").c_str(), "*", Collect, reinterpret_cast<ULONG_PTR>(&again)),
        42u);
  }
}

TEST_F(FileSearchTest, ASearchThatCannotStartIsReportedAndOneThatFindsNothingIsNot) {
  pid_t pid = SpawnVimbChild({"file_dir_search", "-", folders.Os2("empty"), "*"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitVimbChildWithoutReport(pid), 10);

  pid = SpawnVimbChild({"file_dir_search", "-", folders.Os2("missing"), "*"});
  ASSERT_GT(pid, 0);
  HWND box = WaitForReportBox(pid);
  ASSERT_TRUE(box);
  EXPECT_EQ(BoxText(box),
            "Error in FileDirSearch()-1.\nReturn code is 3.\nDo you want to exit this process?");
  ClickBoxButton(box, MBID_NO);
  EXPECT_EQ(WaitVimbChild(pid), 10);  // no file, and the search answers 0
}

TEST_F(FileSearchTest, DirectorySearchRefusesMissingArgumentsAndOverlongSpecifications) {
  Seen seen;
  auto user = reinterpret_cast<ULONG_PTR>(&seen);
  EXPECT_EQ(FileDirSearch(nullptr, "*", Collect, user), 0u);
  EXPECT_EQ(FileDirSearch(folders.Os2("a").c_str(), nullptr, Collect, user), 0u);
  EXPECT_EQ(FileDirSearch(folders.Os2("a").c_str(), "*", nullptr, user), 0u);
  // 255 characters for directory, backslash and pattern.
  std::string directory = folders.Os2("a");
  std::string pattern(254 - directory.size(), '*');
  EXPECT_EQ(FileDirSearch(directory.c_str(), pattern.c_str(), Collect, user), 0u);
  EXPECT_EQ(seen.names.size(), 4u);
  pattern += "*";
  EXPECT_EQ(FileDirSearch(directory.c_str(), pattern.c_str(), Collect, user), 0u);
  EXPECT_EQ(seen.names.size(), 4u);
}

TEST_F(FileSearchTest, PathsAreOnlyOpened) {
  std::string a = folders.Os2("a");
  struct Case {
    std::string path;
    ULONG valid;
  } cases[] = {
      {a + "\\Other.exe", 1},
      {a + "\\OTHER.EXE", 1},  // names match without regard to case
      {a + "/readme.txt", 1},
      {a + "\\missing.exe", 0},
      {a, 0},  // a directory is no file
      {a + "\\", 0},
      {folders.Os2("c") + "\\ipmd.exe", 0},
      {folders.Os2("b") + "\\tool.exe", 1},  // the host program tool, as DosExecPgm runs it
      {folders.Os2("b") + "\\tool.com", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileIsValid(c.path.c_str()), c.valid);
  }
  EXPECT_EQ(FileIsValid(nullptr), 0u);
}

TEST_F(FileSearchTest, ABareNameIsLookedForAlongPath) {
  struct Case {
    const char* what;
    std::string name, path;
    ULONG valid;
  } cases[] = {
      {"found in the last directory, in another case", "ipmd.exe", Dirs({"a", "b"}), 1},
      {"absent", "absent.exe", Dirs({"a", "b"}), 0},
      {"a directory of that name is no file", "ipmd.exe", Dirs({"a", "c"}), 0},
      {"a trailing semicolon", "ipmd.exe", Dirs({"a", "b"}) + ";", 1},
      {"the host program without the extension", "TOOL.EXE", Dirs({"b"}), 1},
      {"the host program by its own name", "tool", Dirs({"b"}), 1},
      {"a name without extension", "notes", Dirs({"b", "a"}), 1},
      {"an empty PATH", "ipmd.exe", "", 0},
      // Without a report box, which WaitVimbChildWithoutReport would see.
      {"a folder that does not exist is passed over", "ipmd.exe", Dirs({"missing", "b"}), 1},
      {"only folders that do not exist", "ipmd.exe", Dirs({"missing", "gone"}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsValidInChild(c.name, c.path), c.valid);
  }
}

TEST_F(FileSearchTest, ABareNameIsLookedForWhereDosExecPgmLooksAndNowhereElse) {
  // Not in the current directory unless PATH names it, and not in the root of the current
  // drive for an empty directory of the list, which DosExecPgm skips.
  EXPECT_EQ(IsValidInChild("local.exe", Dirs({"a"}), folders.Os2("here")), 0u);
  EXPECT_EQ(IsValidInChild("local.exe", Dirs({"a"}) + ";.", folders.Os2("here")), 1u);
  EXPECT_EQ(IsValidInChild("rootonly.exe", Dirs({"a", "", "b"}), "D:\\"), 0u);
  EXPECT_EQ(IsValidInChild("rootonly.exe", Dirs({"a", "", "b"}) + ";D:\\", "D:\\"), 1u);
}

TEST_F(FileSearchTest, FileIsValidFindsTheProgramThatDosExecPgmStarts) {
  folders.MakeDir("bin");
  folders.MakeDir("first");
  std::string program = BinPath("pm_test_child");
  std::filesystem::create_symlink(program, folders.Host("bin/IPMD.EXE"));
  std::filesystem::create_symlink(program, folders.Host("bin/tool"));
  struct Case {
    std::string name;
    int code;  // 20 + 2 for valid + 1 for started
  } cases[] = {
      {"ipmd.exe", 23},   {"tool.exe", 23},   {"tool", 23},
      {"absent.exe", 20}, {"readme.txt", 20},  // in a, which is not on PATH
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PATH as a shell gives it, a host list that the OS/2 view turns into OS/2 folders.
    pid_t pid =
        SpawnVimbChild({"file_is_valid_and_runs", "-", c.name},
                       {{"PATH=" + folders.Host("first") + ":" + folders.Host("bin")}, "", ""});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitVimbChildWithoutReport(pid), c.code);
  }
}

TEST_F(FileSearchTest, ANameWithADriveOrDirectoryIsNotLookedForAlongPath) {
  std::string path = Dirs({"b"});
  EXPECT_EQ(IsValidInChild("D:\\rootonly.exe", path), 1u);
  EXPECT_EQ(IsValidInChild("D:rootonly.exe", path, "D:\\"), 1u);
  EXPECT_EQ(IsValidInChild(folders.Os2("a") + "\\ipmd.exe", path), 0u);
  EXPECT_EQ(IsValidInChild("D:\\ipmd.exe", path), 0u);
  EXPECT_EQ(IsValidInChild("nowhere\\ipmd.exe", path), 0u);
  EXPECT_EQ(IsValidInChild("nowhere/ipmd.exe", path), 0u);
}

TEST_F(FileSearchTest, SearchAlongAVariableTakesItsPatternAndItsDirectoriesInOrder) {
  struct Case {
    const char* what;
    std::string name, pattern, path, variable;
    ULONG found;
  } cases[] = {
      {"both extensions of a name with two dots", "ARCHIVE.TAR.GZ", "-", Dirs({"a"}), "PATH", 1},
      {"a pattern that leaves the file out", "ipmd.exe", "*.txt", Dirs({"b"}), "PATH", 0},
      {"a pattern that takes it in", "ipmd.exe", "I*", Dirs({"b"}), "PATH", 1},
      {"an unset variable", "ipmd.exe", "-", Dirs({"b"}), "NO_SUCH_VARIABLE", 0},
      // The current drive is D:, whose root holds rootonly.exe.
      {"a trailing semicolon adds no search", "rootonly.exe", "-", Dirs({"a"}) + ";", "PATH", 0},
      {"an empty directory is the root", "rootonly.exe", "-", Dirs({"a", "", "b"}), "PATH", 1},
      {"a leading semicolon too", "rootonly.exe", "-", ";" + Dirs({"a"}), "PATH", 1},
      {"a folder that does not exist is passed over", "ipmd.exe", "-", Dirs({"missing", "b"}),
       "PATH", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        ResultOfChild({"file_search_env_path", "D:\\", c.name, c.pattern, c.variable}, c.path),
        c.found);
  }
}

}  // namespace
}  // namespace vimb::test
