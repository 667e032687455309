// The keyboard hook: a hot key swallowed in whichever process has the focus and told to the
// installer, every other key left to its window.
#include <vimb/vimb.h>

#include <string>

#include "hook_fixture.h"
#include "support/wait.h"

namespace vimb::test {
namespace {

using pm::test::ChildLog;
using pm::test::WaitUntil;

ULONG Fires(const ChildLog* target, USHORT vk) {
  ULONG n = 0;
  for (const QMSG& m : ClientHookTest::KeysAndClicks(target)) {
    USHORT fs = SHORT1FROMMP(m.mp1);
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && SHORT2FROMMP(m.mp2) == vk) ++n;
  }
  return n;
}

// The client counts its hot-key notifications apart: WM_SEM1 merges bits, not counts.
bool FiredAgain(HookClientLog* log, ULONG* seen) {
  bool fired = WaitUntil(
      [&] { return (log->semBits.load() & KBHOOK_SEM_FIRED) && log->semCount.load() > *seen; });
  *seen = log->semCount.load();
  return fired;
}

TEST_F(ClientHookTest, TheHotKeyIsSwallowedWhereverTheFocusIsAndOtherKeysPass) {
  ChildLog* first = StartTarget("first", 50, true);
  ASSERT_TRUE(first);
  HookClientLog* log = StartClient("client", {"kb_client", std::to_string(VK_F12), "0"});
  ASSERT_TRUE(log);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_INSTALLED));
  ULONG seen = log->semCount.load();
  Press(VK_F12);
  Press('A', 'a');
  ASSERT_TRUE(FiredAgain(log, &seen));
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(first)) == "a"; }));
  EXPECT_EQ(Fires(first, VK_F12), 0u);

  ChildLog* second = StartTarget("second", 400, true);
  ASSERT_TRUE(second);
  Press(VK_F12);
  ASSERT_TRUE(FiredAgain(log, &seen));
  Press('B', 'b');
  ASSERT_TRUE(WaitUntil([&] { return Typed(KeysAndClicks(second)) == "b"; }));
  EXPECT_EQ(Fires(second, VK_F12), 0u);
  // What passes is what was typed, as the system made it.
  std::vector<QMSG> taken = KeysAndClicks(second);
  ASSERT_EQ(taken.size(), 3u);  // F12's release, b's press and release
  EXPECT_TRUE(SHORT1FROMMP(taken[0].mp1) & KC_KEYUP);

  Send(log, kKbRelease);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_RELEASED));
  Press(VK_F12);
  EXPECT_TRUE(WaitUntil([&] { return Fires(second, VK_F12) == 1; }));
}

// A held hot key fires on input only: a message that a program posts passes untouched, and
// only the hot key is marked released when it fires.
TEST_F(ClientHookTest, APostedMessageNeverPassesForTheHotKey) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartClient("client", {"kb_client", std::to_string(VK_F12), "0"});
  ASSERT_TRUE(log);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_INSTALLED));
  BYTE keys[256];
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE));
  keys[VK_F12] |= 0x80;
  keys[VK_SHIFT] |= 0x80;
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE));
  ULONG seen = log->semCount.load();
  ASSERT_TRUE(WinPostMsg(target->hwnd, WM_USER + 7, MPFROMLONG(1), nullptr));
  ASSERT_TRUE(WaitUntil([&] { return target->Of({WM_USER + 7}).size() == 1; }));
  EXPECT_FALSE(log->semBits.load() & KBHOOK_SEM_FIRED);
  Click(target);
  EXPECT_TRUE(FiredAgain(log, &seen));
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE));
  EXPECT_FALSE(keys[VK_F12] & 0x80);
  EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
  keys[VK_SHIFT] &= 0x7F;
  WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
}

TEST_F(ClientHookTest, AHotKeyWithCtrlFiresOnlyWithCtrlHeld) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log =
      StartClient("client", {"kb_client", std::to_string(VK_F12), std::to_string(KC_CTRL)});
  ASSERT_TRUE(log);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_INSTALLED));
  Press(VK_F12);
  ASSERT_TRUE(WaitUntil([&] { return Fires(target, VK_F12) == 1; }));
  EXPECT_FALSE(log->semBits.load() & KBHOOK_SEM_FIRED);
  ULONG seen = log->semCount.load();
  Press(VK_F12, 0, {VK_CTRL});
  EXPECT_TRUE(FiredAgain(log, &seen));
  EXPECT_EQ(Fires(target, VK_F12), 1u);
}

TEST_F(ClientHookTest, WithoutAKeyEveryPressOfButtonOneIsTheHotKey) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartClient("client", {"kb_client", "0", "0"});
  ASSERT_TRUE(log);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_INSTALLED));
  ULONG seen = log->semCount.load();
  Click(target);
  EXPECT_TRUE(FiredAgain(log, &seen));
  EXPECT_TRUE(WaitUntil([&] { return target->Of({WM_BUTTON1UP}).size() == 1; }));
  EXPECT_EQ(target->Of({WM_BUTTON1DOWN}).size(), 0u);
}

TEST_F(ClientHookTest, ASecondInstallReplacesTheFirstHotKey) {
  ChildLog* target = StartTarget("target", 50, true);
  ASSERT_TRUE(target);
  HookClientLog* log = StartClient("client", {"kb_client", std::to_string(VK_F12), "0"});
  ASSERT_TRUE(log);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_INSTALLED));
  ULONG installs = log->semCount.load();
  Send(log, kKbInstallF11);
  ASSERT_TRUE(WaitUntil([&] { return log->semCount.load() > installs; }));
  ULONG seen = log->semCount.load();
  Press(VK_F11);
  ASSERT_TRUE(FiredAgain(log, &seen));
  Press(VK_F12);
  ASSERT_TRUE(WaitUntil([&] { return Fires(target, VK_F12) == 1; }));
  EXPECT_EQ(Fires(target, VK_F11), 0u);
  // One release takes the hook away: nothing is swallowed any more.
  Send(log, kKbRelease);
  ASSERT_TRUE(SemArrived(log, KBHOOK_SEM_RELEASED));
  Press(VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return Fires(target, VK_F11) == 1; }));
}

}  // namespace
}  // namespace vimb::test
