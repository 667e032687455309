// The journal ring: order and delays, wrap-around, the 99-entry limit and the overflow beeps,
// peek on an empty ring, reset, head replacement, its lock, and producers in other processes.
#include "trace/journal_ring.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "ring_exchange.h"
#include "support/wait.h"
#include "vimb_desktop_test.h"

namespace {

using vimb::JournalGet;
using vimb::JournalPeek;
using vimb::JournalPut;
using vimb::JournalReplaceHead;
using vimb::JournalReset;
using vimb::JournalRing;
using vimb::kJournalSlots;

// A message whose every field tells which one it is.
QMSG Msg(ULONG n) {
  QMSG msg{};
  // Message 2 gets hwnd 0x80000002, msg 0x1002, mp1 6, mp2 10, time 1002 and ptl (2, -2). Even
  // message 0 differs from a cleared QMSG, because hwnd, msg and time have nonzero bases, so tests
  // may count from 0.
  msg.hwnd = 0x80000000 + n;
  msg.msg = 0x1000 + n;
  msg.mp1 = MPFROMLONG(n * 3);
  msg.mp2 = MPFROMLONG(n * 5);
  msg.time = 1000 + n;
  msg.ptl = {LONG(n), -LONG(n)};
  msg.reserved = n;
  return msg;
}

// Compares field by field rather than with memcmp, so padding bytes cannot make equal messages
// differ.
bool Same(const QMSG& a, const QMSG& b) {
  return a.hwnd == b.hwnd && a.msg == b.msg && a.mp1 == b.mp1 && a.mp2 == b.mp2 &&
         a.time == b.time && a.ptl.x == b.ptl.x && a.ptl.y == b.ptl.y && a.reserved == b.reserved;
}

class JournalRingTest : public vimb::test::VimbDesktopTest {
 protected:
  // The base class goes first here and last in TearDown, so the ring is opened and closed while
  // the desktop set up by the base still exists.
  void SetUp() override {
    VimbDesktopTest::SetUp();
    ring_ = std::make_unique<JournalRing>();
    ASSERT_EQ(vimb::JournalOpen(ring_.get()), NO_ERROR);
  }
  void TearDown() override {
    // Google Test runs TearDown even when SetUp broke off, so the ring may not have been created.
    if (ring_) {
      EXPECT_EQ(vimb::JournalClose(ring_.get()), NO_ERROR);
    }
    VimbDesktopTest::TearDown();
  }

  // Takes the oldest entry and checks that it is message n with delay n * 10.
  void ExpectGet(ULONG n) {
    QMSG msg{};
    ULONG delay = 0;
    // JournalGet returns FALSE when it took an entry and TRUE when the ring was empty. A failed
    // ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_FALSE(JournalGet(ring(), &msg, &delay)) << "expected entry " << n;
    EXPECT_TRUE(Same(msg, Msg(n))) << "got message 0x" << std::hex << msg.msg;
    EXPECT_EQ(delay, n * 10);
  }
  // Counterpart of ExpectGet: both derive message and delay from n, so Put(3) stores delay 30 and
  // ExpectGet(3) demands it. JournalPut returns FALSE as long as the entry fits.
  void Put(ULONG n) {
    QMSG msg = Msg(n);
    ASSERT_FALSE(JournalPut(ring(), &msg, n * 10)) << "put " << n;
  }

  JournalRing* ring() { return ring_.get(); }

  // Google Test builds a new fixture for each test, so indices and slots never carry over from one
  // test to the next.
  std::unique_ptr<JournalRing> ring_;
};

TEST_F(JournalRingTest, TakesEntriesOutInOrderWithTheirDelays) {
  for (ULONG n = 1; n <= 3; ++n) Put(n);
  QMSG msg{};
  ULONG delay = 0;
  // Peek must not consume: the loop below still finds entry 1 at the head.
  EXPECT_FALSE(JournalPeek(ring(), &msg, &delay));
  EXPECT_TRUE(Same(msg, Msg(1)));
  EXPECT_EQ(delay, 10u);
  for (ULONG n = 1; n <= 3; ++n) ExpectGet(n);

  // Recognizable values go in first, so a changed message or an unwritten delay would show.
  QMSG untouched = Msg(77);
  delay = 77;
  EXPECT_TRUE(JournalGet(ring(), &untouched, &delay));
  EXPECT_EQ(delay, 0u) << "an empty ring stores delay 0";
  EXPECT_TRUE(Same(untouched, Msg(77))) << "an empty ring leaves the message alone";
}

TEST_F(JournalRingTest, PeekOnAnEmptyRingYieldsTheEntryTakenLast) {
  QMSG msg = Msg(9);
  ULONG delay = 9;
  EXPECT_TRUE(JournalPeek(ring(), &msg, &delay));  // a new ring shows its cleared slot 0
  EXPECT_TRUE(Same(msg, QMSG{}));
  EXPECT_EQ(delay, 0u);

  // The two entries land in slots 0 and 1. Once both are taken, peek still returns TRUE for empty
  // but copies slot 1, the one lastTaken points to.
  Put(1);
  Put(2);
  ExpectGet(1);
  ExpectGet(2);
  EXPECT_TRUE(JournalPeek(ring(), &msg, &delay));
  EXPECT_TRUE(Same(msg, Msg(2)));
  EXPECT_EQ(delay, 20u);
  EXPECT_EQ(ring()->lastTaken, 1);
}

TEST_F(JournalRingTest, IndicesWrapFrom99To0) {
  // Up to five entries in flight, 250 through the ring: both indices pass the end twice.
  ULONG put = 0, taken = 0;
  bool writeWrapped = false, readWrapped = false;
  while (taken < 250) {
    // The first round puts entries 0 to 4; after that each take makes room for one more put. The
    // ring has 100 slots, so entries 99 and 199 occupy the last slot and send the index back to 0.
    while (put < 250 && put - taken < 5) {
      USHORT before = ring()->writeIndex;
      Put(put++);
      writeWrapped |= before == kJournalSlots - 1 && ring()->writeIndex == 0;
    }
    USHORT before = ring()->readIndex;
    ExpectGet(taken++);
    readWrapped |= before == kJournalSlots - 1 && ring()->readIndex == 0;
    // Checked after each take, so an index that reaches 100 even briefly fails here.
    ASSERT_LT(ring()->readIndex, kJournalSlots);
    ASSERT_LT(ring()->writeIndex, kJournalSlots);
  }
  EXPECT_TRUE(writeWrapped);
  EXPECT_TRUE(readWrapped);
  EXPECT_TRUE(JournalGet(ring(), nullptr, nullptr));
}

std::vector<EMUBEEP> BeepsAfter(ULONG seq) {
  std::vector<EMUBEEP> beeps(EMU_BEEPLOG_SIZE);
  ULONG count = 0;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so only works in void
  // functions.
  EXPECT_EQ(EmuQueryBeepLog(seq, beeps.data(), ULONG(beeps.size()), &count), NO_ERROR);
  // Should the count exceed the buffer, an unclamped resize would append blank entries that look
  // like beeps.
  beeps.resize(std::min<ULONG>(count, EMU_BEEPLOG_SIZE));
  return beeps;
}

// Gives the starting point for a later BeepsAfter call, so that beeps already in the log are not
// counted. An empty log gives 0.
ULONG LastBeepSeq() {
  std::vector<EMUBEEP> beeps = BeepsAfter(0);
  return beeps.empty() ? 0 : beeps.back().ulSeq;
}

TEST_F(JournalRingTest, TheHundredthPutEmptiesTheRingWithThreeRisingBeeps) {
  // Start the ring part-way round, so that the limit is counted from any read index.
  for (ULONG n = 0; n < 37; ++n) {
    // Each pair moves both indices on by one, which leaves an empty ring with both at 37.
    Put(n);
    ExpectGet(n);
  }
  ULONG seq = LastBeepSeq();
  // 99 puts from slot 37 wrap round and end with the write index at 36, just behind the read
  // index. One slot has to stay free, since equal indices mean an empty ring.
  for (ULONG n = 0; n < kJournalSlots - 1; ++n) Put(n);
  EXPECT_TRUE(BeepsAfter(seq).empty()) << "99 entries fit without a beep";
  QMSG msg{};
  EXPECT_FALSE(JournalPeek(ring(), &msg, nullptr));
  EXPECT_TRUE(Same(msg, Msg(0)));

  QMSG last = Msg(99);
  // This put returns TRUE and costs all the waiting entries as well as its own message; nothing is
  // left to take.
  EXPECT_TRUE(JournalPut(ring(), &last, 990));
  EXPECT_TRUE(JournalGet(ring(), nullptr, nullptr)) << "the full ring reads as empty";

  std::vector<EMUBEEP> beeps = BeepsAfter(seq);
  // Must be an ASSERT: the loop below indexes three beeps.
  ASSERT_EQ(beeps.size(), 3u);
  const ULONG frequencies[] = {600, 900, 1200};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(beeps[i].ulFrequency, frequencies[i]);
    EXPECT_EQ(beeps[i].ulDuration, 50u);
    EXPECT_EQ(beeps[i].pid, PID(getpid()));
  }

  // The ring goes on from where it stands.
  Put(200);
  ExpectGet(200);
}

TEST_F(JournalRingTest, ResetEmptiesTheRingButKeepsTheLastTakenSlot) {
  for (ULONG n = 1; n <= 5; ++n) Put(n);
  ExpectGet(1);
  ExpectGet(2);
  // Entries 3 to 5 are dropped. Slot 1, taken last, keeps message 2, and that is what peek shows
  // on the emptied ring.
  JournalReset(ring());
  EXPECT_EQ(ring()->readIndex, 0);
  EXPECT_EQ(ring()->writeIndex, 0);
  QMSG msg{};
  ULONG delay = 0;
  EXPECT_TRUE(JournalPeek(ring(), &msg, &delay));
  EXPECT_TRUE(Same(msg, Msg(2)));
  EXPECT_EQ(delay, 20u);
  EXPECT_TRUE(JournalGet(ring(), &msg, &delay));
  Put(6);
  ExpectGet(6);
}

TEST_F(JournalRingTest, ReplaceHeadOverwritesTheOldestEntryOnly) {
  Put(1);
  Put(2);
  QMSG replacement = Msg(50);
  // The head is rewritten in place, so the number and order of entries stay the same. Delay 500 is
  // 50 * 10, which is what ExpectGet(50) expects.
  JournalReplaceHead(ring(), &replacement, 500);
  ExpectGet(50);
  JournalReplaceHead(ring(), nullptr, 7);  // only the delay changes
  QMSG msg{};
  ULONG delay = 0;
  ASSERT_FALSE(JournalGet(ring(), &msg, &delay));
  EXPECT_TRUE(Same(msg, Msg(2)));
  EXPECT_EQ(delay, 7u);

  // Comparing the whole structure also catches a write into a slot already taken, which the
  // indices alone would not reveal.
  auto before = std::make_unique<JournalRing>(*ring());
  JournalReplaceHead(ring(), &replacement, 500);
  EXPECT_EQ(std::memcmp(before.get(), ring(), sizeof(JournalRing)), 0)
      << "an empty ring must stay as it was";
}

TEST_F(JournalRingTest, NullRecordsAndDestinationsAreSkipped) {
  Put(1);
  ExpectGet(1);
  // Reset brings the write index back to slot 0, so the next put meets the old message there.
  JournalReset(ring());
  // Slot 0 still holds message 1: a put without a record keeps it and sets the delay.
  EXPECT_FALSE(JournalPut(ring(), nullptr, 44));
  QMSG msg{};
  ULONG delay = 0;
  EXPECT_FALSE(JournalPeek(ring(), &msg, &delay));
  EXPECT_TRUE(Same(msg, Msg(1)));
  EXPECT_EQ(delay, 44u);
  EXPECT_FALSE(JournalPeek(ring(), nullptr, nullptr));
  // Null destinations do not stop the entry from being consumed: the second get finds the ring
  // empty.
  EXPECT_FALSE(JournalGet(ring(), nullptr, nullptr));
  EXPECT_TRUE(JournalGet(ring(), nullptr, nullptr));

  // A null ring accepts a put without complaint and otherwise behaves like an empty one; get even
  // stores delay 0. Reset and head replacement simply have to return.
  EXPECT_FALSE(JournalPut(nullptr, &msg, 1));
  EXPECT_TRUE(JournalPeek(nullptr, &msg, &delay));
  delay = 5;
  EXPECT_TRUE(JournalGet(nullptr, &msg, &delay));
  EXPECT_EQ(delay, 0u);
  JournalReset(nullptr);
  JournalReplaceHead(nullptr, &msg, 1);
}

TEST_F(JournalRingTest, DamagedIndicesStayInsideTheSlots) {
  // 65535 and 1235 both leave 35 when divided by the 100 slots.
  ring()->readIndex = 0xFFFF;
  ring()->writeIndex = 1235;  // the same slot as the read index: empty
  Put(1);
  ExpectGet(1);
  // Peek on an empty ring turns to lastTaken, so that index needs bounding as much as the other
  // two.
  ring()->lastTaken = 40000;
  JournalReset(ring());
  EXPECT_TRUE(JournalPeek(ring(), nullptr, nullptr));
  EXPECT_LT(ring()->writeIndex, kJournalSlots);
}

TEST_F(JournalRingTest, EveryOperationReleasesTheLock) {
  QMSG msg = Msg(1);
  ULONG delay = 0;
  // A thread that owns an OS/2 mutex can request it again, so a leaked lock would not block this
  // test. Only the request count reveals it; 0 means unowned, and the preset 99 shows up if the
  // query stores nothing.
  auto expectFree = [&](const char* what) {
    PID pid = 0;
    TID tid = 0;
    ULONG count = 99;
    ASSERT_EQ(DosQueryMutexSem(ring()->lock, &pid, &tid, &count), NO_ERROR);
    EXPECT_EQ(count, 0u) << what << " left the lock owned";
  };
  JournalPut(ring(), &msg, 1);
  expectFree("JournalPut");
  JournalPeek(ring(), &msg, &delay);
  expectFree("JournalPeek");
  JournalReplaceHead(ring(), &msg, 2);
  expectFree("JournalReplaceHead");
  JournalGet(ring(), &msg, &delay);
  expectFree("JournalGet");
  // The empty ring is tried separately because an early return could skip the release.
  JournalGet(ring(), &msg, &delay);
  expectFree("JournalGet on an empty ring");
  JournalReplaceHead(ring(), &msg, 2);
  expectFree("JournalReplaceHead on an empty ring");
  JournalReset(ring());
  expectFree("JournalReset");
  // The reset left the ring empty, so the hundredth put is the one that overflows and beeps.
  for (ULONG n = 0; n < kJournalSlots; ++n) JournalPut(ring(), &msg, n);
  expectFree("JournalPut that filled the ring");
}

// Two producer processes put into one ring in shared memory while this process takes out: the
// lock must keep every entry, in each producer's order.
class JournalRingProcessTest : public vimb::test::VimbDesktopTest {};

TEST_F(JournalRingProcessTest, EntriesFromTwoProcessesArriveWholeAndInOrder) {
  PVOID block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, vimb::test::kRingExchangeName,
                              sizeof(vimb::test::RingExchange), PAG_READ | PAG_WRITE | PAG_COMMIT),
            NO_ERROR);
  // The exchange is constructed and its ring opened before the producers start, so they never meet
  // a half-built ring.
  auto* exchange = new (block) vimb::test::RingExchange{};
  ASSERT_EQ(vimb::JournalOpen(&exchange->ring), NO_ERROR);

  constexpr ULONG kPerProducer = 3000;
  pid_t producers[] = {SpawnVimbChild({"ring_producer", "0", std::to_string(kPerProducer)}),
                       SpawnVimbChild({"ring_producer", "1", std::to_string(kPerProducer)})};
  ASSERT_GT(producers[0], 0);
  ASSERT_GT(producers[1], 0);

  // Other processes have this counter mapped too, so a plain decrement could lose updates.
  std::atomic_ref<ULONG> inFlight(exchange->inFlight);
  ULONG next[2] = {0, 0};
  bool inOrder = true;
  bool done = pm::test::WaitUntil(
      [&] {
        QMSG msg{};
        ULONG delay = 0;
        while (!JournalGet(&exchange->ring, &msg, &delay)) {
          inFlight.fetch_sub(1);
          // Unsigned arithmetic turns a number below 0x2000 into a huge id. The id > 1 test comes
          // first and so keeps next[id] within its two elements.
          ULONG id = msg.msg - 0x2000;
          ULONG seq = LONGFROMMP(msg.mp1);
          if (id > 1 || seq != next[id] || delay != seq) {
            inOrder = false;
            // Ends the wait at once instead of after 60 seconds; inOrder then tells this apart
            // from a complete run.
            return true;
          }
          ++next[id];
        }
        return next[0] + next[1] == 2 * kPerProducer;
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(done) << "received " << next[0] << " and " << next[1];
  ASSERT_TRUE(inOrder) << "an entry was lost or came out of order after " << next[0] << " and "
                       << next[1];
  // Both producers must have exited before the ring is closed and its memory freed.
  EXPECT_EQ(WaitVimbChild(producers[0]), 0);
  EXPECT_EQ(WaitVimbChild(producers[1]), 0);
  EXPECT_EQ(vimb::JournalClose(&exchange->ring), NO_ERROR);
  DosFreeMem(block);
}

}  // namespace
