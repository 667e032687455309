// The geometry of message boxes, over a text measure of fixed-width characters: no screen needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/msgbox_layout.h"

namespace pm::dialogs {
namespace {

constexpr LONG kChar = 6, kLine = 12;

// Characters are kChar wide; lines break at blanks to fit the width, and at line ends.
TextMeasure FixedMeasure() {
  TextMeasure m;
  m.charWidth = kChar;
  m.lineHeight = kLine;
  // A tilde marks the key letter and takes no room: "~OK" measures 2 * 6 = 12.
  m.width = [](std::string_view s) {
    LONG n = 0;
    for (char c : s) n += c != '~';
    return n * kChar;
  };
  // Fills each line with as many words as fit. At width 60 a line holds 10 characters: "word word
  // word" uses 4, then 4 + 1 + 4 = 9, and the third word would make 14, so it starts a second
  // line.
  m.lines = [](std::string_view s, LONG width) {
    // At least one character per line, so a width below kChar still gives a usable limit.
    LONG perLine = std::max<LONG>(width / kChar, 1), lines = 0, used = 0;
    size_t at = 0;
    while (at < s.size()) {
      size_t end = s.find_first_of(" \n", at);
      size_t word = (end == s.npos ? s.size() : end) - at;
      // A break needs something on the line already. A word longer than the line therefore stays
      // whole on a line of its own.
      if (used && used + 1 + LONG(word) > perLine) {
        ++lines;
        used = 0;
      }
      used += (used ? 1 : 0) + LONG(word);
      // A line end closes the line even when it is empty: "a\n\nb" counts 3 lines, while "a\n"
      // counts 1 because nothing follows.
      if (end != s.npos && s[end] == '\n') {
        ++lines;
        used = 0;
      }
      at = end == s.npos ? s.size() : end + 1;
    }
    return lines + (used ? 1 : 0);
  };
  return m;
}

// The origin is the bottom left corner, and a rectangle may touch the edges of the area.
bool Inside(const RECTL& r, const SIZEL& area) {
  return r.xLeft >= 0 && r.yBottom >= 0 && r.xRight <= area.cx && r.yTop <= area.cy;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 32 and 32
// to 80 are neighbours.
bool Overlap(const RECTL& a, const RECTL& b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

TEST(MessageBoxLayout, PiecesFitWithoutOverlapping) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> buttons;
    bool icon;
  } cases[] = {
      {"short text, one button", "Done.", {"~OK"}, false},
      {"short text, icon, three buttons", "Save?", {"~Yes", "~No", "~Cancel"}, true},
      {"two lines given", "First line\nSecond line", {"~OK", "~Cancel"}, true},
      {"a text of many words", "", {"~Retry", "~Cancel"}, true},
  };
  // 200 words of five characters, blank included, make 1000 characters or 6000 units on one line,
  // which forces the text to break.
  for (int i = 0; i < 200; ++i) cases[3].text += "word ";

  MsgBoxMetrics metrics;
  for (const Case& c : cases) {
    // One metrics object serves all cases, so the icon size is set anew each time; zero stands for
    // no icon.
    metrics.iconCx = metrics.iconCy = c.icon ? 32 : 0;
    MsgBoxLayout l = LayOutMessageBox(c.text, c.buttons, metrics, FixedMeasure());
    ASSERT_EQ(l.buttons.size(), c.buttons.size()) << c.what;
    EXPECT_TRUE(Inside(l.text, l.client)) << c.what;
    EXPECT_LE(l.client.cx, metrics.screenCx) << c.what;
    if (c.icon) {
      EXPECT_TRUE(Inside(l.icon, l.client)) << c.what;
      EXPECT_FALSE(Overlap(l.icon, l.text)) << c.what;
      EXPECT_LE(l.icon.xRight, l.text.xLeft) << "the icon is left of the text: " << c.what;
    }
    LONG width = l.buttons[0].xRight - l.buttons[0].xLeft;
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      const RECTL& b = l.buttons[i];
      EXPECT_TRUE(Inside(b, l.client)) << c.what;
      EXPECT_EQ(b.xRight - b.xLeft, width) << "buttons of one width: " << c.what;
      EXPECT_GE(b.xRight - b.xLeft, FixedMeasure().width(c.buttons[i])) << c.what;
      EXPECT_LT(b.yTop, l.text.yBottom) << "buttons below the text: " << c.what;
      if (i) {
        EXPECT_GT(b.xLeft, l.buttons[i - 1].xRight) << c.what;
      }
    }
    // The row of buttons is centred.
    LONG left = l.buttons.front().xLeft, right = l.client.cx - l.buttons.back().xRight;
    // An odd remainder cannot be halved evenly: 101 units left over give 50 and 51, hence the
    // tolerance of 1.
    EXPECT_LE(std::abs(left - right), 1) << c.what;
    // The text area holds every line the text breaks into.
    LONG lines = FixedMeasure().lines(c.text, l.text.xRight - l.text.xLeft);
    EXPECT_GE(l.text.yTop - l.text.yBottom, lines * kLine) << c.what;
  }
}

TEST(MessageBoxLayout, ALongTextBreaksAtThreeFifthsOfTheScreen) {
  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  MsgBoxMetrics metrics;
  MsgBoxLayout l = LayOutMessageBox(words, {"~OK"}, metrics, FixedMeasure());
  EXPECT_LE(l.text.xRight - l.text.xLeft, metrics.screenCx * 3 / 5);
  // The lower bound shows that the text uses the width it may have. On a screen 640 wide the text
  // would have to be wider than 320 and at most 384.
  EXPECT_GT(l.text.xRight - l.text.xLeft, metrics.screenCx / 2);
  // Taller than the screen allows: cut, with the buttons still on it.
  std::string tall;
  // 400 lines of 12 units need 4800 units of height for the text alone.
  for (int i = 0; i < 400; ++i) tall += "line\n";
  MsgBoxLayout t = LayOutMessageBox(tall, {"~OK"}, metrics, FixedMeasure());
  EXPECT_LE(t.client.cy, metrics.screenCy);
}

}  // namespace
}  // namespace pm::dialogs
