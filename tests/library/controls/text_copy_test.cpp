// TextCopy: how many characters it keeps for each size, and that it never writes past the size
// it is given.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <string>

namespace {

TEST(TextCopy, KeepsAtMostSizeMinusOneCharacters) {
  struct Case {
    const char* source;
    SHORT size;
    SHORT kept;
    const char* text;
  } cases[] = {
      {"abcdefghijklmnopqrst", 8, 7, "abcdefg"},
      {"abc", 8, 3, "abc"},
      {"abcdefg", 8, 7, "abcdefg"},
      {"abcdefgh", 8, 7, "abcdefg"},
      {"a", 1, 0, ""},
      {"", 8, 0, ""},
      {"abc", 0, 0, ""},
      {"abc", -5, 0, ""},
  };
  for (const Case& c : cases) {
    char dest[32];
    std::memset(dest, '#', sizeof dest);
    EXPECT_EQ(TextCopy(dest, c.source, c.size), c.kept) << c.source << " " << c.size;
    EXPECT_STREQ(dest, c.text) << c.source << " " << c.size;
    // Nothing beyond the room the caller named is touched (with no room at all, only the first
    // byte is emptied).
    size_t room = c.size > 0 ? size_t(c.size) : 1;
    EXPECT_EQ(std::string(dest + room, sizeof dest - room), std::string(sizeof dest - room, '#'))
        << c.source << " " << c.size;
  }
}

TEST(TextCopy, ANullPointerLeavesTheDestinationAlone) {
  char dest[8] = "keep";
  EXPECT_EQ(TextCopy(dest, nullptr, 8), 0);
  EXPECT_STREQ(dest, "keep");
  EXPECT_EQ(TextCopy(nullptr, "text", 8), 0);
}

}  // namespace
