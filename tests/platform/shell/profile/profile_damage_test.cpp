// Profiles whose file is damaged, cut short, not a profile at all, read-only or edited by hand
// while open: what can be read is read, the damage is reported, and nothing that was in the
// file is lost or overwritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/shell/profile/profile_fixture.h"

namespace pm::test {
namespace {

std::string Value(int i) {
  return std::string(300 + i * 37, char('a' + i % 26)) + std::to_string(i);
}

std::string QueryString(HINI hini, const char* app, const char* key) {
  std::vector<char> buffer(2048);
  PrfQueryProfileString(hini, app, key, "<missing>", buffer.data(), ULONG(buffer.size()));
  return buffer.data();
}

constexpr int kValues = 12;

class DamagedProfileTest : public ProfileTest {
 protected:
  // A profile of kValues string values, K0 .. K11 under the applications A0 .. A2; its bytes.
  std::string WriteWhole(const std::string& name) {
    HINI hini = PrfOpenProfile(0, Os2Path(name).c_str());
    EXPECT_NE(hini, HINI(0));
    for (int i = 0; i < kValues; ++i) {
      std::string app = "A" + std::to_string(i / 4), key = "K" + std::to_string(i);
      EXPECT_TRUE(PrfWriteProfileString(hini, app.c_str(), key.c_str(), Value(i).c_str()));
    }
    EXPECT_TRUE(PrfCloseProfile(hini));
    return ReadFile(HostPath(name));
  }
};

TEST_F(DamagedProfileTest, CutFileOpensWithTheWholeValuesBeforeTheCut) {
  const std::string whole = WriteWhole("whole.ini");
  std::mt19937 random(std::random_device{}());
  std::vector<size_t> cuts = {whole.find("[A1]") + 2, whole.find("K5=") + 2,
                              whole.find('\n', whole.find("K7=")) + 1, whole.size() - 3};
  for (int i = 0; i < 8; ++i) cuts.push_back(1 + random() % (whole.size() - 1));

  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
    std::string name = "cut" + std::to_string(cut) + ".ini";
    WriteFile(HostPath(name), whole.substr(0, cut));
    LastError();
    HINI hini = PrfOpenProfile(0, Os2Path(name).c_str());
    ASSERT_NE(hini, HINI(0));
    EXPECT_EQ(LastError(), ERRORID(PMERR_INI_FILE_CORRUPT));
    for (int k = 0; k < kValues; ++k) {
      std::string app = "A" + std::to_string(k / 4), key = "K" + std::to_string(k);
      std::string line = key + "=" + Value(k) + "\n";
      bool wholeBeforeCut = whole.find(line) + line.size() <= cut;
      std::string read = QueryString(hini, app.c_str(), key.c_str());
      EXPECT_EQ(read, wholeBeforeCut ? Value(k) : "<missing>") << key;
    }
    // The next change writes a whole profile and keeps the damaged file beside it.
    ASSERT_TRUE(PrfWriteProfileString(hini, "NEW", "KEY", "value"));
    EXPECT_EQ(ReadFile(HostPath(name + ".damaged")), whole.substr(0, cut));
    EXPECT_TRUE(PrfCloseProfile(hini));
    LastError();
    hini = PrfOpenProfile(0, Os2Path(name).c_str());
    EXPECT_EQ(LastError(), ERRORID(0));
    EXPECT_EQ(QueryString(hini, "NEW", "KEY"), "value");
    EXPECT_TRUE(PrfCloseProfile(hini));
  }
}

TEST_F(DamagedProfileTest, FileThatIsNotAProfileIsRefusedAndLeftAlone) {
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random());
  noise[0] = '\x01';
  const std::vector<std::string> files = {noise, std::string("\xFF\xFF\xFF\xFF\x14\0\0\0", 8),
                                          "#!/bin/sh\necho [A]\nA=B\n"};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    WriteFile(HostPath("user.ini"), files[i]);
    EXPECT_EQ(PrfOpenProfile(0, Os2Path("user.ini").c_str()), HINI(0));
    EXPECT_EQ(LastError(), ERRORID(PMERR_INI_FILE_CORRUPT));
    // The user profile named by USER_INI is the same file: it gives defaults and takes nothing.
    EXPECT_EQ(QueryString(HINI_USER, "A", "B"), "<missing>");
    EXPECT_EQ(LastError(), ERRORID(PMERR_INI_FILE_CORRUPT));
    EXPECT_FALSE(PrfWriteProfileString(HINI_USER, "A", "B", "C"));
    EXPECT_EQ(LastError(), ERRORID(PMERR_INI_FILE_CORRUPT));
    EXPECT_EQ(ReadFile(HostPath("user.ini")), files[i]);
  }
}

// A FIFO would keep an open waiting for a writer for ever: it and a device are refused at once,
// as the profile of a handle and as the user profile.
TEST_F(DamagedProfileTest, WhatIsNotAFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(HostPath("fifo.ini").c_str(), 0600), 0);
  char device[CCHMAXPATH] = {};
  ASSERT_EQ(EmuOs2Path("/dev/null", device, sizeof device), APIRET(NO_ERROR));
  for (const std::string& os2 : {Os2Path("fifo.ini"), std::string(device)}) {
    SCOPED_TRACE(os2);
    setenv("USER_INI", os2.c_str(), 1);
    auto opened = std::async(std::launch::async, [&] {
      HINI hini = PrfOpenProfile(0, os2.c_str());
      ERRORID openError = LastError();
      std::string user = QueryString(HINI_USER, "A", "B");
      return std::make_tuple(hini, openError, user, LastError());
    });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Give the waiting open its writer, so that the thread can end.
      int writer = open(HostPath("fifo.ini").c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << "opening the profile waits";
      opened.wait();
      if (writer >= 0) close(writer);
      continue;
    }
    auto [hini, openError, user, userError] = opened.get();
    EXPECT_EQ(hini, HINI(0));
    EXPECT_EQ(openError, ERRORID(PMERR_OPENING_INI_FILE));
    EXPECT_EQ(user, "<missing>");
    EXPECT_EQ(userError, ERRORID(PMERR_OPENING_INI_FILE));
  }
  struct stat st {};
  ASSERT_EQ(lstat(HostPath("fifo.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

TEST_F(DamagedProfileTest, ReadOnlyFileIsReadButNotChanged) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const std::string whole = WriteWhole("readonly.ini");
  ASSERT_EQ(chmod(HostPath("readonly.ini").c_str(), 0444), 0);
  HINI hini = PrfOpenProfile(0, Os2Path("readonly.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  EXPECT_EQ(QueryString(hini, "A0", "K1"), Value(1));
  EXPECT_FALSE(PrfWriteProfileString(hini, "A0", "K1", "changed"));
  EXPECT_EQ(LastError(), ERRORID(PMERR_INI_WRITE_FAIL));
  EXPECT_EQ(QueryString(hini, "A0", "K1"), Value(1));
  EXPECT_EQ(ReadFile(HostPath("readonly.ini")), whole);
  EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(DamagedProfileTest, FileChangedOnDiskWhileOpenIsReadAgain) {
  WriteWhole("edited.ini");
  HINI hini = PrfOpenProfile(0, Os2Path("edited.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  EXPECT_EQ(QueryString(hini, "A0", "K0"), Value(0));
  // Edited in place, keeping the inode, and then removed: both are noticed.
  WriteFile(HostPath("edited.ini"), "[A0]\nK0=edited by hand\n");
  EXPECT_EQ(QueryString(hini, "A0", "K0"), "edited by hand");
  EXPECT_EQ(QueryString(hini, "A0", "K1"), "<missing>");
  ASSERT_EQ(unlink(HostPath("edited.ini").c_str()), 0);
  EXPECT_EQ(QueryString(hini, "A0", "K0"), "<missing>");
  ASSERT_TRUE(PrfWriteProfileString(hini, "A0", "K0", "again"));
  EXPECT_NE(ReadFile(HostPath("edited.ini")).find("K0=again"), std::string::npos);
  EXPECT_TRUE(PrfCloseProfile(hini));
}

}  // namespace
}  // namespace pm::test
