// EmuQueryProgramFile and EmuQueryProgramEnvironment tell what DosExecPgm starts: the file it
// runs for a name and the environment it gives, the same that a child started by it reports.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "support/desktop_fixture.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using test::DesktopTest;

// The cast matters because std::tolower is undefined for negative values, which a plain char can
// hold for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a block at its zeros: "A=1\0B=2\0\0" gives "A=1" and "B=2". The block must end with an
// empty string, or the loop would read past it.
std::vector<std::string> Entries(const char* block) {
  std::vector<std::string> entries;
  for (const char* e = block; *e; e += std::strlen(e) + 1) entries.emplace_back(e);
  return entries;
}

// The tests change PATH for the whole test process, so the fixture saves it and puts it back. dir_
// is a scratch tree with an Apps directory, for program names and child reports.
class ProgramQueryTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    child_ = BinPath("pm_test_child");
    dir_ = fs::temp_directory_path() / ("pm-query-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id left behind; create_symlink would fail on an
    // existing link.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Apps");
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because a later setenv may invalidate the pointer from getenv.
    // An unset PATH is kept as an empty string.
    oldPath_ = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
    DesktopTest::TearDown();
  }

  std::string child_, oldPath_;
  fs::path dir_;
};

TEST_F(ProgramQueryTest, TheFileIsTheOneDosExecPgmRuns) {
  fs::path app = dir_ / "Apps" / "MyApp";
  // The link has a mixed-case name, so the lowercased OS/2 paths below are found only if case is
  // ignored. Results are compared in canonical form, which makes the link and its target equal.
  fs::create_symlink(child_, app);
  char os2[CCHMAXPATH] = {};
  ASSERT_EQ(EmuOs2Path(app.c_str(), os2, sizeof os2), NO_ERROR);
  std::string bin = child_.substr(0, child_.rfind('/'));
  // Puts the child's directory first, so that the bare names in the cases are found along PATH.
  setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
  struct Case {
    std::string name;
    APIRET rc;
    std::string file;  // canonical, when found
  } cases[] = {
      {"pm_test_child", NO_ERROR, fs::canonical(child_).string()},
      {"PM_TEST_CHILD.EXE", NO_ERROR, fs::canonical(child_).string()},
      {Lower(os2), NO_ERROR, fs::canonical(child_).string()},
      {Lower(os2) + ".exe", NO_ERROR, fs::canonical(child_).string()},
      {app.string(), NO_ERROR, fs::canonical(child_).string()},
      {"surely_no_such_program", ERROR_FILE_NOT_FOUND, ""},
      {(dir_ / "Apps" / "none").string(), ERROR_FILE_NOT_FOUND, ""},
      {(dir_ / "no" / "none").string(), ERROR_PATH_NOT_FOUND, ""},
      {(dir_ / "Apps").string(), ERROR_ACCESS_DENIED, ""},
  };
  // The failing cases tell three errors apart: a missing last component is a file not found, a
  // missing directory before it is a path not found, and a directory named as the program is
  // access denied.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty so that the failing cases prove the call clears the buffer.
    char host[CCHMAXPATH] = "x";
    EXPECT_EQ(EmuQueryProgramFile(c.name.c_str(), host, sizeof host), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(fs::canonical(host).string(), c.file);
    } else {
      EXPECT_STREQ(host, "");
    }
    // DosExecPgm agrees on whether the name starts a program.
    RESULTCODES res{};
    // Appending the zeros as single characters keeps them in the string; inside a literal they
    // would cut it short.
    std::string block = c.name + '\0' + "exit_with 0" + '\0' + '\0';
    EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, block.c_str(), nullptr, &res, c.name.c_str()),
              c.rc);
  }
}

TEST_F(ProgramQueryTest, BadArgumentsAndShortBuffersAreRefused) {
  char host[8] = "x";
  EXPECT_EQ(EmuQueryProgramFile(nullptr, host, sizeof host), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(EmuQueryProgramFile("pm_test_child", nullptr, 64), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(EmuQueryProgramFile("", host, sizeof host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(EmuQueryProgramFile(child_.c_str(), host, sizeof host), ERROR_BUFFER_OVERFLOW);

  // The literal's own terminator supplies the second zero that ends the block.
  static const char block[] = "A=1\0B=2\0";
  ULONG needed = 0;
  char small[4];
  EXPECT_EQ(EmuQueryProgramEnvironment(block, small, sizeof small, &needed), ERROR_BUFFER_OVERFLOW);
  // The length is needed because construction from a plain literal would stop at the first zero: 4
  // + 4 + 11 = 19 characters. The full size also counts the desktop's name and both closing zeros,
  // so a name of 5 characters makes 26.
  std::string expected = std::string("A=1\0B=2\0PM_DESKTOP=", 19) + DesktopName() + '\0' + '\0';
  EXPECT_EQ(needed, expected.size());
  std::vector<char> fits(needed);
  EXPECT_EQ(EmuQueryProgramEnvironment(block, fits.data(), needed, nullptr), NO_ERROR);
  EXPECT_EQ(std::string(fits.data(), fits.size()), expected);
  // A null buffer is refused when its size is not zero; with size 0 it is a query for the size
  // needed, as the next test uses it.
  EXPECT_EQ(EmuQueryProgramEnvironment(block, nullptr, 16, &needed), ERROR_INVALID_PARAMETER);
  // An environment block without its end is not read past 64 KiB.
  std::string endless(70 << 10, 'x');
  // The string holds 71680 characters before its first zero, so the limit of 65536 is reached
  // first.
  EXPECT_EQ(EmuQueryProgramEnvironment(endless.c_str(), fits.data(), needed, &needed),
            ERROR_BAD_ENVIRONMENT);
}

// The environment is what a child started by DosExecPgm finds in its host environment.
TEST_F(ProgramQueryTest, TheEnvironmentIsTheOneTheChildGets) {
  // Set before the loop, so both passes run with these in the caller's environment. With the given
  // block the child must not see them; with a null block it must.
  setenv("PM_QUERY_INHERITED", "from the caller", 1);
  setenv("HELP", "/opt/help", 1);
  static const char given[] = "PATH=C:\\usr\\bin;C:\\bin\0PM_QUERY_GIVEN=two words\0TMP=C:\\var\0";
  std::string names = "PATH PM_QUERY_GIVEN PM_QUERY_INHERITED HELP TMP PM_DESKTOP";
  for (const char* block : {static_cast<const char*>(given), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(block ? "a block" : "the caller's environment");
    ULONG needed = 0;
    // The first call only asks for the size, and the second fills an area of exactly that size.
    ASSERT_EQ(EmuQueryProgramEnvironment(block, nullptr, 0, &needed), ERROR_BUFFER_OVERFLOW);
    std::vector<char> area(needed);
    ASSERT_EQ(EmuQueryProgramEnvironment(block, area.data(), needed, &needed), NO_ERROR);
    std::vector<std::string> entries = Entries(area.data());

    fs::path report = dir_ / "report";
    // Without this, the second pass could read the report of the first.
    fs::remove(report);
    std::string arguments = std::string("pm_test_child") + '\0' + "report_host_env " +
                            report.string() + " " + names + '\0' + '\0';
    RESULTCODES res{};
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, arguments.c_str(), block, &res, child_.c_str()),
              NO_ERROR);
    std::ifstream in(report);
    int seen = 0;
    for (std::string line; std::getline(in, line); ++seen) {
      // " unset" is 6 characters, so "HELP unset" gives "HELP". The equals sign added below keeps
      // a longer name with the same beginning from matching.
      if (line.ends_with(" unset")) {
        std::string name = line.substr(0, line.size() - 6);
        for (const std::string& e : entries) EXPECT_FALSE(e.starts_with(name + "=")) << e;
      } else {
        // Lines for variables that are set must equal an entry in full, name and value.
        EXPECT_NE(std::find(entries.begin(), entries.end(), line), entries.end()) << line;
      }
    }
    // One line for each of the six names; without this count, a missing or short report would pass
    // unnoticed.
    EXPECT_EQ(seen, 6);
    // Holds for the given block too, which does not name the desktop: the call adds it.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "PM_DESKTOP=" + DesktopName()),
              entries.end());
  }
  unsetenv("PM_QUERY_INHERITED");
  unsetenv("HELP");
}

}  // namespace
}  // namespace pm
