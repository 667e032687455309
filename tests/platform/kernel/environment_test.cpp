// The two views of the environment: path variables converted between host and OS/2 form (and
// other variables left alone), the TMP that the OS/2 view always has, and the calling process's
// OS/2 view following its host environment.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kernel/environment.h"
#include "kernel/paths.h"
#include "support/desktop_fixture.h"

namespace pm {
namespace {

namespace fs = std::filesystem;

struct Conversion {
  const char* name;
  std::string from;
  std::optional<std::string> to;
};

TEST(EnvironmentViews, HostValuesOfPathVariablesTurnIntoOs2Form) {
  const Conversion cases[] = {
      {"PATH", "/usr/bin:/bin", "C:\\usr\\bin;C:\\bin"},
      {"PATH", "/usr/bin/::/usr/./sbin/", "C:\\usr\\bin;C:\\usr\\sbin"},
      {"PATH", "bin:./tools", "bin;.\\tools"},
      {"DPATH", "/data", "C:\\data"},
      {"HELP", "/opt/help:/usr/share/help", "C:\\opt\\help;C:\\usr\\share\\help"},
      {"BOOKSHELF", "/books", "C:\\books"},
      {"INCLUDE", "/usr/include", "C:\\usr\\include"},
      {"LIB", "/usr/lib:/lib", "C:\\usr\\lib;C:\\lib"},
      {"TMP", "/var/tmp", "C:\\var\\tmp"},
      {"TEMP", "/", "C:\\"},
      {"USER_INI", "/home/u/.pm/os2.ini", "C:\\home\\u\\.pm\\os2.ini"},
      {"SYSTEM_INI", "rel/os2sys.ini", "rel\\os2sys.ini"},
      // Already in OS/2 form: taken as it is.
      {"PATH", "C:\\OS2;D:\\TOOLS", "C:\\OS2;D:\\TOOLS"},
      {"PATH", "\\bin", "\\bin"},
      {"TMP", "d:/scratch", "d:/scratch"},
      {"HELP", "/opt/help;/usr/share/help", "/opt/help;/usr/share/help"},
      // Nothing left: the variable has no OS/2 form.
      {"PATH", "", std::nullopt},
      {"PATH", "::", std::nullopt},
      {"TMP", "", std::nullopt},
      // Not path variables: the same in both views.
      {"HOME", "/root", "/root"},
      {"path", "/usr/bin:/bin", "/usr/bin:/bin"},
      {"PM_DESKTOP", "desk", "desk"},
  };
  for (const Conversion& c : cases)
    EXPECT_EQ(Os2ValueOf(c.name, c.from), c.to) << c.name << "=" << c.from;
}

TEST(EnvironmentViews, Os2ValuesOfPathVariablesTurnIntoHostForm) {
  const Conversion cases[] = {
      {"PATH", "C:\\usr\\bin;C:\\bin", "/usr/bin:/bin"},
      {"PATH", "C:\\usr\\bin;;\\bin\\", "/usr/bin:/bin"},
      {"PATH", "bin;.\\tools", "bin:./tools"},
      {"HELP", "c:/opt/help", "/opt/help"},
      {"TMP", "C:\\var\\tmp", "/var/tmp"},
      {"TEMP", "C:\\", "/"},
      {"USER_INI", "C:\\home\\u\\os2.ini", "/home/u/os2.ini"},
      // Already in host form: taken as it is.
      {"PATH", "/usr/bin:/bin", "/usr/bin:/bin"},
      {"TMP", "/var/tmp", "/var/tmp"},
      // A drive that is not mapped names no folder of the host.
      {"PATH", "Q:\\tools;C:\\bin", "/bin"},
      {"TMP", "Q:\\tmp", std::nullopt},
      {"HOME", "C:\\root", "C:\\root"},
  };
  for (const Conversion& c : cases)
    EXPECT_EQ(HostValueOf(c.name, c.from), c.to) << c.name << "=" << c.from;
}

// With C: on a folder of its own and D: elsewhere, host paths outside both have no OS/2 form.
TEST(EnvironmentViews, TheDriveMapDecidesTheOs2Form) {
  fs::path root = fs::temp_directory_path() / ("pm-env-" + std::to_string(getpid()));
  fs::create_directories(root / "c" / "bin");
  fs::create_directories(root / "d" / "tools");
  std::string c = fs::canonical(root / "c").string(), d = fs::canonical(root / "d").string();
  ConfigureDrives(("C=" + c + ";D=" + d).c_str());
  const Conversion toOs2[] = {
      {"PATH", c + "/bin:/usr/bin:" + d + "/tools", "C:\\bin;D:\\tools"},
      {"TMP", d, "D:\\"},
      {"TMP", "/var/tmp", std::nullopt},
  };
  for (const Conversion& k : toOs2) EXPECT_EQ(Os2ValueOf(k.name, k.from), k.to) << k.from;
  EXPECT_EQ(HostValueOf("PATH", "C:\\bin;D:\\tools"), c + "/bin:" + d + "/tools");
  std::vector<std::string> view = Os2EnvironmentOf({"TMPDIR=/var/tmp"});
  EXPECT_EQ(view, std::vector<std::string>{"TMPDIR=/var/tmp"})
      << "neither TMPDIR nor /tmp lies on a drive, so there is no TMP to give";
  ConfigureDrives(std::getenv("PM_DRIVES"));
  fs::remove_all(root);
}

TEST(EnvironmentViews, TheOs2ViewAlwaysHasTmp) {
  struct Case {
    std::vector<std::string> host;
    std::string tmp;
  } cases[] = {
      {{"HOME=/root"}, "C:\\tmp"},    {{"TMPDIR=/var/tmp"}, "C:\\var\\tmp"},
      {{"TMPDIR="}, "C:\\tmp"},       {{"TMP=/srv/scratch", "TMPDIR=/var/tmp"}, "C:\\srv\\scratch"},
      {{"TMP=D:\\TEMP"}, "D:\\TEMP"}, {{"TMP="}, "C:\\tmp"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> view = Os2EnvironmentOf(c.host);
    std::vector<std::string> tmps;
    for (const std::string& e : view)
      if (e.starts_with("TMP=")) tmps.push_back(e.substr(4));
    EXPECT_EQ(tmps, std::vector<std::string>{c.tmp}) << c.host[0];
  }
}

TEST(EnvironmentViews, WholeEnvironmentsGoThereAndBackAgain) {
  std::vector<std::string> host{"PATH=/usr/bin:/bin", "HELP=/opt/help", "TMP=/var/tmp",
                                "HOME=/root", "NOEQUALS"};
  std::vector<std::string> os2 = Os2EnvironmentOf(host);
  EXPECT_EQ(os2, (std::vector<std::string>{"PATH=C:\\usr\\bin;C:\\bin", "HELP=C:\\opt\\help",
                                           "TMP=C:\\var\\tmp", "HOME=/root", "NOEQUALS"}));
  EXPECT_EQ(HostEnvironmentOf(os2), host);
}

class EnvironmentOfTheProcess : public test::DesktopTest {};

// The process's own OS/2 view is made from its host environment as that is when asked, and a
// view handed out before stays readable.
TEST_F(EnvironmentOfTheProcess, IsItsHostEnvironmentInOs2Form) {
  setenv("PATH", "/usr/bin:/bin", 1);
  setenv("HELP", "C:\\HELP;D:\\MORE", 1);
  unsetenv("TMP");
  unsetenv("TMPDIR");
  PCSZ value = nullptr;
  ASSERT_EQ(DosScanEnv("PATH", &value), APIRET(NO_ERROR));
  EXPECT_STREQ(value, "C:\\usr\\bin;C:\\bin");
  const char* before = value;
  ASSERT_EQ(DosScanEnv("HELP", &value), APIRET(NO_ERROR));
  EXPECT_STREQ(value, "C:\\HELP;D:\\MORE");
  ASSERT_EQ(DosScanEnv("TMP", &value), APIRET(NO_ERROR));
  EXPECT_STREQ(value, "C:\\tmp");

  setenv("PATH", "/sbin", 1);
  ASSERT_EQ(DosScanEnv("PATH", &value), APIRET(NO_ERROR));
  EXPECT_STREQ(value, "C:\\sbin");
  EXPECT_STREQ(before, "C:\\usr\\bin;C:\\bin");
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(nullptr, &pib), APIRET(NO_ERROR));
  bool found = false;
  for (const char* e = pib->pib_pchenv; *e; e += std::strlen(e) + 1)
    found = found || std::string(e) == "PATH=C:\\sbin";
  EXPECT_TRUE(found) << "the information block shows the same view";
  std::string path;
  EXPECT_TRUE(Os2Variable("PATH", &path));
  EXPECT_EQ(path, "C:\\sbin");
  EXPECT_FALSE(Os2Variable("PAT", &path));
}

}  // namespace
}  // namespace pm
