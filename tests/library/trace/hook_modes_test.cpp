// The journal modes seen from their clients: real client processes linked with libvimb.so
// watch, record and play the input that other processes take, on a desktop of their own.
#include <signal.h>

#include <vimb/vimb.h>

#include <string>
#include <vector>

#include "core/shared_data.h"
#include "hook_fixture.h"
#include "support/wait.h"

namespace vimb::test {
namespace {

using pm::test::ChildLog;
using pm::test::WaitUntil;

std::string Mode(UCHAR mode) {
  return std::to_string(mode);
}

void ExpectSame(const std::vector<QMSG>& seen, const std::vector<QMSG>& taken) {
  ASSERT_EQ(seen.size(), taken.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].hwnd, taken[i].hwnd) << i;
    EXPECT_EQ(seen[i].msg, taken[i].msg) << i;
    EXPECT_EQ(seen[i].mp1, taken[i].mp1) << i;
    EXPECT_EQ(seen[i].mp2, taken[i].mp2) << i;
    EXPECT_EQ(seen[i].time, taken[i].time) << i;
  }
}

std::vector<QMSG> Of(const std::vector<QMSG>& msgs, HWND hwnd) {
  std::vector<QMSG> out;
  for (const QMSG& m : msgs)
    if (m.hwnd == hwnd) out.push_back(m);
  return out;
}

// Waits until the client has ended its mode and its thread has given up the modes' place:
// a new mode then starts at once.
void ExpectEndedAndFree(HookClientLog* log, UCHAR mode) {
  ASSERT_TRUE(ClientHookTest::SemArrived(log, HOOK_SEM_ENDED));
  ClientHookTest::Query(log);
  EXPECT_EQ(log->hookType, 0u);
  EXPECT_EQ(log->mode, HOOKMODE_NONE);
  EXPECT_EQ(log->previousMode, mode);
  ClientHookTest::Send(log, kHookInitAgain);
  ASSERT_TRUE(WaitUntil([&] { return log->againDone.load() != 0; }));
  EXPECT_EQ(log->againStarted, 1u);
}

TEST_F(ClientHookTest, InputModeSeesWhatTwoOtherProcessesTakeAndTheyGetItUnchanged) {
  ChildLog* left = StartTarget("left", 50, false);
  ChildLog* right = StartTarget("right", 400, true);
  ASSERT_TRUE(left && right);
  HookClientLog* log = StartClient("client", {"hook_client", Mode(HOOKMODE_INPUT)});
  ASSERT_TRUE(log && log->started);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_CHANGED));
  Press('A', 'a');
  Click(left);
  Press('B', 'b');
  // A program's own message of a marker's number is its own, and no marker for the mode.
  ASSERT_TRUE(WinPostMsg(right->hwnd, HKM_SUSPEND, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(right->hwnd, HKM_DONE, nullptr, nullptr));
  Press('C', 'c');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "abc"; }));
  // The keys after the click went to the left program; the right one takes its messages in its
  // own time.
  ASSERT_TRUE(WaitUntil([&] { return right->Of({HKM_SUSPEND, HKM_DONE}).size() == 2; }));

  std::vector<QMSG> seen = KeysAndClicks(log);
  ExpectSame(Of(seen, left->hwnd), KeysAndClicks(left));
  ExpectSame(Of(seen, right->hwnd), KeysAndClicks(right));
  std::vector<ULONG> order;
  for (const QMSG& m : seen) order.push_back(m.msg);
  EXPECT_EQ(order, (std::vector<ULONG>{WM_CHAR, WM_CHAR, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_CHAR,
                                       WM_CHAR, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(log->captured[0].first, 1u);
  for (ULONG i = 1; i < log->count.load(); ++i) EXPECT_EQ(log->captured[i].first, 0u) << i;
  for (ULONG i = 0; i < log->count.load(); ++i) {
    EXPECT_NE(log->captured[i].qmsg.msg, ULONG(HKM_SUSPEND));
    EXPECT_NE(log->captured[i].qmsg.msg, ULONG(HKM_DONE));
  }

  // The end reaches no application: the next key arrives as it was typed.
  Send(log, kHookTerminate);
  ExpectEndedAndFree(log, HOOKMODE_INPUT);
  ChildLog* focus = WinQueryFocus(HWND_DESKTOP) == left->hwnd ? left : right;
  std::string before = Typed(KeysAndClicks(focus));
  Press('D', 'd');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(focus)) == before + "d"; }));
  EXPECT_EQ(left->Of({HKM_SUSPEND, HKM_DONE}).size() + right->Of({HKM_SUSPEND, HKM_DONE}).size(),
            2u);
  Send(log, kHookTerminate);
}

TEST_F(ClientHookTest, RecordModeCapturesWithTimingAndTheTriggerCutsOutTheSuspendedStretch) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartClient("client", {"hook_client", Mode(HOOKMODE_RECORD)});
  ASSERT_TRUE(log && log->started);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_CHANGED));
  Press('A', 'a');
  Press('B', 'b');
  ULONG notes = log->semCount.load();
  Press(VK_F12);
  ASSERT_TRUE(WaitUntil([&] { return log->semCount.load() > notes; }));
  Query(log);
  EXPECT_EQ(log->suspended, 1u);
  EXPECT_EQ(log->mode, HOOKMODE_RECORD);
  Press('C', 'c');
  notes = log->semCount.load();
  Press(VK_F12);
  ASSERT_TRUE(WaitUntil([&] { return log->semCount.load() > notes; }));
  Query(log);
  EXPECT_EQ(log->suspended, 0u);
  Press('D', 'd');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "abd"; }));

  // Nothing of the trigger key is recorded, and each message carries the time the
  // application saw.
  std::vector<QMSG> seen = KeysAndClicks(log);
  EXPECT_EQ(seen.size(), 6u);
  for (const QMSG& m : seen)
    EXPECT_FALSE(SHORT1FROMMP(m.mp1) & KC_VIRTUALKEY && SHORT2FROMMP(m.mp2) == VK_F12);
  std::vector<QMSG> taken = KeysAndClicks(target);
  std::vector<QMSG> expected;
  for (const QMSG& m : taken) {
    char c = char(SHORT1FROMMP(m.mp2));
    if (c == 'a' || c == 'b' || c == 'd') expected.push_back(m);
  }
  ExpectSame(seen, expected);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].time, seen[i - 1].time);

  // The end does not wait for more input.
  Send(log, kHookTerminate);
  ExpectEndedAndFree(log, HOOKMODE_RECORD);
  EXPECT_EQ(Typed(KeysAndClicks(log)), "abd");
  Send(log, kHookTerminate);
}

TEST_F(ClientHookTest, SuspendAndResumeFromTheClientActLikeTheTrigger) {
  ChildLog* target = StartTarget("target", 50, true);
  HookClientLog* log = StartClient("client", {"hook_client", Mode(HOOKMODE_RECORD)});
  ASSERT_TRUE(target && log && log->started);
  Press('A', 'a');
  Send(log, kHookSuspend);
  Query(log);
  EXPECT_EQ(log->suspended, 1u);
  Press('B', 'b');
  Send(log, kHookResume);
  Query(log);
  EXPECT_EQ(log->suspended, 0u);
  Press('C', 'c');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "ac"; }));
  EXPECT_EQ(Typed(KeysAndClicks(target)), "abc");
  Send(log, kHookTerminate);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
}

TEST_F(ClientHookTest, ATriggerWithCtrlFiresOnlyWithCtrlHeld) {
  ChildLog* target = StartTarget("target", 50, true);
  HookClientLog* log = StartClient("client", {"hook_client", Mode(HOOKMODE_RECORD),
                                              std::to_string(VK_F12), std::to_string(KC_CTRL)});
  ASSERT_TRUE(target && log && log->started);
  Press(VK_F12);
  Press('A', 'a');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "a"; }));
  Query(log);
  EXPECT_EQ(log->suspended, 0u);
  Press(VK_F12, 0, {VK_CTRL});
  Query(log);
  ASSERT_TRUE(WaitUntil([&] {
    Query(log);
    return log->suspended == 1u;
  }));
  Send(log, kHookTerminate);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
}

// A playback script: each entry one message with its delay and the callback's answer.
struct Played {
  CHAR chr;
  ULONG delay;
  SHORT result;
};

void Script(HookClientLog* log, HWND hwnd, const std::vector<Played>& entries) {
  log->playCount = ULONG(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    log->play[i] = CharMessage(hwnd, entries[i].chr, false);
    log->delays[i] = entries[i].delay;
    log->results[i] = entries[i].result;
  }
}

// The client is started paused, so that the test writes the script before anything plays.
class PlaybackTest : public ClientHookTest {
 protected:
  HookClientLog* StartPaused(ChildLog* target, const std::vector<Played>& entries) {
    HookClientLog* log = StartClient("player", {"hook_client", Mode(HOOKMODE_PAUSED)});
    if (!log || !log->started) return nullptr;
    Script(log, target->hwnd, entries);
    // The thread's first pass tells of the new mode; a paused mode asks for nothing.
    if (!SemArrived(log, HOOK_SEM_CHANGED)) return nullptr;
    return log;
  }
};

TEST_F(PlaybackTest, PlaysEachMessageOnceWithItsDelayBatchByBatch) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log =
      StartPaused(target, {{'x', 0, 1}, {'y', 200, 1}, {'z', 200, 0}, {'w', 200, 0}});
  ASSERT_TRUE(log);
  Query(log);
  EXPECT_EQ(log->mode, HOOKMODE_PAUSED);
  EXPECT_EQ(log->suspended, 1u);
  EXPECT_EQ(log->playCalls.load(), 0u);
  EXPECT_EQ(log->installs.load(), 0u);

  Send(log, kHookTogglePlay);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  EXPECT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "xyzw"; }));
  std::vector<QMSG> taken = KeysAndClicks(target);
  ASSERT_EQ(taken.size(), 4u);
  for (size_t i = 0; i < taken.size(); ++i) {
    QMSG played = CharMessage(target->hwnd, "xyzw"[i], false);
    EXPECT_EQ(taken[i].mp1, played.mp1) << i;
    EXPECT_EQ(taken[i].mp2, played.mp2) << i;
    if (i > 0) {
      EXPECT_GE(taken[i].time - taken[i - 1].time, 190u) << i;
    }
  }
  EXPECT_EQ(log->installs.load(), 2u);
  Query(log);
  EXPECT_EQ(log->mode, HOOKMODE_NONE);
  EXPECT_EQ(log->previousMode, HOOKMODE_PLAY);
  // Input is the system's again.
  Press('Q', 'q');
  EXPECT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "xyzwq"; }));
}

TEST_F(PlaybackTest, TogglePlayPausesAndContinues) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartPaused(target, {{'x', 0, 0}, {'y', 0, 0}});
  ASSERT_TRUE(log);
  Send(log, kHookTogglePlay);
  Query(log);
  EXPECT_EQ(log->mode, HOOKMODE_PLAY);
  EXPECT_EQ(log->previousMode, HOOKMODE_PAUSED);
  EXPECT_EQ(log->suspended, 0u);
  Send(log, kHookTogglePlay);
  Query(log);
  EXPECT_EQ(log->mode, HOOKMODE_PAUSED);
  EXPECT_EQ(log->suspended, 1u);
  Send(log, kHookTogglePlay);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  EXPECT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "xy"; }));
}

// The trigger key suspends playback between batches: the client is asked for no more until it
// is pressed again. A quick press counts as well as one held.
TEST_F(PlaybackTest, TheTriggerKeySuspendsAndResumesBetweenBatches) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartPaused(target, {{'x', 0, 0}, {'y', 0, 0}});
  ASSERT_TRUE(log);
  log->gated = 1;
  log->playGate.store(1);
  Send(log, kHookTogglePlay);
  // The second call waits for the gate; the trigger pressed meanwhile takes effect after it.
  ASSERT_TRUE(WaitUntil([&] { return log->playCalls.load() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "x"; }));
  Press(VK_F12);
  log->playGate.store(2);
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "xy"; }));
  ASSERT_TRUE(WaitUntil([&] {
    Query(log);
    return log->suspended == 1u;
  }));
  EXPECT_EQ(log->mode, HOOKMODE_PLAY);
  EXPECT_EQ(log->playCalls.load(), 2u);
  log->playGate.store(3);
  Press(VK_F12);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  EXPECT_EQ(log->playCalls.load(), 3u);
  EXPECT_EQ(Typed(KeysAndClicks(target)), "xy");
}

TEST_F(PlaybackTest, ACallbackThatEndsAtOnceEndsTheModeWithoutABatch) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartPaused(target, {});
  ASSERT_TRUE(log);
  Send(log, kHookTogglePlay);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  EXPECT_EQ(log->installs.load(), 0u);
  EXPECT_EQ(log->playCalls.load(), 1u);
  Query(log);
  EXPECT_EQ(log->previousMode, HOOKMODE_PLAY);
}

TEST_F(PlaybackTest, ABatchThatTheEndFollowsIsStillPlayed) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartPaused(target, {{'x', 0, 1}, {'y', 0, 1}});
  ASSERT_TRUE(log);
  Send(log, kHookTogglePlay);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  EXPECT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == "xy"; }));
  EXPECT_EQ(log->installs.load(), 1u);
}

TEST_F(ClientHookTest, ASecondModeIsRefusedWhileOneRuns) {
  HookClientLog* log = StartClient("client", {"hook_client", Mode(HOOKMODE_RECORD)});
  ASSERT_TRUE(log && log->started);
  Send(log, kHookInitAgain);
  HWND box = WaitForReportBox(log->pid);
  ASSERT_TRUE(box);
  EXPECT_NE(BoxText(box).find("Error in HookModeInit()-3."), std::string::npos) << BoxText(box);
  ClickBoxButton(box, MBID_NO);
  ASSERT_TRUE(WaitUntil([&] { return log->againDone.load() != 0; }));
  EXPECT_EQ(log->againStarted, 0u);
  // The running mode is untouched.
  Query(log);
  EXPECT_EQ(log->mode, HOOKMODE_RECORD);
  EXPECT_EQ(log->hookType, ULONG(HK_JOURNALRECORD));

  // So is one in another process, in either block.
  HookClientLog* other = CreateHookLog("other");
  ASSERT_TRUE(other);
  pid_t pid = SpawnVimbProgram("vimb_hook_child", {"hook_client", "other", Mode(HOOKMODE_INPUT)});
  box = WaitForReportBox(pid);
  ASSERT_TRUE(box);
  ClickBoxButton(box, MBID_NO);
  ASSERT_TRUE(WaitUntil([&] { return other->ready.load() != 0; }));
  EXPECT_EQ(other->started, 0u);
  Send(log, kHookTerminate);
  ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
}

TEST_F(ClientHookTest, ModeZeroIsReportedAndStartsNothing) {
  HookClientLog* log = CreateHookLog("client");
  ASSERT_TRUE(log);
  pid_t pid = SpawnVimbProgram("vimb_hook_child", {"hook_client", "client", "0"});
  HWND box = WaitForReportBox(pid);
  ASSERT_TRUE(box);
  EXPECT_NE(BoxText(box).find("Error in HookModeInit()-2."), std::string::npos) << BoxText(box);
  ClickBoxButton(box, MBID_NO);
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  EXPECT_EQ(log->started, 0u);
}

// The mode's thread has no message queue, and its reports still reach the user: without an
// owner window there is no anchor block to set the hook with.
TEST_F(ClientHookTest, TheModeThreadsReportsReachTheUser) {
  HookClientLog* log = CreateHookLog("client");
  ASSERT_TRUE(log);
  pid_t pid = SpawnVimbProgram("vimb_hook_child",
                               {"hook_client", "client", Mode(HOOKMODE_RECORD), "0", "0", "none"});
  for (const char* place : {"Error in HookInstall()-3.", "Error in HookInstall()-4."}) {
    HWND box = WaitForReportBox(pid);
    ASSERT_TRUE(box) << place;
    EXPECT_NE(BoxText(box).find(place), std::string::npos) << BoxText(box);
    ClickBoxButton(box, MBID_NO);
    ASSERT_TRUE(WaitUntil([&] { return !WinIsWindow(hab_, box); }));
  }
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  EXPECT_EQ(log->started, 1u);
  Query(log);
  EXPECT_EQ(log->hookType, ULONG(HK_JOURNALRECORD));
  Send(log, kHookTerminate);
  EXPECT_TRUE(WaitUntil([&] {
    Query(log);
    return log->hookType == 0;
  }));
}

// A client killed in the middle of each mode leaves the desktop's input working and the
// blocks to the next client.
TEST_F(ClientHookTest, AClientKilledInAnyModeLeavesInputAndTheBlocksToTheNext) {
  struct Case {
    UCHAR mode;
    const char* name;
  };
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  std::string typed;
  int round = 0;
  for (const Case& c : {Case{HOOKMODE_INPUT, "input"}, Case{HOOKMODE_RECORD, "record"},
                        Case{HOOKMODE_PAUSED, "playback"}}) {
    SCOPED_TRACE(c.name);
    pid_t pid = 0;
    std::string name = std::string(c.name) + std::to_string(round++);
    HookClientLog* log = StartClient(name, {"hook_client", Mode(c.mode)}, &pid);
    ASSERT_TRUE(log && log->started);
    if (c.mode == HOOKMODE_PAUSED) {
      // Killed while PM waits out a long delay of its playback hook.
      log->playCount = 1;
      log->play[0] = CharMessage(target->hwnd, 'p', false);
      log->delays[0] = 60000;
      log->results[0] = 0;
      Send(log, kHookTogglePlay);
      ASSERT_TRUE(WaitUntil([&] { return log->installs.load() == 1; }));
    } else {
      Press('K', 'k');
      typed += 'k';
      ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "k"; }));
    }
    kill(pid, SIGKILL);
    WaitVimbChild(pid);
    Press('N', 'n');
    typed += 'n';
    ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(target)) == typed; }));
  }
  HookClientLog* next = StartClient("next", {"hook_client", Mode(HOOKMODE_RECORD)});
  ASSERT_TRUE(next && next->started);
  Press('R', 'r');
  EXPECT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(next)) == "r"; }));
  Send(next, kHookTerminate);
  EXPECT_TRUE(SemArrived(next, HOOK_SEM_ENDED));
}

// The record hooks run in the desktop host, this test's own process, which opens each mode's
// ring lock there; it keeps the lock of the mode before no longer than until the next mode's.
TEST_F(ClientHookTest, TheHostKeepsNoRingLockOfAnEndedMode) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  PVOID block = nullptr;
  std::vector<HMTX> locks;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    HookClientLog* log =
        StartClient("client" + std::to_string(round), {"hook_client", Mode(HOOKMODE_RECORD)});
    ASSERT_TRUE(log && log->started);
    Press('K', 'k');
    ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(log)) == "k"; }));
    if (!block) {
      ASSERT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), NO_ERROR);
    }
    locks.push_back(static_cast<SharedData*>(block)->hookModes.journal.ring.lock);
    Send(log, kHookTerminate);
    ASSERT_TRUE(SemArrived(log, HOOK_SEM_ENDED));
  }
  PID pid = 0;
  TID tid = 0;
  ULONG count = 0;
  EXPECT_EQ(DosQueryMutexSem(locks[0], &pid, &tid, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryMutexSem(locks[1], &pid, &tid, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryMutexSem(locks[2], &pid, &tid, &count), NO_ERROR);
  DosFreeMem(block);
}

}  // namespace
}  // namespace vimb::test
