/*
 * Gives a test a fresh temporary folder and points the profile variables into it. Set-up saves the
 * old values before it overwrites them; tear-down restores those first and deletes the folder
 * last. The folder path and the saved list are the state that links the two.
 */
#include "platform/shell/profile/profile_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pm::test {

void ProfileTest::SetUp() {
  DesktopTest::SetUp();
  // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "pm-profile-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  for (const char* name : {"USER_INI", "SYSTEM_INI", "HOME"}) {
    const char* value = getenv(name);
    // nullopt marks a variable that was not set at all, so that TearDown unsets it instead of
    // leaving it empty.
    savedEnvironment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  setenv("USER_INI", Os2Path("user.ini").c_str(), 1);
  setenv("SYSTEM_INI", Os2Path("system.ini").c_str(), 1);
  setenv("HOME", folder_.c_str(), 1);
}

void ProfileTest::TearDown() {
  DesktopTest::TearDown();
  for (const auto& [name, value] : savedEnvironment_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::error_code ignored;
  // folder_ stays empty when SetUp stops before the folder exists.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string ProfileTest::Os2Path(const std::string& name) const {
  char os2[CCHMAXPATH * 4] = {};
  EXPECT_EQ(EmuOs2Path(HostPath(name).c_str(), os2, sizeof os2), NO_ERROR);
  return os2;
}

std::string ProfileTest::ReadFile(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ProfileTest::WriteFile(const std::string& host, const std::string& bytes) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << host;
}

bool ProfileTest::Exists(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0;
}

}  // namespace pm::test
