// Names of the virtual-key codes 0x00 to 0x38, indexed by the code.
#include "trace/virtual_key_names.h"

#include <iterator>

namespace vimb {
namespace {

// Turns a key code into its name by direct indexing, so an entry's position is its code: VK_F1
// stands at 0x20 and VK_F12 at 0x2B. VirtualKeyName checks the range first and hands out pointers
// to these literals, which the caller must not free.
constexpr const char* kVirtualKeyNames[] = {
    "NULL",        "VK_BUTTON1",   "VK_BUTTON2",  "VK_BUTTON3", "VK_BREAK",    "VK_BACKSPACE",
    "VK_TAB",      "VK_BACKTAB",   "VK_NEWLINE",  "VK_SHIFT",   "VK_CTRL",     "VK_ALT",
    "VK_ALTGRAF",  "VK_PAUSE",     "VK_CAPSLOCK", "VK_ESC",     "VK_SPACE",    "VK_PAGEUP",
    "VK_PAGEDOWN", "VK_END",       "VK_HOME",     "VK_LEFT",    "VK_UP",       "VK_RIGHT",
    "VK_DOWN",     "VK_PRINTSCRN", "VK_INSERT",   "VK_DELETE",  "VK_SCRLLOCK", "VK_NUMLOCK",
    "VK_ENTER",    "VK_SYSRQ",     "VK_F1",       "VK_F2",      "VK_F3",       "VK_F4",
    "VK_F5",       "VK_F6",        "VK_F7",       "VK_F8",      "VK_F9",       "VK_F10",
    "VK_F11",      "VK_F12",       "VK_F13",      "VK_F14",     "VK_F15",      "VK_F16",
    "VK_F17",      "VK_F18",       "VK_F19",      "VK_F20",     "VK_F21",      "VK_F22",
    "VK_F23",      "VK_F24",       "VK_ENDDRAG",
};
// A name added or dropped without moving the limit stops the build: codes 0x00 to 0x38 need 57
// entries.
static_assert(std::size(kVirtualKeyNames) == kVirtualKeyLast + 1);

}  // namespace

const char* VirtualKeyName(ULONG vk) {
  return vk <= kVirtualKeyLast ? kVirtualKeyNames[vk] : nullptr;
}

}  // namespace vimb
