// pmctl key and pmctl type: keys by name, and text.
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "context.h"
#include "input.h"
#include "key_names.h"
#include "pmctl.h"

namespace pmctl {

namespace {

// The keyboard as the desktop has it now: keys held by an earlier command count.
KeyboardModel CurrentKeyboard() {
  // The high bit of a key state tells that the key is down now, the low bit that it is toggled on.
  // Shift counts while it is held, Caps Lock while it is switched on, hence the different masks.
  bool shift = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  bool caps = (WinGetKeyState(HWND_DESKTOP, VK_CAPSLOCK) & 0x0001) != 0;
  return KeyboardModel(shift, caps);
}

// Waits once after the last event rather than after each, so the command returns only when the
// whole sequence has been dealt with.
void InjectAll(Context& context, const std::vector<KeyEvent>& events) {
  for (const KeyEvent& e : events) InjectKey(context, e.vkey, e.scan, e.chr, e.down);
  context.WaitInputIdle();
}

int RunKey(Args& args, Context& context) {
  // size_t(-1) is the largest size_t, which means no upper limit on the number of names.
  std::vector<std::string> names = args.Positionals(1, size_t(-1));
  std::vector<KeyChord> chords;
  // All names are parsed before the first key goes out, so a misspelt last name cannot leave
  // earlier keys pressed.
  for (const std::string& name : names) {
    std::string error;
    std::optional<KeyChord> chord = ParseKeyChord(name, &error);
    if (!chord) throw UsageError(error);
    chords.push_back(*chord);
  }
  context.Join();
  // Read after Join, since it asks the desktop. One model then serves all the chords in turn and
  // they append to one list, which is injected only when it is complete.
  KeyboardModel keyboard = CurrentKeyboard();
  std::vector<KeyEvent> events;
  for (const KeyChord& chord : chords) keyboard.Chord(chord, &events);
  InjectAll(context, events);
  return kOk;
}

int RunType(Args& args, Context& context) {
  std::string text = args.Positionals(1, 1)[0];
  // The whole text is checked before anything is typed, so a character without a key does not
  // leave half the text in a window.
  for (size_t i = 0; i < text.size(); ++i) {
    if (KeyForChar(text[i])) continue;
    char byte[8];
    // Without the cast a byte above 0x7F would be sign-extended where char is signed, and print as
    // 0xFFFFFFC3 instead of 0xC3. The offset counts bytes, not characters: after "a", a two-byte
    // UTF-8 character is reported by its first byte at offset 1.
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
    throw UsageError(std::string("no key types the byte ") + byte + " at offset " +
                     std::to_string(i) + ": only ASCII characters, \\n and \\t can be typed");
  }
  context.Join();
  KeyboardModel keyboard = CurrentKeyboard();
  std::vector<KeyEvent> events;
  // The same model sees each character in turn, starting from the Shift and Caps Lock state found
  // on the desktop.
  for (char c : text) keyboard.Type(c, &events);
  InjectAll(context, events);
  return kOk;
}

// Has to be defined before kKeyCommand, which takes its c_str() during initialisation.
const std::string kKeyHelp =
    std::string(
        "Presses and releases keys, one NAME after the other, as the keyboard of the desktop\n"
        "would: each key goes down and up with its virtual key, scan code and character, to\n"
        "the window with the focus. A NAME is a key or several joined by '+', pressed in\n"
        "order and released in the other order: F11, Ctrl+F12, Alt+Space, Shift+Tab,\n"
        "Ctrl+Shift+Home. A leading '+' presses and holds (+Shift), a leading '-' releases\n"
        "(-Shift), also across commands: pmctl key +Shift; pmctl click ...; pmctl key -Shift.\n"
        "Keys:\n") +
    kKeyNamesHelp +
    "A single upper-case letter or a shifted symbol (A, !, ?) types that character, with\n"
    "Shift when Shift is not held; in a chord a letter names its key (Ctrl+C is Ctrl and c).\n"
    "The command returns once the programs have taken the input.\n"
    "\n"
    "Exit codes: 0 pressed; 1 the input was not taken; 2 an unknown key name.";

}  // namespace

const Command kKeyCommand{
    "key",
    "NAME...",
    "press and release keys by name: F11 Ctrl+F12 +Shift -Shift",
    kKeyHelp.c_str(),
    RunKey,
};

const Command kTypeCommand{
    "type",
    "TEXT",
    "type text, with Shift for upper case and symbols",
    "Types TEXT key by key to the window with the focus, on a US keyboard: upper-case\n"
    "letters and symbols such as ! take Shift, a line feed is Enter and a tab Tab. Only\n"
    "ASCII characters can be typed. Use -- before a TEXT that begins with --.\n"
    "The command returns once the programs have taken the input.\n"
    "\n"
    "Exit codes: 0 typed; 1 the input was not taken; 2 a character no key types.",
    RunType,
};

}  // namespace pmctl
