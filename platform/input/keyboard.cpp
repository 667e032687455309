// The keyboard state and WinGetKeyState, WinGetPhysKeyState and WinSetKeyboardStateTable.
#include "input/keyboard.h"

#include <cstring>

#include "kernel/lock.h"
#include "win/core.h"

namespace pm::input {
namespace {

constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;
constexpr uint8_t kPressedSince = 0x01;

// Packs both codes into the value kept in loneKey. Adding 1 keeps the result off 0, which means no
// lone key: vkey 0x41 with scan 0x1E gives 0x1E0042.
uint32_t KeyId(uint16_t vkey, uint8_t scan) {
  return ((uint32_t(scan) << 16) | vkey) + 1;
}

void SetVkey(KeyboardState& keys, uint16_t vkey, bool down, bool fresh) {
  if (vkey == 0 || vkey > 0xFF) return;
  if (down) {
    // Each new press flips the toggle bit; a repeat of a held key does not.
    if (fresh) keys.table[vkey] ^= kToggled;
    keys.table[vkey] |= kDown;
  } else {
    keys.table[vkey] &= uint8_t(~kDown);
  }
  keys.routedVkey[vkey] = down;
}

}  // namespace

USHORT ModifierFlags(const KeyboardState& keys) {
  USHORT fs = 0;
  if (keys.routedVkey[VK_SHIFT]) fs |= KC_SHIFT;
  if (keys.routedVkey[VK_CTRL]) fs |= KC_CTRL;
  if (keys.routedVkey[VK_ALT]) fs |= KC_ALT;
  return fs;
}

CharParams RouteKey(KeyboardState& keys, uint16_t vkey, uint8_t scan, uint16_t chr, bool down) {
  // Read before the tables change below, as this is what tells a repeat from a new press. The scan
  // table decides only for keys without a virtual key.
  bool wasDown = vkey ? keys.routedVkey[vkey & 0xFF] != 0 : scan && keys.routedScan[scan] != 0;
  uint32_t id = KeyId(vkey, scan);
  USHORT fs = 0;
  if (vkey) fs |= KC_VIRTUALKEY;
  if (scan) fs |= KC_SCANCODE;
  if (wasDown) fs |= KC_PREVDOWN;
  SetVkey(keys, vkey, down, !wasDown);
  if (scan) keys.routedScan[scan] = down;
  if (down) {
    // A key is "lone" when nothing else went down between its press and its release.
    if (!wasDown) keys.loneKey = id;
  } else {
    fs |= KC_KEYUP;
    if (keys.loneKey == id) fs |= KC_LONEKEY;
    if (keys.loneKey == id) keys.loneKey = 0;
  }
  // Taken after the tables were updated, so the press of Shift itself carries KC_SHIFT and its
  // release does not.
  USHORT mods = ModifierFlags(keys);
  fs |= mods;
  // With Ctrl or Alt held the character comes along but is no character input of its own.
  if (down && chr && !(mods & (KC_CTRL | KC_ALT))) fs |= KC_CHAR;
  return CharParams{MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(chr, vkey)};
}

void ApplyChar(KeyboardState& keys, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  uint8_t scan = CHAR4FROMMP(mp1);
  uint16_t vkey = SHORT2FROMMP(mp2);
  bool down = !(fs & KC_KEYUP);
  if (fs & KC_VIRTUALKEY) {
    uint16_t key = vkey & 0xFF;
    // Whether the press is new is judged from the routed table, not from the KC_PREVDOWN flag of
    // the message, so a played repeat leaves the toggle bit alone.
    SetVkey(keys, vkey, down, down && !keys.routedVkey[key]);
  }
  if ((fs & KC_SCANCODE) && scan) keys.routedScan[scan] = down;
}

void RouteButtons(KeyboardState& keys, uint32_t buttons) {
  const uint16_t vkeys[] = {VK_BUTTON1, VK_BUTTON2, VK_BUTTON3};
  for (int i = 0; i < 3; ++i) {
    bool down = buttons & (1u << i);
    uint16_t vk = vkeys[i];
    // Acts on changes only: a button held over several reports flips its toggle bit once, at the
    // first.
    if (down != (keys.routedVkey[vk] != 0)) SetVkey(keys, vk, down, down);
  }
}

// The pressed mark survives the release, so a key tapped between two queries still shows: 0x81 on
// the press, 0x01 after the release.
void NotePhysicalKey(KeyboardState& keys, uint8_t scan, bool down) {
  if (scan == 0) return;
  if (down) {
    keys.physical[scan] = kDown | kPressedSince;
  } else {
    keys.physical[scan] &= uint8_t(~kDown);
  }
}

}  // namespace pm::input

using namespace pm;
using namespace pm::input;

extern "C" {

LONG WinGetKeyState(HWND hwndDesktop, LONG vkey) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, LONG(0));
  if (vkey < 0 || vkey > 0xFF) return win::Fail(PMERR_PARAMETER_OUT_OF_RANGE, LONG(0));
  uint8_t state = Input().keys.table[vkey];
  return ((state & 0x80) ? 0x8000 : 0) | (state & 0x01);
}

LONG WinGetPhysKeyState(HWND hwndDesktop, LONG sc) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, LONG(0));
  if (sc < 0 || sc > 0xFF) return win::Fail(PMERR_PARAMETER_OUT_OF_RANGE, LONG(0));
  uint8_t& state = Input().keys.physical[sc];
  LONG result = ((state & 0x80) ? 0x8000 : 0) | (state & 0x01);
  // Drops the pressed mark once it was reported: after a tap the first call answers 0x0001 and the
  // next 0.
  state &= 0x80;
  return result;
}

// Copies all 256 bytes either way, so the caller's buffer must hold that many. Setting the table
// leaves routedVkey alone, so the next RouteKey still judges repeats and modifiers by the keys
// actually routed.
BOOL WinSetKeyboardStateTable(HWND hwndDesktop, PBYTE pKeyStateTable, BOOL fSet) {
  if (!win::Ready()) return FALSE;
  if (!pKeyStateTable) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  uint8_t* table = Input().keys.table;
  if (fSet) {
    std::memcpy(table, pKeyStateTable, sizeof Input().keys.table);
  } else {
    std::memcpy(pKeyStateTable, table, sizeof Input().keys.table);
  }
  return TRUE;
}

}  // extern "C"
