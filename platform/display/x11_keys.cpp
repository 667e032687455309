#include "display/x11_keys.h"

#include <X11/keysym.h>
#include <pm/pminput.h>

#include <array>

#include "gpi/codepage.h"

namespace pm::display {
namespace {

struct Special {
  unsigned long keysym;
  uint16_t vkey;
  uint16_t chr;
};

// Keys with a virtual key. The characters are those PM gives with them: X's lookup string has
// 0x7F for Delete, which PM does not send (an entry field would take it for a character).
constexpr Special kSpecials[] = {
    {XK_Return, VK_NEWLINE, 0x0D},
    {XK_KP_Enter, VK_ENTER, 0x0D},
    {XK_Tab, VK_TAB, 0x09},
    {XK_ISO_Left_Tab, VK_BACKTAB, 0},
    {XK_BackSpace, VK_BACKSPACE, 0x08},
    {XK_Escape, VK_ESC, 0x1B},
    {XK_space, VK_SPACE, ' '},
    {XK_KP_Space, VK_SPACE, ' '},
    {XK_Delete, VK_DELETE, 0},
    {XK_KP_Delete, VK_DELETE, 0},
    {XK_Insert, VK_INSERT, 0},
    {XK_KP_Insert, VK_INSERT, 0},
    {XK_Home, VK_HOME, 0},
    {XK_KP_Home, VK_HOME, 0},
    {XK_End, VK_END, 0},
    {XK_KP_End, VK_END, 0},
    {XK_Prior, VK_PAGEUP, 0},
    {XK_KP_Prior, VK_PAGEUP, 0},
    {XK_Next, VK_PAGEDOWN, 0},
    {XK_KP_Next, VK_PAGEDOWN, 0},
    {XK_Left, VK_LEFT, 0},
    {XK_KP_Left, VK_LEFT, 0},
    {XK_Up, VK_UP, 0},
    {XK_KP_Up, VK_UP, 0},
    {XK_Right, VK_RIGHT, 0},
    {XK_KP_Right, VK_RIGHT, 0},
    {XK_Down, VK_DOWN, 0},
    {XK_KP_Down, VK_DOWN, 0},
    {XK_Shift_L, VK_SHIFT, 0},
    {XK_Shift_R, VK_SHIFT, 0},
    {XK_Control_L, VK_CTRL, 0},
    {XK_Control_R, VK_CTRL, 0},
    {XK_Alt_L, VK_ALT, 0},
    {XK_Alt_R, VK_ALT, 0},
    {XK_Meta_L, VK_ALT, 0},
    // Layouts with an Alt Graf key give it these keysyms; others have two Alt keys.
    {XK_ISO_Level3_Shift, VK_ALTGRAF, 0},
    {XK_Mode_switch, VK_ALTGRAF, 0},
    {XK_Caps_Lock, VK_CAPSLOCK, 0},
    {XK_Num_Lock, VK_NUMLOCK, 0},
    {XK_Scroll_Lock, VK_SCRLLOCK, 0},
    {XK_Pause, VK_PAUSE, 0},
    {XK_Break, VK_BREAK, 0},
    {XK_Print, VK_PRINTSCRN, 0},
    {XK_Sys_Req, VK_SYSRQ, 0},
};

// The Unicode character of a keysym that stands for one; 0 otherwise.
char32_t UnicodeOf(unsigned long keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return char32_t(keysym);
  if ((keysym & 0xFF000000ul) == 0x01000000ul) return char32_t(keysym & 0x00FFFFFFul);
  // The keypad's characters with Num Lock on: their keysyms are 0xFF80 above ASCII.
  if ((keysym >= XK_KP_Multiply && keysym <= XK_KP_9) || keysym == XK_KP_Equal)
    return char32_t(keysym - 0xFF80);
  return 0;
}

// The byte of a character in the default code page; 0 when it has none.
uint16_t CodePageByte(char32_t c) {
  if (c < 0x80) return uint16_t(c);
  static const auto table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0x80; b < 0x100; ++b)
      t[size_t(b)] = gpi::CharOf(gpi::kDefaultCodePage, uint8_t(b));
    return t;
  }();
  for (int b = 0x80; b < 0x100; ++b)
    if (table[size_t(b)] == c) return uint16_t(b);
  return 0;
}

}  // namespace

PmKey TranslateKeysym(unsigned long keysym) {
  for (const Special& s : kSpecials)
    if (s.keysym == keysym) return PmKey{s.vkey, s.chr};
  if (keysym >= XK_F1 && keysym <= XK_F24) return PmKey{uint16_t(VK_F1 + (keysym - XK_F1)), 0};
  char32_t c = UnicodeOf(keysym);
  return PmKey{0, c ? CodePageByte(c) : uint16_t(0)};
}

}  // namespace pm::display
