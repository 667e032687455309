// The keyboard: the WM_CHAR flags PM gives a sequence of keys, the system keyboard state table
// as the router keeps it and as every process reads it, and the physical key state.
#include "input/keyboard.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/wait.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::input {
namespace {

using test::DesktopTest;

// Checks key handling at two levels. The RouteKey and ApplyChar tests work on a local
// KeyboardState and need no desktop, while the DesktopTest cases inject keys with EmuInjectKey and
// read the result back through the Win calls, one of them from child processes. In a table byte
// 0x80 means down and 0x01 is a toggle that flips on every press. Steps inside a test build on the
// state left by the ones before, so their order matters.
constexpr uint8_t kScanA = 0x1E, kScanShift = 0x2A, kScanCtrl = 0x1D, kScanEnter = 0x1C;

// One key event with the message and table byte it must give. The expectations hold only in
// sequence, since they depend on the keys still down and on the toggles left by earlier rows.
struct KeyStep {
  const char* what;
  uint16_t vkey;
  uint8_t scan;
  uint16_t chr;
  bool down;
  USHORT fs;           // expected flags
  // Over the rows the byte goes 0x00, 0x81 on the first press, 0x01 on release, 0x80 on the second
  // press and 0x00 on release.
  uint8_t shiftState;  // expected table byte of VK_SHIFT afterwards
};

TEST(RouteKey, GivesPmFlagsAndKeepsTheTable) {
  const KeyStep steps[] = {
      {"a", 0, kScanA, 'a', true, KC_CHAR | KC_SCANCODE, 0x00},
      {"a repeated", 0, kScanA, 'a', true, KC_CHAR | KC_SCANCODE | KC_PREVDOWN, 0x00},
      {"a released alone", 0, kScanA, 'a', false, KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY,
       0x00},
      {"shift", VK_SHIFT, kScanShift, 0, true, KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 0x81},
      {"A with shift", 0, kScanA, 'A', true, KC_CHAR | KC_SCANCODE | KC_SHIFT, 0x81},
      {"A released", 0, kScanA, 'A', false,
       KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY | KC_SHIFT, 0x81},
      {"shift released, not alone", VK_SHIFT, kScanShift, 0, false,
       KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN, 0x01},
      {"shift pressed again untoggles", VK_SHIFT, kScanShift, 0, true,
       KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 0x80},
      {"shift released alone", VK_SHIFT, kScanShift, 0, false,
       KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY, 0x00},
      {"ctrl", VK_CTRL, kScanCtrl, 0, true, KC_VIRTUALKEY | KC_SCANCODE | KC_CTRL, 0x00},
      {"c with ctrl is no character input", 0, 0x2E, 'c', true, KC_SCANCODE | KC_CTRL, 0x00},
      {"ctrl released", VK_CTRL, kScanCtrl, 0, false,
       KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN, 0x00},
      {"enter is a virtual key with a character", VK_ENTER, kScanEnter, '\r', true,
       KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE, 0x00},
  };
  // One state serves all rows: the second 'a' carries KC_PREVDOWN only because the first left the
  // key down, and Shift loses KC_LONEKEY because A came between its press and its release.
  KeyboardState keys{};
  for (const KeyStep& s : steps) {
    SCOPED_TRACE(s.what);
    CharParams p = RouteKey(keys, s.vkey, s.scan, s.chr, s.down);
    EXPECT_EQ(SHORT1FROMMP(p.mp1), s.fs);
    // A repeated press is a message of its own with count 1, not a higher count in one message.
    EXPECT_EQ(CHAR3FROMMP(p.mp1), 1) << "repeat count";
    EXPECT_EQ(CHAR4FROMMP(p.mp1), s.scan);
    EXPECT_EQ(SHORT1FROMMP(p.mp2), s.chr);
    EXPECT_EQ(SHORT2FROMMP(p.mp2), s.vkey);
    EXPECT_EQ(keys.table[VK_SHIFT], s.shiftState);
  }
  // Enter is pressed in the last row and not released, so it is still down here. The mask leaves
  // the toggle bit out of both checks.
  EXPECT_EQ(keys.table[VK_ENTER] & 0x80, 0x80);
  EXPECT_EQ(keys.table[VK_CTRL] & 0x80, 0);
}

// ApplyChar works from the two parameters of a WM_CHAR message: without KC_KEYUP it is a press,
// which gives 0x81 from zero, and with it a release, which clears only 0x80.
TEST(ApplyChar, PlayedKeysMoveTheTableAsRoutedOnesDo) {
  KeyboardState keys{};
  ApplyChar(keys, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F12));
  EXPECT_EQ(keys.table[VK_F12], 0x81);
  ApplyChar(keys, MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP, 1, 0), MPFROM2SHORT(0, VK_F12));
  EXPECT_EQ(keys.table[VK_F12], 0x01);
  // A played character without a virtual key leaves the table alone.
  ApplyChar(keys, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('x', 0));
  // The message carries virtual key 0, so an update that ignored the missing KC_VIRTUALKEY would
  // show in entry 0.
  EXPECT_EQ(keys.table[0], 0);
}

TEST_F(DesktopTest, TheStateTableFollowsInjectedKeysAndCanBeWritten) {
  ASSERT_EQ(EmuInjectKey(VK_F12, 0x58, 0, TRUE), NO_ERROR);
  // The table is read only after the injected key has been processed; reading earlier could still
  // find the old state.
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  // The table byte is spread over a 16-bit result: 0x80 becomes 0x8000 and 0x01 stays, so 0x81
  // reads as 0x8001.
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_F12), 0x8001);
  ASSERT_EQ(EmuInjectKey(VK_F12, 0x58, 0, FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_F12), 0x0001);

  // What a hook writes (all keys up, one key down) is what everybody reads next.
  BYTE table[256] = {};
  table[VK_F11] = 0x80;
  // TRUE writes the whole table and FALSE reads it. F12 still has its toggle set here, so its
  // later value of 0 shows that entries left at zero are overwritten too.
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table, TRUE));
  BYTE read[256];
  // The filler makes the comparison fail if the call reports success without filling the buffer.
  std::memset(read, 0xEE, sizeof read);
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, read, FALSE));
  EXPECT_EQ(std::memcmp(table, read, sizeof table), 0);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_F11), 0x8000);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_F12), 0);
}

TEST_F(DesktopTest, ThePhysicalStateTellsAPressSinceTheLastQuery) {
  ASSERT_EQ(EmuInjectKey(0, kScanA, 'a', TRUE), NO_ERROR);
  // The low bit reports a press since the last query and the query clears it, which is why the
  // same call gives 0x8000 next and 0 after the release.
  EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, kScanA), 0x8001);
  EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, kScanA), 0x8000);
  ASSERT_EQ(EmuInjectKey(0, kScanA, 'a', FALSE), NO_ERROR);
  EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, kScanA), 0);
  ASSERT_EQ(EmuInjectKey(0, kScanA, 'a', TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, kScanA, 'a', FALSE), NO_ERROR);
  EXPECT_EQ(WinGetPhysKeyState(HWND_DESKTOP, kScanA), 1) << "pressed and released meanwhile";
}

TEST_F(DesktopTest, KeyboardCallsRejectBadArguments) {
  BYTE table[256];
  struct Case {
    const char* what;
    std::function<bool()> fails;
    ERRORID error;
  } cases[] = {
      {"key state of a key beyond the table", [] { return WinGetKeyState(HWND_DESKTOP, 256) == 0; },
       PMERR_PARAMETER_OUT_OF_RANGE},
      {"key state of a negative key", [] { return WinGetKeyState(HWND_DESKTOP, -1) == 0; },
       PMERR_PARAMETER_OUT_OF_RANGE},
      {"physical state of a scan code beyond 255",
       [] { return WinGetPhysKeyState(HWND_DESKTOP, 300) == 0; }, PMERR_PARAMETER_OUT_OF_RANGE},
      {"a table without memory",
       [] { return !WinSetKeyboardStateTable(HWND_DESKTOP, nullptr, FALSE); },
       PMERR_INVALID_PARAMETERS},
      {"a window that is not the desktop",
       [&] { return !WinSetKeyboardStateTable(HWND(0x1234), table, FALSE); }, PMERR_INVALID_HWND},
  };
  // A key that is up also reads as 0, so the return value alone does not prove a refusal; the
  // error code does.
  for (const Case& c : cases) {
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), c.error) << c.what;
  }
  // The injection calls return their error directly instead of leaving it for WinGetLastError.
  EXPECT_EQ(EmuInjectKey(0x100, 0, 0, TRUE), ULONG(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EmuInjectKey(0, 0x100, 0, TRUE), ULONG(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EmuInjectKey(0, 0, 0, TRUE), ULONG(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EmuInjectMouse(0, 0, 0x8), ULONG(ERROR_INVALID_PARAMETER));
}

TEST_F(DesktopTest, AHeldKeyShowsDownToEveryProcess) {
  ASSERT_EQ(EmuInjectKey(VK_SHIFT, kScanShift, 0, TRUE), NO_ERROR);
  pid_t child = SpawnChild({"expect_key_state", std::to_string(VK_SHIFT), "1"});
  // Waiting for the first child before injecting the release keeps it from seeing Shift already
  // up. The child reports a match by exit status 0.
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process did not see Shift down";
  ASSERT_EQ(EmuInjectKey(VK_SHIFT, kScanShift, 0, FALSE), NO_ERROR);
  child = SpawnChild({"expect_key_state", std::to_string(VK_SHIFT), "0"});
  status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process did not see Shift released";
}

}  // namespace
}  // namespace pm::input
