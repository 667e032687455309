// The entry field's editing and layout rules on their own: what each key means, how an
// insertion meets the limit and overwrite mode, and how scrolling and hit-testing work on a
// table of character boundaries.
#include <gtest/gtest.h>

#include "controls/entryfield_edit.h"
#include "controls/entryfield_layout.h"

namespace pm::controls {
namespace {

// ActionForKey turns the flags, character and virtual key of a WM_CHAR into one EntryKey: the
// action, whether the selection is extended, and the character for kChar. Members a row leaves out
// take their defaults, so a row of {} stands for a key the field has no use for.
TEST(EntryFieldRules, KeysMeanWhatPmsEntryFieldMakesOfThem) {
  struct Case {
    USHORT fs, chr, vkey;
    EntryKey action;
  };
  constexpr USHORT V = KC_VIRTUALKEY, C = KC_CHAR, S = KC_SHIFT, K = KC_CTRL;
  // Shift extends the selection for the cursor keys, but with Delete and Insert it picks cut and
  // paste instead, so those rows leave the second member false. Tab and Enter carry KC_CHAR and a
  // character and are still refused, as is a bare 0x1b.
  const Case cases[] = {
      {C, 'a', 0, {EntryAction::kChar, false, 'a'}},
      {C | V, ' ', VK_SPACE, {EntryAction::kChar, false, ' '}},
      {V, 0, VK_LEFT, {EntryAction::kLeft}},
      {V | S, 0, VK_LEFT, {EntryAction::kLeft, true}},
      {V | K | S, 0, VK_RIGHT, {EntryAction::kWordRight, true}},
      {V | S, 0, VK_HOME, {EntryAction::kHome, true}},
      {V | C, 8, VK_BACKSPACE, {EntryAction::kBackspace}},
      {V, 0, VK_DELETE, {EntryAction::kDelete}},
      {V | S, 0, VK_DELETE, {EntryAction::kCut}},
      {V | K, 0, VK_INSERT, {EntryAction::kCopy}},
      {V | S, 0, VK_INSERT, {EntryAction::kPaste}},
      {V, 0, VK_INSERT, {EntryAction::kToggleInsert}},
      {V | C, '\t', VK_TAB, {}},
      {V | C, '\r', VK_ENTER, {}},
      {V, 0, VK_UP, {}},
      {C, 0x1b, 0, {}},
      {K, 'c', 0, {}},  // Ctrl+C is no character input
      {V | KC_KEYUP, 0, VK_LEFT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fs " << c.fs << " chr " << c.chr << " vkey " << c.vkey);
    EXPECT_EQ(ActionForKey(c.fs, c.chr, c.vkey), c.action);
  }
}

// ActionForKey gives {} for any release in its table, so it cannot tell whose release it is.
// UsesKey answers that, and for presses too, as the Enter row without KC_KEYUP shows.
TEST(EntryFieldRules, TheReleasesOfItsKeysAreTheFieldsAndTheOthersGoOn) {
  constexpr USHORT V = KC_VIRTUALKEY, U = KC_KEYUP;
  EXPECT_TRUE(UsesKey(U, 'a', 0));
  EXPECT_TRUE(UsesKey(V | U, 0, VK_LEFT));
  EXPECT_TRUE(UsesKey(V | U | KC_SHIFT, 0, VK_INSERT));
  EXPECT_FALSE(UsesKey(V | U, '\t', VK_TAB));
  EXPECT_FALSE(UsesKey(U | KC_CTRL, 'c', 0));
  EXPECT_FALSE(UsesKey(V | KC_CHAR, '\r', VK_ENTER));
}

TEST(EntryFieldRules, WordsAreRunsOfCharactersOtherThanBlanks) {
  const std::string_view text = "ab  cd ef";
  // The step runs over the rest of the word and the blanks behind it: from 0 over "ab" and two
  // blanks to 4. With no further word, as from 7, the result is the length of the text, 9.
  EXPECT_EQ(NextWordStart(text, 0), 4u);
  EXPECT_EQ(NextWordStart(text, 4), 7u);
  EXPECT_EQ(NextWordStart(text, 7), 9u);
  EXPECT_EQ(PreviousWordStart(text, 9), 7u);
  EXPECT_EQ(PreviousWordStart(text, 7), 4u);
  // Index 3 lies among the blanks, so the search first goes back over them and then over "ab" to
  // 0.
  EXPECT_EQ(PreviousWordStart(text, 3), 0u);
  EXPECT_EQ(WordAround(text, 5), (std::pair<size_t, size_t>(4, 6)));
  EXPECT_EQ(WordAround(text, 2), (std::pair<size_t, size_t>(2, 4))) << "a run of blanks";
  // An index past the end counts as the last word, 7 to 9.
  EXPECT_EQ(WordAround(text, 99), (std::pair<size_t, size_t>(7, 9)));
}

TEST(EntryFieldRules, AnInsertionReplacesTheSelectionWithinTheLimit) {
  struct Case {
    const char* name;
    std::string text;
    EntrySelection sel;
    std::string insert;
    // The limit is for the whole text after the edit, not for the inserted part: "ab" with a limit
    // of 4 has room for two of "12345", which makes "a12b".
    size_t limit;
    bool overwrite, partial;
    std::string after;
    EntrySelection selAfter;
    EntryOutcome outcome;
  };
  // In overwrite mode each new character takes the place of one behind the cursor, so "XY" at 1
  // turns "abc" into "aXY", and a full text still accepts it. A selection is replaced as it is and
  // nothing beyond it is overwritten. If no character of a partial paste fits, the outcome is
  // kOverflow, not kTruncated, and text and selection stay as they were.
  const Case cases[] = {
      {"insert", "abc", {1, 1}, "X", 10, false, false, "aXbc", {2, 2}, EntryOutcome::kChanged},
      {"overwrite", "abc", {1, 1}, "XY", 10, true, false, "aXY", {3, 3}, EntryOutcome::kChanged},
      {"overwrite at the end",
       "abc",
       {3, 3},
       "X",
       10,
       true,
       false,
       "abcX",
       {4, 4},
       EntryOutcome::kChanged},
      {"selection",
       "abcdef",
       {4, 1},
       "X",
       10,
       false,
       false,
       "aXef",
       {2, 2},
       EntryOutcome::kChanged},
      {"overwrite with a selection",
       "abcdef",
       {1, 3},
       "X",
       10,
       true,
       false,
       "aXdef",
       {2, 2},
       EntryOutcome::kChanged},
      {"full", "abc", {3, 3}, "X", 3, false, false, "abc", {3, 3}, EntryOutcome::kOverflow},
      {"overwrite when full",
       "abc",
       {0, 0},
       "X",
       3,
       true,
       false,
       "Xbc",
       {1, 1},
       EntryOutcome::kChanged},
      {"partial paste",
       "ab",
       {1, 1},
       "12345",
       4,
       false,
       true,
       "a12b",
       {3, 3},
       EntryOutcome::kTruncated},
      {"nothing", "ab", {1, 1}, "", 4, false, false, "ab", {1, 1}, EntryOutcome::kUnchanged},
      {"no room for a paste",
       "abcd",
       {1, 1},
       "12",
       4,
       false,
       true,
       "abcd",
       {1, 1},
       EntryOutcome::kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replace edits the text and the selection in place, so each row works on copies.
    std::string text = c.text;
    EntrySelection sel = c.sel;
    EXPECT_EQ(Replace(text, sel, c.insert, c.limit, c.overwrite, c.partial), c.outcome);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(sel, c.selAfter);
  }
  std::string text = "abc";
  EntrySelection sel{0, 0};
  EXPECT_EQ(Erase(text, sel, true), EntryOutcome::kUnchanged) << "nothing before the start";
  sel = {3, 3};
  EXPECT_EQ(Erase(text, sel, false), EntryOutcome::kUnchanged) << "nothing after the end";
  // The selection runs backwards with the cursor at 1. Erasing "bc" and leaving "a" shows that the
  // selection goes, not the character before the cursor.
  sel = {3, 1};
  EXPECT_EQ(Erase(text, sel, true), EntryOutcome::kChanged);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(FirstLine("one\ntwo"), "one");
  EXPECT_EQ(FirstLine("one\r\ntwo"), "one");
}

// Ten characters of 10 pels each.
const EntryBoundaries kTen = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// Entry i of the table is the left edge of character i and the last entry is the end of the text,
// so ten characters have eleven boundaries and 10 is a valid cursor.
TEST(EntryFieldRules, ScrollingMovesJustEnoughToShowTheCursor) {
  struct Case {
    size_t first, cursor;
    LONG width;
    size_t expected;
  };
  const Case cases[] = {
      {0, 3, 50, 0},    // in view already
      {0, 6, 50, 2},    // 60 - 20 + the cursor fits in 50
      {5, 3, 50, 3},    // back to the cursor
      {8, 10, 50, 6},   // at the end, no room wasted on the right
      {4, 10, 200, 0},  // everything fits: from the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << " cursor " << c.cursor);
    EXPECT_EQ(ScrollFor(kTen, c.first, c.cursor, c.width), c.expected);
  }
  EXPECT_TRUE(FitsWithoutScrolling(kTen, 100 + kCursorWidth));
  // The cursor behind the last character needs room as well, so a width of exactly 100 is too
  // small for 100 pels of text.
  EXPECT_FALSE(FitsWithoutScrolling(kTen, 100));
}

TEST(EntryFieldRules, APointerFindsTheNearestBoundary) {
  EXPECT_EQ(IndexAt(kTen, -5), 0u);
  EXPECT_EQ(IndexAt(kTen, 4), 0u);
  EXPECT_EQ(IndexAt(kTen, 6), 1u);
  // 55 is midway between two boundaries and goes to the later one.
  EXPECT_EQ(IndexAt(kTen, 55), 6u);
  EXPECT_EQ(IndexAt(kTen, 500), 10u);
  // The origin is where the text's first character lies, so with 3 characters scrolled out it is
  // -30. Centring halves the free room, (200 - 100) / 2 = 50, while right alignment also keeps
  // kCursorWidth free.
  EXPECT_EQ(TextOrigin(kTen, 3, 50, ES_LEFT), -30);
  EXPECT_EQ(TextOrigin(kTen, 0, 200, ES_CENTER), 50);
  EXPECT_EQ(TextOrigin(kTen, 0, 200, ES_RIGHT), 100 - kCursorWidth);
  EXPECT_EQ(TextOrigin(kTen, 0, 50, ES_RIGHT), 0) << "a text too long starts at the left";
}

}  // namespace
}  // namespace pm::controls
