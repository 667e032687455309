// Trigger tables: which message patterns fire, key-state triggers against the system keyboard
// state as injected keys leave it, and what a firing key-state trigger changes in that state.
#include "inspect/trigger_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vimb_desktop_test.h"

namespace vimb {
namespace {

constexpr UCHAR kScanF12 = 0x58;
constexpr UCHAR kScanShift = 0x2A;
constexpr UCHAR kScanCaps = 0x3A;

MPARAM CharMp1(USHORT fs) {
  return MPFROMSH2CH(fs, 1, 0);
}

MPARAM CharMp2(USHORT chr, USHORT vk) {
  return MPFROM2SHORT(chr, vk);
}

TriggerTable Table(const std::vector<std::vector<LONG>>& entries) {
  TriggerTable t;
  TriggerClear(&t);
  for (const auto& e : entries) TriggerAdd(&t, ULONG(e[0]), SHORT(e[1]), SHORT(e[2]));
  return t;
}

TEST(TriggerTable, MessagePatternsFireAsTheirMessageReadsThem) {
  struct Case {
    const char* what;
    ULONG message;
    SHORT key, flags;
    ULONG msg;
    MPARAM mp1, mp2;
    bool fires;
  } cases[] = {
      {"command of the ID", WM_COMMAND, 211, 0, WM_COMMAND, MPFROM2SHORT(211, 0), nullptr, true},
      {"command of another ID", WM_COMMAND, 211, 0, WM_COMMAND, MPFROM2SHORT(212, 0), nullptr,
       false},
      {"system command", WM_SYSCOMMAND, SHORT(SC_CLOSE), 0, WM_SYSCOMMAND,
       MPFROM2SHORT(SC_CLOSE, 0), nullptr, true},
      {"a command is no system command", WM_SYSCOMMAND, 211, 0, WM_COMMAND, MPFROM2SHORT(211, 0),
       nullptr, false},
      {"control ID and notification", WM_CONTROL, 5, 2, WM_CONTROL, MPFROM2SHORT(5, 2), nullptr,
       true},
      {"control ID, other notification", WM_CONTROL, 5, 2, WM_CONTROL, MPFROM2SHORT(5, 3), nullptr,
       false},
      {"virtual key down", WM_CHAR, VK_F5, KC_VIRTUALKEY, WM_CHAR, CharMp1(KC_VIRTUALKEY),
       CharMp2(0, VK_F5), true},
      {"virtual key up", WM_CHAR, VK_F5, KC_VIRTUALKEY, WM_CHAR, CharMp1(KC_VIRTUALKEY | KC_KEYUP),
       CharMp2(0, VK_F5), false},
      {"Ctrl wanted and reported", WM_CHAR, VK_F5, KC_VIRTUALKEY | KC_CTRL, WM_CHAR,
       CharMp1(KC_VIRTUALKEY | KC_CTRL | KC_SCANCODE), CharMp2(0, VK_F5), true},
      {"Ctrl wanted, not reported", WM_CHAR, VK_F5, KC_VIRTUALKEY | KC_CTRL, WM_CHAR,
       CharMp1(KC_VIRTUALKEY), CharMp2(0, VK_F5), false},
      {"a character", WM_CHAR, 'q', KC_CHAR, WM_CHAR, CharMp1(KC_CHAR), CharMp2('q', 0), true},
      {"the character is compared when no virtual key is reported", WM_CHAR, VK_F5, 0, WM_CHAR,
       CharMp1(KC_CHAR), CharMp2(VK_F5, 'x'), true},
      {"a character wanted, a virtual key reported", WM_CHAR, 'q', KC_CHAR, WM_CHAR,
       CharMp1(KC_VIRTUALKEY), CharMp2('q', 'q'), false},
      {"any other message by its number alone", WM_BUTTON1DOWN, 77, 77, WM_BUTTON1DOWN,
       MPFROM2SHORT(3, 4), MPFROMLONG(9), true},
      {"another message", WM_BUTTON1DOWN, 0, 0, WM_BUTTON1UP, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    TriggerTable t = Table({{LONG(c.message), c.key, c.flags}});
    EXPECT_EQ(TriggerFind(&t, c.msg, c.mp1, c.mp2), c.fires ? 0 : kNoTrigger) << c.what;
  }
}

TEST(TriggerTable, TheFirstEntryThatFiresIsFoundAndAnEmptyTableNeverFires) {
  TriggerTable empty = Table({});
  EXPECT_EQ(TriggerFind(&empty, WM_BUTTON1DOWN, nullptr, nullptr), kNoTrigger);
  TriggerTable t = Table({{WM_COMMAND, 1, 0}, {WM_BUTTON1DOWN, 0, 0}, {WM_BUTTON1DOWN, 0, 0}});
  EXPECT_EQ(TriggerFind(&t, WM_BUTTON1DOWN, nullptr, nullptr), 1);
  EXPECT_EQ(TriggerFind(&t, WM_COMMAND, MPFROM2SHORT(1, 0), nullptr), 0);
}

TEST(TriggerTable, AddingGivesIndexesInOrderAndAFullTableStaysAsItIs) {
  TriggerTable t;
  TriggerClear(&t);
  for (SHORT i = 0; i < kTriggerCapacity; ++i)
    EXPECT_EQ(TriggerAdd(&t, WM_COMMAND, SHORT(100 + i), i), i);
  TriggerTable before = t;
  EXPECT_EQ(TriggerAdd(&t, WM_CHAR, 1, 1), 0);
  EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
  EXPECT_EQ(t.count, kTriggerCapacity);
  TriggerClear(&t);
  TriggerTable zero{};
  EXPECT_EQ(std::memcmp(&t, &zero, sizeof t), 0);
}

TEST(TriggerTable, OnlyTheMessagesOfMouseAndKeyboardAreInput) {
  const ULONG input[] = {WM_MOUSEMOVE,    WM_BUTTON1DOWN, WM_BUTTON3DBLCLK, WM_CHAR,     WM_VIOCHAR,
                         WM_BUTTON1CLICK, WM_CHORD,       WM_CONTEXTMENU,   WM_BEGINDRAG};
  const ULONG other[] = {WM_COMMAND, WM_SYSCOMMAND, WM_CONTROL, WM_QUIT, WM_SEM1,
                         WM_SEM2,    WM_TIMER,      WM_PAINT,   WM_USER, 0x0430};
  for (ULONG msg : input) EXPECT_TRUE(IsInputMessage(msg)) << std::hex << msg;
  for (ULONG msg : other) EXPECT_FALSE(IsInputMessage(msg)) << std::hex << msg;
}

class KeyStateTriggerTest : public test::VimbDesktopTest {
 protected:
  static void Key(ULONG vk, UCHAR scan, bool down) {
    ASSERT_EQ(EmuInjectKey(vk, scan, 0, down), NO_ERROR);
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  }

  static std::vector<BYTE> States() {
    std::vector<BYTE> table(256);
    EXPECT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table.data(), FALSE));
    return table;
  }

  SHORT FindOnMove(TriggerTable& t) { return TriggerFind(&t, WM_MOUSEMOVE, nullptr, nullptr); }
};

TEST_F(KeyStateTriggerTest, AHeldKeyFiresOnceOnAnyInputUntilItIsPressedAgain) {
  TriggerTable t = Table({{WM_BUTTON1DOWN, 0, 0}, {0, VK_F11, KC_VIRTUALKEY}, {0, VK_F12, 0}});
  EXPECT_EQ(FindOnMove(t), kNoTrigger);
  Key(VK_F12, kScanF12, true);
  EXPECT_EQ(FindOnMove(t), 2);
  EXPECT_EQ(FindOnMove(t), kNoTrigger) << "the key counts as released once it fired";
  EXPECT_EQ(TriggerFind(&t, WM_BUTTON1DOWN, nullptr, nullptr), 0);
  // The keyboard repeating the held key is the system recording it as pressed anew.
  Key(VK_F12, kScanF12, true);
  EXPECT_EQ(TriggerFind(&t, WM_CHAR, CharMp1(KC_VIRTUALKEY), CharMp2(0, VK_F12)), 2);
  Key(VK_F12, kScanF12, false);
  EXPECT_EQ(FindOnMove(t), kNoTrigger);
}

TEST_F(KeyStateTriggerTest, ModifiersMustBeHeldTooAndKeysOutsideTheTableNeverFire) {
  TriggerTable t = Table({{0, 300, 0}, {0, -1, 0}, {0, VK_F12, KC_SHIFT}});
  Key(VK_F12, kScanF12, true);
  EXPECT_EQ(FindOnMove(t), kNoTrigger);
  Key(VK_SHIFT, kScanShift, true);
  Key(VK_F12, kScanF12, true);
  EXPECT_EQ(FindOnMove(t), 2);
}

TEST_F(KeyStateTriggerTest, FiringReleasesTheTriggerKeyAndNothingElseOfTheSystemState) {
  // Caps Lock toggled on and released, Shift and F12 held down.
  Key(VK_CAPSLOCK, kScanCaps, true);
  Key(VK_CAPSLOCK, kScanCaps, false);
  Key(VK_SHIFT, kScanShift, true);
  Key(VK_F12, kScanF12, true);
  std::vector<BYTE> before = States();
  ASSERT_EQ(before[VK_F12], 0x81);
  ASSERT_EQ(before[VK_SHIFT] & 0x80, 0x80);
  TriggerTable t = Table({{0, VK_F12, KC_SHIFT}});
  ASSERT_EQ(FindOnMove(t), 0);

  std::vector<BYTE> after = States();
  std::vector<BYTE> expected = before;
  expected[VK_F12] = 0x01;
  EXPECT_EQ(after, expected) << "toggle bits and the keys still held are everybody's state";
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CAPSLOCK), 0x0001);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0x8000);
}

TEST_F(KeyStateTriggerTest, PressWritesOneEntrysKeysDownAndEveryOtherKeyUp) {
  Key(VK_CAPSLOCK, kScanCaps, true);
  TriggerTable t = Table({{0, VK_F11, KC_CTRL | KC_ALT}, {0, 999, KC_SHIFT}});
  ASSERT_TRUE(TriggerPress(&t, 0));
  std::vector<BYTE> expected(256, 0);
  expected[VK_F11] = expected[VK_CTRL] = expected[VK_ALT] = 0x80;
  EXPECT_EQ(States(), expected);
  // A key outside the table is left out; its modifiers are still pressed.
  ASSERT_TRUE(TriggerPress(&t, 1));
  expected.assign(256, 0);
  expected[VK_SHIFT] = 0x80;
  EXPECT_EQ(States(), expected);
  for (SHORT index : {kNoTrigger, SHORT(11), SHORT(-1)}) {
    ASSERT_TRUE(TriggerPress(&t, index));
    EXPECT_EQ(States(), std::vector<BYTE>(256, 0)) << index;
  }
}

}  // namespace
}  // namespace vimb
