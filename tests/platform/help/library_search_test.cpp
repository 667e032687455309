// Where help libraries are found: a path as it is, else the current folder, the folders of the
// HELP variable and the folder of the program, names compared without regard to case.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "help/library_search.h"
#include "platform/help/help_fixture.h"

namespace pm::help {
namespace {

namespace fs = std::filesystem;

// Builds a temporary tree with three folders and two small files, makes one folder current and
// names the other two in HELP, then checks what FindLibraryFile and LoadLibraries find there. The
// current folder and HELP belong to the whole process, so TearDown puts the folder back and
// removes the variable, which is left unset whatever it held before.
class LibrarySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("pmhelp-search-" + std::to_string(getpid()));
    for (const char* d : {"cwd", "first", "second"}) fs::create_directories(root_ / d);
    // A single "x" is enough to be found but is no valid library, which the loading test relies
    // on.
    std::ofstream(root_ / "cwd" / "here.hlp") << "x";
    std::ofstream(root_ / "second" / "Along.Hlp") << "x";
    old_ = fs::current_path();
    fs::current_path(root_ / "cwd");
    setenv("HELP", (Os2(root_ / "first") + ";;" + Os2(root_ / "second") + "\\").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("HELP");
    // Leave the tree before it is deleted.
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  static std::string Os2(const fs::path& host) {
    char os2[CCHMAXPATH] = {};
    EmuOs2Path(host.c_str(), os2, sizeof os2);
    return os2;
  }
  // fs::canonical throws for a path that does not exist, so an empty search result fails the test
  // here.
  static std::string Canonical(const fs::path& p) { return fs::canonical(p).string(); }

  fs::path root_, old_;
};

TEST_F(LibrarySearch, LooksInTheCurrentFolderThenAlongHelpThenBesideTheProgram) {
  EXPECT_EQ(Canonical(FindLibraryFile("HERE.HLP")), Canonical(root_ / "cwd" / "here.hlp"));
  EXPECT_EQ(Canonical(FindLibraryFile("along.hlp")), Canonical(root_ / "second" / "Along.Hlp"))
      << "the second folder of HELP, an empty entry and a trailing separator passed over";
  // The test library is built beside the test program.
  std::string beside = FindLibraryFile(test::kTestLibrary);
  ASSERT_FALSE(beside.empty());
  char self[4096] = {};
  // readlink adds no terminating zero; the zeroed buffer and the byte held back provide it.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(fs::path(beside).parent_path(), fs::canonical(self).parent_path());
  EXPECT_EQ(FindLibraryFile("MISSING.HLP"), "");
}

TEST_F(LibrarySearch, ANameWithAFolderIsTakenAsItIs) {
  std::string path = Os2(root_ / "second" / "Along.Hlp");
  EXPECT_EQ(Canonical(FindLibraryFile(path)), Canonical(root_ / "second" / "Along.Hlp"));
  // here.hlp does exist in the current folder, so a search that fell back to it would return a
  // path.
  EXPECT_EQ(FindLibraryFile(Os2(root_ / "first") + "\\here.hlp"), "") << "not looked for elsewhere";
}

TEST_F(LibrarySearch, LoadsEveryNamedLibraryOrFailsWithTheFirstThatCannotBeRead) {
  // Two blanks separate the names, and the same library named twice counts as two.
  LibraryLoad two = LoadLibraries(std::string(test::kTestLibrary) + "  " + test::kTestLibrary);
  ASSERT_EQ(two.error, 0u) << two.detail;
  EXPECT_EQ(two.set.Libraries().size(), 2u);
  LibraryLoad broken = LoadLibraries(std::string(test::kTestLibrary) + " here.hlp");
  // The file opens but its first line is wrong, so the error differs from that of a file that is
  // not found.
  EXPECT_EQ(broken.error, HMERR_INVALID_LIB_FILE);
  EXPECT_NE(broken.detail.find("here.hlp: line 1"), std::string::npos) << broken.detail;
  EXPECT_EQ(LoadLibraries("nowhere.hlp").error, HMERR_OPEN_LIB_FILE);
  // A list of blanks names no library, and that is an error too, not an empty success.
  EXPECT_EQ(LoadLibraries("   ").error, HMERR_OPEN_LIB_FILE);
}

}  // namespace
}  // namespace pm::help
