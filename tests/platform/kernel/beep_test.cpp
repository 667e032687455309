// The beep log: DosBeep's range, the order, pid and time of the entries, the ring that keeps
// the latest ones, reading it page by page, and beeps of another process.
#include "kernel/beep.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "kernel/arena.h"
#include "support/desktop_fixture.h"

namespace pm {
namespace {

class BeepTest : public test::DesktopTest {
 protected:
  // Returns the entries with a sequence number above `seq`, at most cMax of them. The default is
  // twice the size of the ring, so the buffer never limits the result, and a log that returned too
  // many would show.
  static std::vector<EMUBEEP> LogAfter(ULONG seq, ULONG cMax = EMU_BEEPLOG_SIZE * 2) {
    std::vector<EMUBEEP> beeps(cMax);
    ULONG n = 0;
    EXPECT_EQ(EmuQueryBeepLog(seq, beeps.data(), cMax, &n), NO_ERROR);
    beeps.resize(n);
    return beeps;
  }
};

TEST_F(BeepTest, RecordsBeepsInOrderWithTheirProcessAndTime) {
  uint32_t before = DesktopMilliseconds();
  for (ULONG frequency : {600u, 900u, 1200u}) ASSERT_EQ(DosBeep(frequency, 50), NO_ERROR);
  uint32_t after = DesktopMilliseconds();
  auto beeps = LogAfter(0);
  ASSERT_EQ(beeps.size(), 3u);
  ULONG frequencies[] = {600, 900, 1200};
  for (size_t i = 0; i < beeps.size(); ++i) {
    // Each test starts with an empty log, whose numbering begins at 1.
    EXPECT_EQ(beeps[i].ulSeq, i + 1);
    EXPECT_EQ(beeps[i].ulFrequency, frequencies[i]);
    EXPECT_EQ(beeps[i].ulDuration, 50u);
    EXPECT_EQ(beeps[i].pid, PID(getpid()));
    EXPECT_GE(beeps[i].ulTime, before);
    EXPECT_LE(beeps[i].ulTime, after);
    if (i > 0) {
      EXPECT_GE(beeps[i].ulTime, beeps[i - 1].ulTime);
    }
  }
}

// Tests both ends of the range from 37 to 32767 Hz, with the nearest value outside each.
TEST_F(BeepTest, OnlyOs2FrequenciesAreAccepted) {
  struct Case {
    ULONG frequency;
    APIRET rc;
  } cases[] = {{0, ERROR_INVALID_FREQUENCY},
               {36, ERROR_INVALID_FREQUENCY},
               {37, NO_ERROR},
               {32767, NO_ERROR},
               {32768, ERROR_INVALID_FREQUENCY},
               {0xFFFFFFFF, ERROR_INVALID_FREQUENCY}};
  for (const auto& c : cases) EXPECT_EQ(DosBeep(c.frequency, 10), c.rc) << c.frequency;
  auto beeps = LogAfter(0);
  ASSERT_EQ(beeps.size(), 2u) << "a refused beep was logged";
  EXPECT_EQ(beeps[0].ulFrequency, 37u);
  EXPECT_EQ(beeps[1].ulFrequency, 32767u);
  // The platform's own tones (WinAlarm) are not held to DosBeep's range.
  ASSERT_TRUE(RecordBeep(20, 5));
  // The two accepted beeps have the numbers 1 and 2, so the tone is the first entry after 2.
  EXPECT_EQ(LogAfter(2).at(0).ulFrequency, 20u);
}

TEST_F(BeepTest, TheRingKeepsTheLatestBeepsAndReadsPageByPage) {
  // 44 beeps more than fit, so numbers 1 to 44 are overwritten and the oldest one left is 45.
  const ULONG total = EMU_BEEPLOG_SIZE + 44;
  for (ULONG i = 1; i <= total; ++i) ASSERT_EQ(DosBeep(100 + i, i), NO_ERROR);
  auto beeps = LogAfter(0);
  ASSERT_EQ(beeps.size(), size_t(EMU_BEEPLOG_SIZE));
  EXPECT_EQ(beeps.front().ulSeq, total - EMU_BEEPLOG_SIZE + 1);
  EXPECT_EQ(beeps.back().ulSeq, total);
  // Beep i was made with frequency 100 + i, which ties each entry to its number and shows that
  // none was mixed up when the ring wrapped.
  for (const auto& b : beeps) EXPECT_EQ(b.ulFrequency, 100 + b.ulSeq);

  // The start is exclusive: after 290 come 291 to 295. A reader goes on by passing the last number
  // it got.
  auto page = LogAfter(290, 5);
  ASSERT_EQ(page.size(), 5u);
  EXPECT_EQ(page.front().ulSeq, 291u);
  EXPECT_EQ(page.back().ulSeq, 295u);
  EXPECT_TRUE(LogAfter(total).empty());
  // The largest number must not wrap to 0 and return the whole log.
  EXPECT_TRUE(LogAfter(0xFFFFFFFF).empty());
}

TEST_F(BeepTest, BeepsOfAnotherProcessCarryItsPid) {
  pid_t child = SpawnChild({"beep", "440", "100"});
  ASSERT_GT(child, 0);
  // The child has ended by the time the log is read, so its entry must outlive it.
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto beeps = LogAfter(0);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].pid, PID(child));
  EXPECT_EQ(beeps[0].ulFrequency, 440u);
  EXPECT_EQ(beeps[0].ulDuration, 100u);
}

TEST_F(BeepTest, QueryChecksItsArguments) {
  ASSERT_EQ(DosBeep(440, 1), NO_ERROR);
  EMUBEEP beep;
  ULONG n = 99;
  EXPECT_EQ(EmuQueryBeepLog(0, &beep, 1, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(EmuQueryBeepLog(0, nullptr, 1, &n), ERROR_INVALID_PARAMETER);
  // A null buffer is accepted when it has room for no entries. The count is then set from 99 to 0,
  // although a beep is logged.
  EXPECT_EQ(EmuQueryBeepLog(0, nullptr, 0, &n), NO_ERROR);
  EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace pm
