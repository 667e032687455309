// One profile shared by several processes: each sees what the others write, writers running at
// once lose none of each other's changes, and a writer killed at any moment leaves the file as
// one whole version.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "platform/shell/profile/profile_fixture.h"
#include "shell/profile_format.h"
#include "support/wait.h"

namespace pm::test {
namespace {

std::string QueryString(HINI hini, const char* app, const std::string& key) {
  char buffer[256];
  PrfQueryProfileString(hini, app, key.c_str(), "", buffer, sizeof buffer);
  return buffer;
}

bool ExitedCleanly(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ProfileTest, TwoProcessesTakingTurnsSeeEachOthersWrites) {
  constexpr int kRounds = 20;
  std::string file = Os2Path("turns.ini");
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, HINI(0));
  pid_t child = SpawnChild({"profile_alternate", file, std::to_string(kRounds)});
  ASSERT_GT(child, 0);
  for (int i = 0; i < kRounds; ++i) {
    std::string n = std::to_string(i);
    ASSERT_TRUE(PrfWriteProfileString(hini, "VALUES", ("P" + n).c_str(), n.c_str()));
    ASSERT_TRUE(PrfWriteProfileString(hini, "TURN", "NEXT", ("C" + n).c_str()));
    std::string next = "P" + std::to_string(i + 1);
    ASSERT_TRUE(WaitUntil([&] { return QueryString(hini, "TURN", "NEXT") == next; },
                          std::chrono::seconds(20)))
        << "round " << i;
    EXPECT_EQ(QueryString(hini, "VALUES", "C" + n), n);
  }
  int status = WaitChildExit(child);
  EXPECT_TRUE(ExitedCleanly(status)) << "child status " << status;
  EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(ProfileTest, WritersRunningAtOnceLoseNoChange) {
  constexpr int kPerWriter = 30;
  std::string file = Os2Path("writers.ini");
  const char* go = "\\SEM32\\PROFILEWRITERSGO";
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(go, &hev, 0, FALSE), NO_ERROR);
  std::string count = std::to_string(kPerWriter);
  pid_t first = SpawnChild({"profile_write_keys", file, "first", count, go});
  pid_t second = SpawnChild({"profile_write_keys", file, "second", count, go});
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, HINI(0));
  ASSERT_EQ(DosPostEventSem(hev), NO_ERROR);
  for (int i = 0; i < kPerWriter; ++i) {
    std::string key = "test" + std::to_string(i);
    ASSERT_TRUE(PrfWriteProfileString(hini, "W", key.c_str(), std::to_string(i).c_str()));
  }
  EXPECT_TRUE(ExitedCleanly(WaitChildExit(first, 30000)));
  EXPECT_TRUE(ExitedCleanly(WaitChildExit(second, 30000)));
  DosCloseEventSem(hev);

  for (const char* writer : {"first", "second", "test"}) {
    for (int i = 0; i < kPerWriter; ++i) {
      EXPECT_EQ(QueryString(hini, "W", writer + std::to_string(i)), std::to_string(i))
          << writer << i;
    }
  }
  EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(ProfileTest, WriteThatChangesNothingDoesNotHoldUpOtherWriters) {
  std::string file = Os2Path("idle.ini");
  const char* go = "\\SEM32\\PROFILEIDLEGO";
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(go, &hev, 0, TRUE), NO_ERROR);
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, HINI(0));
  ASSERT_TRUE(PrfWriteProfileString(hini, "A", "K", "v"));
  // Another process replaces the file, so that this one's next write starts by reading it.
  pid_t first = SpawnChild({"profile_write_keys", file, "first", "1", go});
  ASSERT_TRUE(ExitedCleanly(WaitChildExit(first)));
  EXPECT_TRUE(PrfWriteProfileString(hini, "GONE", "KEY", nullptr));
  pid_t second = SpawnChild({"profile_write_keys", file, "second", "1", go});
  EXPECT_TRUE(ExitedCleanly(WaitChildExit(second))) << "the second writer was held up";
  EXPECT_EQ(QueryString(hini, "W", "second0"), "0");
  EXPECT_TRUE(PrfCloseProfile(hini));
  DosCloseEventSem(hev);
}

// The value that write n of profile_write_loop stores (keep in step with the child).
std::string KillTestValue(uint64_t n) {
  std::string value(49152 + n * 7919 % 16384, '\0');
  std::memcpy(value.data(), &n, sizeof n);
  for (size_t i = sizeof n; i < value.size(); ++i) value[i] = char((n * 31 + i) & 0xFF);
  return value;
}

// Checks that `data` is exactly the state after some write m of the loop and answers m: write
// n replaces key K<n % 4>, so the keys hold the writes m-3 .. m, whole.
uint64_t WholeStateOf(const shell::ProfileData& data) {
  const shell::ProfileApp* app = data.FindApp("BIG");
  if (!app) return 0;
  std::map<uint64_t, std::string> writes;
  for (const shell::ProfileKey& key : app->keys) {
    uint64_t n = 0;
    EXPECT_GE(key.value.bytes.size(), sizeof n) << key.name;
    if (key.value.bytes.size() < sizeof n) return 0;
    std::memcpy(&n, key.value.bytes.data(), sizeof n);
    EXPECT_TRUE(key.value.binary);
    EXPECT_EQ(key.name, "K" + std::to_string(n % 4));
    EXPECT_TRUE(key.value.bytes == KillTestValue(n)) << key.name << " of write " << n;
    writes[n] = key.name;
  }
  if (writes.empty()) return 0;
  uint64_t last = writes.rbegin()->first;
  EXPECT_EQ(writes.size(), std::min<uint64_t>(last, 4)) << "keys of different states";
  EXPECT_EQ(writes.begin()->first, last - writes.size() + 1) << "keys of different states";
  return last;
}

TEST_F(ProfileTest, WriterKilledAtAnyMomentLeavesOneWholeVersion) {
  std::string file = Os2Path("killed.ini");
  std::mt19937 random(std::random_device{}());
  uint64_t before = 0;
  for (int round = 0; round < 20; ++round) {
    // The writer kills itself at a random moment after a random number of whole writes.
    int writes = 1 + int(random() % 4);
    uint32_t seed = random();
    SCOPED_TRACE("round " + std::to_string(round) + ", writes " + std::to_string(writes) +
                 ", seed " + std::to_string(seed));
    pid_t child =
        SpawnChild({"profile_write_loop", file, std::to_string(writes), std::to_string(seed)});
    ASSERT_GT(child, 0);
    int status = WaitChildExit(child, 30000);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    shell::ParsedProfile parsed = shell::ParseProfile(ReadFile(HostPath("killed.ini")));
    ASSERT_TRUE(parsed.recognised);
    EXPECT_FALSE(parsed.Damaged());
    uint64_t after = WholeStateOf(parsed.data);
    EXPECT_GE(after, before + writes) << "a write that was done is lost";
    before = after;
  }
  // The profile goes on working, over whatever the killed writers left beside it.
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, HINI(0));
  EXPECT_EQ(LastError(), ERRORID(0));
  ASSERT_TRUE(PrfWriteProfileString(hini, "AFTER", "KEY", "value"));
  EXPECT_EQ(QueryString(hini, "AFTER", "KEY"), "value");
  EXPECT_EQ(WholeStateOf(shell::ParseProfile(ReadFile(HostPath("killed.ini"))).data), before);
  EXPECT_TRUE(PrfCloseProfile(hini));
}

}  // namespace
}  // namespace pm::test
