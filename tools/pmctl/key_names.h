// The key names of pmctl's key and type commands and the PM key events they stand for, on a US
// keyboard. Pure translation without a desktop, so that it can be tested on its own.
#pragma once

#include <pm/pm.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pmctl {

struct Key {
  USHORT vkey = 0;   // VK_, 0 for a key that only types characters
  UCHAR scan = 0;    // the scan code PM reports, 0 for a key without one
  char plain = 0;    // the character the key types without Shift, 0 for none
  char shifted = 0;  // and with Shift
  // The name stood for the shifted character ("A", "!"): Shift goes down around the key unless
  // it is down already.
  bool needsShift = false;
};

// One EmuInjectKey call.
struct KeyEvent {
  ULONG vkey = 0;
  ULONG scan = 0;
  ULONG chr = 0;
  bool down = false;
  bool operator==(const KeyEvent&) const = default;
};

enum class KeyAction {
  kTap,      // every key down in order, then up in the other order
  kHold,     // "+NAME": down only
  kRelease,  // "-NAME": up only, in the other order
};

struct KeyChord {
  KeyAction action = KeyAction::kTap;
  std::vector<Key> keys;
};

// Parses a key name such as "F11", "Ctrl+F12", "Shift+Tab", "+Shift", "-Shift", "a", "A", "!".
// On failure returns nothing and says why in `error`.
std::optional<KeyChord> ParseKeyChord(std::string_view name, std::string* error);

// The key that types `c` (with needsShift when it takes Shift); nothing for a character that no
// key of the layout types. '\n' is Enter, '\t' Tab.
std::optional<Key> KeyForChar(char c);

// The names ParseKeyChord knows, for the help text.
extern const char* const kKeyNamesHelp;

// Turns chords and characters into key events. It follows Shift and Caps Lock so that a key
// gives the character PM would give with it, and sends a key up with the codes it went down
// with.
class KeyboardModel {
 public:
  KeyboardModel(bool shiftDown, bool capsLockOn);

  void Chord(const KeyChord& chord, std::vector<KeyEvent>* out);
  // Types exactly `c`, which must have a key (KeyForChar).
  void Type(char c, std::vector<KeyEvent>* out);

 private:
  struct Down {
    KeyEvent event;
    bool addedShift;  // Shift went down for this key and goes up with it
  };
  using KeyId = std::pair<USHORT, UCHAR>;

  // The event of the key going down in the present state, typing `exactly` when given.
  KeyEvent EventFor(const Key& key, std::optional<char> exactly) const;
  void Emit(const KeyEvent& event, std::vector<KeyEvent>* out);
  void Press(const Key& key, std::optional<char> exactly, std::vector<KeyEvent>* out);
  void Release(const Key& key, std::vector<KeyEvent>* out);

  int shiftsDown_;
  bool capsLock_;
  std::map<KeyId, Down> down_;
};

}  // namespace pmctl
