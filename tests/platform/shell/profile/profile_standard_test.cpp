// The user and system profiles named by USER_INI and SYSTEM_INI, their defaults in the home
// folder, HINI_PROFILE searching both, and PrfOpenProfile of names relative to the current
// directory.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/shell/profile/profile_fixture.h"

namespace pm::test {
namespace {

std::string QueryString(HINI hini, const char* app, const char* key) {
  char buffer[256];
  PrfQueryProfileString(hini, app, key, "<missing>", buffer, sizeof buffer);
  return buffer;
}

std::string AppList(HINI hini) {
  char buffer[256];
  ULONG n = PrfQueryProfileString(hini, nullptr, nullptr, nullptr, buffer, sizeof buffer);
  return std::string(buffer, n);
}

TEST_F(ProfileTest, UserAndSystemProfilesComeFromTheirVariables) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "SHARED", "KEY", "user"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USER, "USERONLY", "KEY", "user"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "SHARED", "KEY", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEM, "SHARED", "SYSKEY", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEM, "SYSONLY", "KEY", "system"));

  // Each is an ordinary profile file that PrfOpenProfile can open as well.
  HINI user = PrfOpenProfile(0, Os2Path("user.ini").c_str());
  ASSERT_NE(user, HINI(0));
  EXPECT_EQ(QueryString(user, "USERONLY", "KEY"), "user");
  EXPECT_EQ(QueryString(user, "SYSONLY", "KEY"), "<missing>");
  EXPECT_TRUE(PrfCloseProfile(user));

  // HINI_PROFILE takes a value from the user profile first, and lists the names of both.
  EXPECT_EQ(QueryString(HINI_PROFILE, "SHARED", "KEY"), "user");
  EXPECT_EQ(QueryString(HINI_PROFILE, "SHARED", "SYSKEY"), "system");
  EXPECT_EQ(QueryString(HINI_PROFILE, "SYSONLY", "KEY"), "system");
  EXPECT_EQ(AppList(HINI_PROFILE), std::string("SHARED\0USERONLY\0SYSONLY\0\0", 25));
  char keys[64];
  ULONG n = PrfQueryProfileString(HINI_PROFILE, "SHARED", nullptr, nullptr, keys, sizeof keys);
  EXPECT_EQ(std::string(keys, n), std::string("KEY\0SYSKEY\0\0", 12));

  // Writes through HINI_PROFILE go to the user profile alone.
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "SYSONLY", "KEY", "written"));
  EXPECT_EQ(QueryString(HINI_USER, "SYSONLY", "KEY"), "written");
  EXPECT_EQ(QueryString(HINI_SYSTEM, "SYSONLY", "KEY"), "system");

  // A new value of the variable names another file from the next call on.
  setenv("USER_INI", Os2Path("other.ini").c_str(), 1);
  EXPECT_EQ(QueryString(HINI_USER, "USERONLY", "KEY"), "<missing>");
  ASSERT_TRUE(PrfWriteProfileString(HINI_USER, "OTHER", "KEY", "other"));
  EXPECT_TRUE(Exists(HostPath("other.ini")));
  EXPECT_EQ(QueryString(HINI_PROFILE, "OTHER", "KEY"), "other");
}

TEST_F(ProfileTest, UnsetVariablesUseTheHomeFolderFromTheFirstWrite) {
  unsetenv("USER_INI");
  unsetenv("SYSTEM_INI");
  EXPECT_EQ(QueryString(HINI_USER, "A", "K"), "<missing>");
  EXPECT_FALSE(Exists(HostPath(".pm")));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USER, "A", "K", "user"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEM, "A", "K", "system"));
  EXPECT_NE(ReadFile(HostPath(".pm/os2.ini")).find("K=user"), std::string::npos);
  EXPECT_NE(ReadFile(HostPath(".pm/os2sys.ini")).find("K=system"), std::string::npos);
}

TEST_F(ProfileTest, NamesWithoutFolderAreOpenedInTheCurrentDirectory) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(HostPath("").c_str()), 0);
  HINI created = PrfOpenProfile(0, "ZORAVENT.INI");
  // An existing file is found whatever the case of its name, as OS/2 names compare.
  WriteFile(HostPath("other.ini"), "[MODE]\nLEVEL=F\n");
  HINI found = PrfOpenProfile(0, "OTHER.INI");
  EXPECT_EQ(chdir(previous), 0);

  ASSERT_NE(created, HINI(0));
  EXPECT_TRUE(Exists(HostPath("ZORAVENT.INI")));
  ASSERT_NE(found, HINI(0));
  EXPECT_EQ(QueryString(found, "MODE", "LEVEL"), "F");
  ASSERT_TRUE(PrfWriteProfileString(found, "MODE", "HILITE", "O"));
  EXPECT_FALSE(Exists(HostPath("OTHER.INI")));
  EXPECT_NE(ReadFile(HostPath("other.ini")).find("HILITE=O"), std::string::npos);
  EXPECT_TRUE(PrfCloseProfile(created));
  EXPECT_TRUE(PrfCloseProfile(found));
}

}  // namespace
}  // namespace pm::test
