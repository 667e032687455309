#include "key_names.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace pmctl {

namespace {

struct NamedKey {
  const char* name;
  USHORT vkey;
  UCHAR scan;
  char chr;
};

// The scan codes are those PM reports: the PC keyboard's own for the main block, and PM's for
// the keys of the extended block (0x5A and up), which the keyboard sends with a prefix.
const NamedKey kNamedKeys[] = {
    {"Enter", VK_NEWLINE, 0x1C, '\r'},
    {"Return", VK_NEWLINE, 0x1C, '\r'},
    {"PadEnter", VK_ENTER, 0x5A, '\r'},
    {"Esc", VK_ESC, 0x01, 0x1B},
    {"Escape", VK_ESC, 0x01, 0x1B},
    {"Tab", VK_TAB, 0x0F, '\t'},
    {"Backspace", VK_BACKSPACE, 0x0E, 0x08},
    {"Space", VK_SPACE, 0x39, ' '},
    {"Insert", VK_INSERT, 0x68, 0},
    {"Ins", VK_INSERT, 0x68, 0},
    {"Delete", VK_DELETE, 0x69, 0},
    {"Del", VK_DELETE, 0x69, 0},
    {"Home", VK_HOME, 0x60, 0},
    {"End", VK_END, 0x65, 0},
    {"PageUp", VK_PAGEUP, 0x62, 0},
    {"PgUp", VK_PAGEUP, 0x62, 0},
    {"PageDown", VK_PAGEDOWN, 0x67, 0},
    {"PgDn", VK_PAGEDOWN, 0x67, 0},
    {"Up", VK_UP, 0x61, 0},
    {"Down", VK_DOWN, 0x66, 0},
    {"Left", VK_LEFT, 0x63, 0},
    {"Right", VK_RIGHT, 0x64, 0},
    {"Shift", VK_SHIFT, 0x2A, 0},
    {"Ctrl", VK_CTRL, 0x1D, 0},
    {"Control", VK_CTRL, 0x1D, 0},
    {"Alt", VK_ALT, 0x38, 0},
    {"AltGr", VK_ALTGRAF, 0x5E, 0},
    {"CapsLock", VK_CAPSLOCK, 0x3A, 0},
    {"NumLock", VK_NUMLOCK, 0x45, 0},
    {"ScrollLock", VK_SCRLLOCK, 0x46, 0},
    {"Pause", VK_PAUSE, 0x5F, 0},
    {"PrintScreen", VK_PRINTSCRN, 0x5D, 0},
    {"SysRq", VK_SYSRQ, 0x54, 0},
    {"Break", VK_BREAK, 0, 0},
};

// F11 and F12 came later than F1 to F10 and have scan codes apart; F13 and up have none.
UCHAR FunctionKeyScan(int n) {
  if (n <= 10) return UCHAR(0x3A + n);
  if (n == 11) return 0x57;
  if (n == 12) return 0x58;
  return 0;
}

struct CharKey {
  char plain;
  char shifted;
  UCHAR scan;
};

// The US layout, row by row.
const CharKey kCharKeys[] = {
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A},
    {'0', ')', 0x0B},  {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11},
    {'e', 'E', 0x12},  {'r', 'R', 0x13},  {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16},
    {'i', 'I', 0x17},  {'o', 'O', 0x18},  {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'\\', '|', 0x2B}, {'a', 'A', 0x1E},  {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22},  {'h', 'H', 0x23},  {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26},
    {';', ':', 0x27},  {'\'', '"', 0x28}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},  {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34},  {'/', '?', 0x35},
};

Key FromNamed(const NamedKey& k) {
  return Key{k.vkey, k.scan, k.chr, k.chr, false};
}

std::optional<Key> NamedKeyOf(std::string_view name) {
  std::string n(name);
  for (const NamedKey& k : kNamedKeys)
    if (strcasecmp(n.c_str(), k.name) == 0) return FromNamed(k);
  if (n.size() >= 2 && n.size() <= 3 && (n[0] == 'F' || n[0] == 'f') &&
      std::isdigit(static_cast<unsigned char>(n[1])) && n[1] != '0' &&
      (n.size() == 2 || std::isdigit(static_cast<unsigned char>(n[2])))) {
    int number = std::stoi(n.substr(1));
    if (number >= 1 && number <= 24)
      return Key{USHORT(VK_F1 + number - 1), FunctionKeyScan(number), 0, 0, false};
  }
  return std::nullopt;
}

// A single character as a key name. Alone, an upper-case letter types itself, with Shift; in a
// chord such as Ctrl+A it names the key, whatever its case. A symbol on a shifted key always
// takes Shift, for there is no other way to type it.
std::optional<Key> CharKeyOf(char c, bool alone) {
  if (c == ' ') return NamedKeyOf("Space");
  for (const CharKey& k : kCharKeys) {
    bool letter = std::isalpha(static_cast<unsigned char>(k.plain)) != 0;
    if (c == k.plain) return Key{0, k.scan, k.plain, k.shifted, false};
    if (c == k.shifted) return Key{0, k.scan, k.plain, k.shifted, alone || !letter};
  }
  return std::nullopt;
}

// A "+" right after a separator is the key itself, so "Ctrl++" is Ctrl and the plus key.
std::vector<std::string> SplitChord(std::string_view body) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : body) {
    if (c == '+' && !current.empty()) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

}  // namespace

const char* const kKeyNamesHelp =
    "  F1 ... F24, Enter (Return), PadEnter, Esc, Tab, Backspace, Space, Insert, Delete, Home,\n"
    "  End, PageUp, PageDown, Up, Down, Left, Right, Shift, Ctrl, Alt, AltGr, CapsLock,\n"
    "  NumLock, ScrollLock, Pause, PrintScreen, SysRq, Break (in any case), and any single\n"
    "  character of a US keyboard: a, A, 7, !, +, ...\n";

std::optional<KeyChord> ParseKeyChord(std::string_view name, std::string* error) {
  if (name.empty()) {
    *error = "an empty key name";
    return std::nullopt;
  }
  KeyChord chord;
  std::string_view body = name;
  if (name.size() > 1 && (name[0] == '+' || name[0] == '-')) {
    chord.action = name[0] == '+' ? KeyAction::kHold : KeyAction::kRelease;
    body.remove_prefix(1);
  }
  std::vector<std::string> parts = SplitChord(body);
  for (const std::string& part : parts) {
    if (part.empty()) {
      *error = "'" + std::string(name) + "' has no key after its last '+'";
      return std::nullopt;
    }
    std::optional<Key> key =
        part.size() == 1 ? CharKeyOf(part[0], parts.size() == 1) : NamedKeyOf(part);
    if (!key) {
      *error = "unknown key '" + part + "'";
      return std::nullopt;
    }
    chord.keys.push_back(*key);
  }
  return chord;
}

std::optional<Key> KeyForChar(char c) {
  if (c == '\n') return NamedKeyOf("Enter");
  if (c == '\t') return NamedKeyOf("Tab");
  return CharKeyOf(c, true);
}

KeyboardModel::KeyboardModel(bool shiftDown, bool capsLockOn)
    : shiftsDown_(shiftDown ? 1 : 0), capsLock_(capsLockOn) {}

KeyEvent KeyboardModel::EventFor(const Key& key, std::optional<char> exactly) const {
  KeyEvent e{key.vkey, key.scan, 0, true};
  bool shifted = shiftsDown_ > 0;
  if (exactly) {
    e.chr = static_cast<unsigned char>(*exactly);
  } else if (key.vkey == VK_TAB && shifted) {
    e.vkey = VK_BACKTAB;  // PM's name for Shift+Tab, without a character
  } else if (key.plain) {
    bool upper = shifted;
    if (capsLock_ && std::isalpha(static_cast<unsigned char>(key.plain))) upper = !upper;
    e.chr = static_cast<unsigned char>(upper ? key.shifted : key.plain);
  }
  return e;
}

void KeyboardModel::Emit(const KeyEvent& event, std::vector<KeyEvent>* out) {
  out->push_back(event);
  if (event.vkey == VK_SHIFT)
    shiftsDown_ = event.down ? shiftsDown_ + 1 : std::max(0, shiftsDown_ - 1);
  if (event.vkey == VK_CAPSLOCK && event.down) capsLock_ = !capsLock_;
}

void KeyboardModel::Press(const Key& key, std::optional<char> exactly, std::vector<KeyEvent>* out) {
  bool addedShift = key.needsShift && shiftsDown_ == 0;
  if (addedShift) Emit(EventFor(*NamedKeyOf("Shift"), std::nullopt), out);
  KeyEvent e = EventFor(key, exactly);
  Emit(e, out);
  down_[KeyId{key.vkey, key.scan}] = Down{e, addedShift};
}

void KeyboardModel::Release(const Key& key, std::vector<KeyEvent>* out) {
  // A key held by an earlier command goes up with the codes it would go down with now, and
  // with the Shift that went down for it then.
  KeyEvent e = EventFor(key, std::nullopt);
  bool addedShift = key.needsShift;
  if (auto it = down_.find(KeyId{key.vkey, key.scan}); it != down_.end()) {
    e = it->second.event;
    addedShift = it->second.addedShift;
    down_.erase(it);
  }
  e.down = false;
  Emit(e, out);
  if (addedShift) {
    KeyEvent up = EventFor(*NamedKeyOf("Shift"), std::nullopt);
    up.down = false;
    Emit(up, out);
  }
}

void KeyboardModel::Chord(const KeyChord& chord, std::vector<KeyEvent>* out) {
  if (chord.action != KeyAction::kRelease)
    for (const Key& key : chord.keys) Press(key, std::nullopt, out);
  if (chord.action != KeyAction::kHold)
    for (auto it = chord.keys.rbegin(); it != chord.keys.rend(); ++it) Release(*it, out);
}

void KeyboardModel::Type(char c, std::vector<KeyEvent>* out) {
  std::optional<Key> key = KeyForChar(c);
  if (!key) return;
  // Enter and Tab give their own characters, not the '\n' and '\t' that stand for them.
  bool printable = c >= 0x20 && c < 0x7F;
  Press(*key, printable ? std::optional<char>(c) : std::nullopt, out);
  Release(*key, out);
}

}  // namespace pmctl
