// pmctl's pure parts: the key events of key names and typed text, and the message arguments of
// send and post.
#include "key_names.h"

#include <gtest/gtest.h>

#include "message_args.h"
#include "pmctl.h"

namespace pmctl {

// Found by GoogleTest's printer through the argument's namespace.
void PrintTo(const KeyEvent& e, std::ostream* out) {
  *out << "{" << e.vkey << "," << e.scan << "," << e.chr << (e.down ? ",down}" : ",up}");
}

namespace {

// A chr of 0 marks a key that produces no character, such as F1 or Ctrl.
constexpr KeyEvent Down(ULONG vkey, ULONG scan, ULONG chr = 0) {
  return {vkey, scan, chr, true};
}
constexpr KeyEvent Up(ULONG vkey, ULONG scan, ULONG chr = 0) {
  return {vkey, scan, chr, false};
}

// A scan code stands for the key and not for the character: kA serves both 'a' and 'A', kOne both
// '1' and '!', and only chr and the Shift events around them differ.
constexpr ULONG kShift = 0x2A, kCtrl = 0x1D, kAlt = 0x38, kA = 0x1E, kOne = 0x02;

// A plain name presses and releases, a leading + only presses and a leading - only releases.
// Modifiers come up in the reverse of the order they went down. Ctrl+A means the letter key and
// expects 'a' without Shift, while Ctrl+! cannot be had without Shift and expects it to be
// pressed.
TEST(KeyNames, GiveTheEventsOfTheKeysTheyName) {
  struct Case {
    std::vector<std::string> names;
    // The state the keyboard is in before the first name. With Caps Lock on, "a" gives 'A' and
    // "Shift+a" gives 'a', because the two cancel out for letters.
    bool shiftHeld;
    bool capsLock;
    std::vector<KeyEvent> events;
  } cases[] = {
      {{"F1"}, false, false, {Down(VK_F1, 0x3B), Up(VK_F1, 0x3B)}},
      {{"f10", "F11", "F24"},
       false,
       false,
       {Down(VK_F10, 0x44), Up(VK_F10, 0x44), Down(VK_F11, 0x57), Up(VK_F11, 0x57), Down(VK_F24, 0),
        Up(VK_F24, 0)}},
      {{"Ctrl+F12"},
       false,
       false,
       {Down(VK_CTRL, kCtrl), Down(VK_F12, 0x58), Up(VK_F12, 0x58), Up(VK_CTRL, kCtrl)}},
      {{"Ctrl+Shift+Home"},
       false,
       false,
       {Down(VK_CTRL, kCtrl), Down(VK_SHIFT, kShift), Down(VK_HOME, 0x60), Up(VK_HOME, 0x60),
        Up(VK_SHIFT, kShift), Up(VK_CTRL, kCtrl)}},
      {{"Alt+Space"},
       false,
       false,
       {Down(VK_ALT, kAlt), Down(VK_SPACE, 0x39, ' '), Up(VK_SPACE, 0x39, ' '), Up(VK_ALT, kAlt)}},
      {{"Shift+Tab"},
       false,
       false,
       {Down(VK_SHIFT, kShift), Down(VK_BACKTAB, 0x0F), Up(VK_BACKTAB, 0x0F),
        Up(VK_SHIFT, kShift)}},
      {{"a", "A"},
       false,
       false,
       {Down(0, kA, 'a'), Up(0, kA, 'a'), Down(VK_SHIFT, kShift), Down(0, kA, 'A'), Up(0, kA, 'A'),
        Up(VK_SHIFT, kShift)}},
      {{"Ctrl+A"},
       false,
       false,
       {Down(VK_CTRL, kCtrl), Down(0, kA, 'a'), Up(0, kA, 'a'), Up(VK_CTRL, kCtrl)}},
      {{"Ctrl+!"},
       false,
       false,
       {Down(VK_CTRL, kCtrl), Down(VK_SHIFT, kShift), Down(0, kOne, '!'), Up(0, kOne, '!'),
        Up(VK_SHIFT, kShift), Up(VK_CTRL, kCtrl)}},
      {{"+Shift", "a", "!", "-Shift"},
       false,
       false,
       {Down(VK_SHIFT, kShift), Down(0, kA, 'A'), Up(0, kA, 'A'), Down(0, kOne, '!'),
        Up(0, kOne, '!'), Up(VK_SHIFT, kShift)}},
      // Shift held by an earlier command: no second Shift, and its release comes as asked.
      {{"A", "-Shift", "a"},
       true,
       false,
       {Down(0, kA, 'A'), Up(0, kA, 'A'), Up(VK_SHIFT, kShift), Down(0, kA, 'a'), Up(0, kA, 'a')}},
      {{"a", "Shift+a"},
       false,
       true,
       {Down(0, kA, 'A'), Up(0, kA, 'A'), Down(VK_SHIFT, kShift), Down(0, kA, 'a'), Up(0, kA, 'a'),
        Up(VK_SHIFT, kShift)}},
      {{"CapsLock", "1"},
       false,
       false,
       {Down(VK_CAPSLOCK, 0x3A), Up(VK_CAPSLOCK, 0x3A), Down(0, kOne, '1'), Up(0, kOne, '1')}},
      {{"+Ctrl+F12", "-Ctrl+F12"},
       false,
       false,
       {Down(VK_CTRL, kCtrl), Down(VK_F12, 0x58), Up(VK_F12, 0x58), Up(VK_CTRL, kCtrl)}},
      {{"+", "-", "Ctrl++"},
       false,
       false,
       {Down(VK_SHIFT, kShift), Down(0, 0x0D, '+'), Up(0, 0x0D, '+'), Up(VK_SHIFT, kShift),
        Down(0, 0x0C, '-'), Up(0, 0x0C, '-'), Down(VK_CTRL, kCtrl), Down(VK_SHIFT, kShift),
        Down(0, 0x0D, '+'), Up(0, 0x0D, '+'), Up(VK_SHIFT, kShift), Up(VK_CTRL, kCtrl)}},
      {{"Enter", "PadEnter", "Esc", "Backspace", "Delete", "PageDown"},
       false,
       false,
       {Down(VK_NEWLINE, 0x1C, '\r'), Up(VK_NEWLINE, 0x1C, '\r'), Down(VK_ENTER, 0x5A, '\r'),
        Up(VK_ENTER, 0x5A, '\r'), Down(VK_ESC, 0x01, 0x1B), Up(VK_ESC, 0x01, 0x1B),
        Down(VK_BACKSPACE, 0x0E, 0x08), Up(VK_BACKSPACE, 0x0E, 0x08), Down(VK_DELETE, 0x69),
        Up(VK_DELETE, 0x69), Down(VK_PAGEDOWN, 0x67), Up(VK_PAGEDOWN, 0x67)}},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const std::string& n : c.names) names += n + " ";
    // One model serves all names of a case, since what a name leaves held shapes the next: after
    // "+Shift", "a" gives 'A' and "!" needs no Shift of its own. A new model per case keeps held
    // keys from leaking into the next one.
    KeyboardModel keyboard(c.shiftHeld, c.capsLock);
    std::vector<KeyEvent> events;
    for (const std::string& name : c.names) {
      std::string error;
      std::optional<KeyChord> chord = ParseKeyChord(name, &error);
      // Stops the test here, because the chord is dereferenced below and must hold a value.
      ASSERT_TRUE(chord) << name << ": " << error;
      // Appends to events, so the list grows over all names and is compared as a whole, order
      // included.
      keyboard.Chord(*chord, &events);
    }
    EXPECT_EQ(events, c.events) << names;
  }
}

// F0 and F25 lie just outside the function keys F1 to F24. For "Ctrl+Hyper" the message must name
// only the part that is unknown, not the whole chord.
TEST(KeyNames, RefuseWhatNamesNoKey) {
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"", "an empty key name"},
      {"Ctrl+", "has no key after"},
      {"NoSuchKey", "unknown key 'NoSuchKey'"},
      {"F0", "unknown key 'F0'"},
      {"F25", "unknown key 'F25'"},
      {"Ctrl+Hyper", "unknown key 'Hyper'"},
      {"\xc3\xa9", "unknown key"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyChord(c.name, &error)) << c.name;
    // Looks for a part of the message, so the wording around it may change freely.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(KeyNames, TypeTextAsItIsWrittenWhateverTheShiftState) {
  // Shift is up and Caps Lock is on. By name, "a" would give 'A' in this state; typed text must
  // still come out as 'a'.
  KeyboardModel keyboard(false, true);
  std::vector<KeyEvent> events;
  // Each character brings its own Shift: between 'B' and '?' it goes up and down again although
  // both need it. The line feed becomes the Enter key with a carriage return as its character.
  for (char c : std::string("aB?\n\t")) keyboard.Type(c, &events);
  const std::vector<KeyEvent> expected{
      Down(0, kA, 'a'),
      Up(0, kA, 'a'),
      Down(VK_SHIFT, kShift),
      Down(0, 0x30, 'B'),
      Up(0, 0x30, 'B'),
      Up(VK_SHIFT, kShift),
      Down(VK_SHIFT, kShift),
      Down(0, 0x35, '?'),
      Up(0, 0x35, '?'),
      Up(VK_SHIFT, kShift),
      Down(VK_NEWLINE, 0x1C, '\r'),
      Up(VK_NEWLINE, 0x1C, '\r'),
      Down(VK_TAB, 0x0F, '\t'),
      Up(VK_TAB, 0x0F, '\t'),
  };
  EXPECT_EQ(events, expected) << "Caps Lock does not change what type types";
  EXPECT_FALSE(KeyForChar('\x7f'));
  // A line end in text is written as a line feed; the carriage return has no key as text, even
  // though the Enter event carries it.
  EXPECT_FALSE(KeyForChar('\r'));
}

// A message may be a number, a name in upper or lower case, or a name with an offset added. A
// parameter may be one number or two shorts after "s:".
TEST(MessageArgs, TakeNumbersNamesAndShorts) {
  EXPECT_EQ(ParseMessage("WM_COMMAND"), ULONG(WM_COMMAND));
  EXPECT_EQ(ParseMessage("wm_close"), ULONG(WM_CLOSE));
  EXPECT_EQ(ParseMessage("WM_USER+5"), ULONG(WM_USER + 5));
  EXPECT_EQ(ParseMessage("BM_CLICK"), ULONG(BM_CLICK));
  EXPECT_EQ(ParseMessage("0x7a"), ULONG(WM_CHAR));
  EXPECT_EQ(ParseMessage("42"), 42u);
  EXPECT_EQ(ParseParam("s:27112,0", "MP1"), MPFROM2SHORT(27112, 0));
  // The first short goes in the low half, and negative ones keep their 16-bit pattern: -1 is
  // 0xFFFF and -32768 is 0x8000.
  EXPECT_EQ(ParseParam("s:-1,-32768", "MP1"), MPFROM2SHORT(0xFFFF, 0x8000));
  EXPECT_EQ(ParseParam("-1", "MP1"), MPFROMLONG(0xFFFFFFFF));
  EXPECT_EQ(ParseParam("0x1A2B3C4D", "MP1"), MPFROMLONG(0x1A2B3C4D));
  // Wider than 32 bits; a parser that cut the value to a ULONG would leave 0x1000.
  EXPECT_EQ(ParseParam("0x7F0000001000", "MP2"), reinterpret_cast<MPARAM>(0x7F0000001000ull));
  // After the plus sign an offset has to follow, and it may not carry a sign of its own.
  for (const char* bad : {"WM_NOPE", "WM_USER+", "WM_USER+-1", "0xZZ", "", "+"})
    EXPECT_THROW(ParseMessage(bad), UsageError) << bad;
  // 65536 is one more than a short can hold and -2147483649 one less than the lowest 32-bit
  // number. The leading blank must be refused too, though the strtol family of functions would
  // skip it.
  for (const char* bad : {"s:1", "s:1,65536", "s:,1", "1.5", "-2147483649", "ten", " 1"})
    EXPECT_THROW(ParseParam(bad, "MP1"), UsageError) << bad;
}

}  // namespace
}  // namespace pmctl
