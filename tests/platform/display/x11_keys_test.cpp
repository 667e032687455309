// X keysyms as PM keys: the virtual keys of the keys that have one, and characters in the
// default code page (850).
#include "display/x11_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <pm/pminput.h>

namespace pm {
namespace {

TEST(X11KeysTest, KeysymsBecomeVirtualKeysAndCodePageCharacters) {
  struct Case {
    unsigned long keysym;
    uint16_t vkey;
    uint16_t chr;
  };
  const Case cases[] = {
      {XK_a, 0, 'a'},
      {XK_A, 0, 'A'},
      {XK_7, 0, '7'},
      {XK_question, 0, '?'},
      {XK_space, VK_SPACE, ' '},
      {XK_F1, VK_F1, 0},
      {XK_F12, VK_F12, 0},
      {XK_F24, VK_F24, 0},
      {XK_Return, VK_NEWLINE, 0x0D},
      {XK_KP_Enter, VK_ENTER, 0x0D},
      {XK_Escape, VK_ESC, 0x1B},
      {XK_Tab, VK_TAB, 0x09},
      {XK_ISO_Left_Tab, VK_BACKTAB, 0},
      {XK_BackSpace, VK_BACKSPACE, 0x08},
      {XK_Delete, VK_DELETE, 0},
      {XK_Insert, VK_INSERT, 0},
      {XK_Home, VK_HOME, 0},
      {XK_End, VK_END, 0},
      {XK_Prior, VK_PAGEUP, 0},
      {XK_Next, VK_PAGEDOWN, 0},
      {XK_Left, VK_LEFT, 0},
      {XK_Up, VK_UP, 0},
      {XK_Right, VK_RIGHT, 0},
      {XK_Down, VK_DOWN, 0},
      {XK_KP_Left, VK_LEFT, 0},  // the keypad with Num Lock off
      {XK_KP_5, 0, '5'},         // and on
      {XK_KP_Add, 0, '+'},
      {XK_Shift_L, VK_SHIFT, 0},
      {XK_Shift_R, VK_SHIFT, 0},
      {XK_Control_L, VK_CTRL, 0},
      {XK_Alt_L, VK_ALT, 0},
      {XK_Alt_R, VK_ALT, 0},
      {XK_Mode_switch, VK_ALTGRAF, 0},
      {XK_ISO_Level3_Shift, VK_ALTGRAF, 0},
      {XK_Caps_Lock, VK_CAPSLOCK, 0},
      {XK_Pause, VK_PAUSE, 0},
      {XK_eacute, 0, 0x82},  // é in code page 850
      {0x10000E9, 0, 0x82},  // é as a Unicode keysym
      {XK_ssharp, 0, 0xE1},
      {XK_EuroSign, 0, 0},  // not in code page 850
      {XK_Super_L, 0, 0},
  };
  for (const Case& c : cases) {
    display::PmKey key = display::TranslateKeysym(c.keysym);
    EXPECT_EQ(key.vkey, c.vkey) << std::hex << "keysym 0x" << c.keysym;
    EXPECT_EQ(key.chr, c.chr) << std::hex << "keysym 0x" << c.keysym;
  }
}

}  // namespace
}  // namespace pm
