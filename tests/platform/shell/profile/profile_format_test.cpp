// The text form of profiles: every byte value in names and values reads back exactly, the file
// stays printable text, hand-edited files are read, and damaged text gives what can be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/profile_format.h"

namespace pm::shell {
namespace {

// The counter is an int because a char could not reach 256 to end the loop. Starting at 1 gives
// 255 bytes, starting at 0 all 256.
std::string AllBytesFrom(int first) {
  std::string s;
  for (int c = first; c < 256; ++c) s.push_back(char(c));
  return s;
}

ProfileValue Text(std::string s) {
  return ProfileValue{std::move(s), false};
}
ProfileValue Binary(std::string s) {
  return ProfileValue{std::move(s), true};
}

TEST(ProfileFormat, EveryByteOfNamesAndValuesReadsBack) {
  ProfileData data;
  std::string names = AllBytesFrom(1);  // names are zero-terminated strings
  for (char c : names) {
    // Rotates the names so that they begin with c: for c = 3 the result is 3 to 255, then 1 and 2.
    // Over the loop each byte value comes first once and last once, the places where trimming or
    // escaping at the edges would show. The cast keeps bytes above 0x7F from becoming negative
    // offsets.
    std::string rotated = names.substr(uint8_t(c) - 1) + names.substr(0, uint8_t(c) - 1);
    ASSERT_TRUE(data.Set(names, std::string(1, c), Text(rotated)));
    // Only values can hold a zero byte, so the binary ones start with the full range from 0.
    ASSERT_TRUE(data.Set(std::string(1, c), "binary", Binary(AllBytesFrom(0) + rotated)));
  }
  const std::vector<std::string> awkward = {"",
                                            " leading",
                                            "trailing ",
                                            "  ",
                                            "\t",
                                            "=starts with equals",
                                            "[section]",
                                            "a=b=c",
                                            "; not a comment",
                                            "C:\\OS2\\OS2.INI",
                                            "\\x41 is not an escape",
                                            "\\",
                                            "ends with \\",
                                            "\\x4",
                                            "\\\\server\\share",
                                            std::string(1, '\0'),
                                            std::string("text\0", 5)};
  for (size_t i = 0; i < awkward.size(); ++i) {
    data.Set("awkward", "string " + std::to_string(i), Text(awkward[i]));
    data.Set("awkward", "binary " + std::to_string(i), Binary(awkward[i]));
    // Strings with a zero byte serve as values only, since names end at the first zero.
    if (awkward[i].find('\0') == std::string::npos) {
      // The added ! puts the awkward text at the start of a key and, in the next line, at the end
      // of an application name.
      data.Set("awkward", awkward[i] + "!", Text("as a key"));
      data.Set("!" + awkward[i], "as an application", Text(""));
    }
  }

  std::string text = FormatProfile(data);
  // A newline is the one control byte allowed; others, and bytes from 0x7F up, must have been
  // escaped.
  for (char c : text) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "raw byte " << int(uint8_t(c));
  }
  ParsedProfile parsed = ParseProfile(text);
  EXPECT_TRUE(parsed.recognised);
  EXPECT_FALSE(parsed.Damaged());
  EXPECT_TRUE(parsed.data == data);
  // Strings and binary data keep their kind.
  ASSERT_NE(parsed.data.Find("awkward", "binary 0"), nullptr);
  // Both entries were set from the same bytes, so only the flag tells them apart.
  EXPECT_TRUE(parsed.data.Find("awkward", "binary 0")->binary);
  EXPECT_FALSE(parsed.data.Find("awkward", "string 0")->binary);
  // Paths keep their backslashes as they are.
  EXPECT_NE(text.find("=C:\\OS2\\OS2.INI\n"), std::string::npos);
}

TEST(ProfileFormat, HandEditedFilesAreRead) {
  // Mixes both line endings, a comment, a blank line, spaces around the equals sign, a raw byte
  // above 0x7F and a repeated application. The text has no closing line, yet it must not count as
  // damaged, unlike a formatted profile that has lost its closing line in the test of damaged
  // text.
  const std::string text =
      "; settings written by hand\r\n"
      "[MODE]\r\n"
      "  LEVEL = C  \r\n"
      "\r\n"
      "HILITE=O\r\n"
      "[DEBUG]\n"
      "DEBUG=ipmd.exe\n"
      "NAME=caf\xE9\n"
      "[MODE]\n"
      "APP=Y";  // no end of line after the last value
  ParsedProfile parsed = ParseProfile(text);
  EXPECT_TRUE(parsed.recognised);
  EXPECT_FALSE(parsed.Damaged());
  // Three application lines give two applications: the second [MODE] adds its key to the first.
  EXPECT_EQ(parsed.data.Apps().size(), 2u);
  struct {
    const char* app;
    const char* key;
    const char* value;
  } expected[] = {{"MODE", "LEVEL", "C"},
                  {"MODE", "HILITE", "O"},
                  {"MODE", "APP", "Y"},
                  {"DEBUG", "DEBUG", "ipmd.exe"},
                  {"DEBUG", "NAME", "caf\xE9"}};
  for (const auto& e : expected) {
    const ProfileValue* v = parsed.data.Find(e.app, e.key);
    ASSERT_NE(v, nullptr) << e.app << "/" << e.key;
    EXPECT_EQ(v->bytes, e.value);
  }
}

// The undamaged text that the damage cases are cut from. Those cases look for literal pieces of
// it, such as "d value", "\x03" and "COND]", so the names and values here must change together
// with them.
std::string WholeFile() {
  ProfileData data;
  data.Set("FIRST", "ONE", Text("first value"));
  data.Set("FIRST", "TWO", Binary(std::string("\x01\x02\x00\x03", 4)));
  data.Set("SECOND", "THREE", Text("third value"));
  return FormatProfile(data);
}

TEST(ProfileFormat, DamagedTextGivesWhatCanBeRead) {
  const std::string whole = WholeFile();
  // Keeps what stands before the first match. "d value" matches in "third value" and not in "first
  // value", so that cut falls in the last value. A marker that is not found would leave the text
  // whole.
  auto cutAt = [&](const std::string& marker) { return whole.substr(0, whole.find(marker)); };
  // Replaces the first match only. Text that is not found makes std::string::replace throw, so a
  // case cannot quietly run on undamaged text.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = whole;
    return s.replace(s.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    bool recognised;
    // Lines that were skipped as unreadable. A broken application line takes its keys with it:
    // "[FIRST" counts 3, itself and the two keys below, because these must not fall to another
    // application.
    size_t damagedLines;
    // Set when the end of the text is missing, even if the values all read whole. A line that is
    // cut off counts here and not in damagedLines.
    bool truncated;
    std::vector<std::string> present;  // "APP/KEY" that must read whole
    std::vector<std::string> absent;
  } cases[] = {
      {"whole", whole, true, 0, false, {"FIRST/ONE", "FIRST/TWO", "SECOND/THREE"}, {}},
      {"cut inside a value",
       cutAt("d value") + "d val",
       true,
       0,
       true,
       {"FIRST/ONE", "FIRST/TWO"},
       {"SECOND/THREE"}},
      {"cut inside an escape",
       cutAt("\\x03") + "\\x0",
       true,
       0,
       true,
       {"FIRST/ONE"},
       {"FIRST/TWO", "SECOND/THREE"}},
      {"cut after a whole line",
       cutAt("; end of profile"),
       true,
       0,
       true,
       {"FIRST/ONE", "FIRST/TWO", "SECOND/THREE"},
       {}},
      {"cut inside an application line",
       cutAt("COND]"),
       true,
       0,
       true,
       {"FIRST/ONE", "FIRST/TWO"},
       {"SECOND/THREE"}},
      {"zero bytes inside a line",
       replaced("first value", std::string("fir\0\0\0ue", 8)),
       true,
       1,
       false,
       {"FIRST/TWO", "SECOND/THREE"},
       {"FIRST/ONE"}},
      {"damaged application line",
       replaced("[FIRST]", "[FIRST"),
       true,
       3,
       false,
       {"SECOND/THREE"},
       {"FIRST/ONE", "FIRST/TWO"}},
      {"line without a value",
       replaced("THREE=", "THREE "),
       true,
       1,
       false,
       {"FIRST/ONE", "FIRST/TWO"},
       {"SECOND/THREE"}},
      {"cut inside the first line", whole.substr(0, 10), true, 0, true, {}, {"FIRST/ONE"}},
      {"empty", "", true, 0, false, {}, {}},
      {"garbage",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0[A]\nB=C\n",
                   18),
       false,
       0,
       false,
       {},
       {"A/B"}},
      {"binary profile of another system",
       std::string("\xFF\xFF\xFF\xFF\x14\0\0\0", 8),
       false,
       0,
       false,
       {},
       {}},
  };
  // The expected values come from parsing the whole text. A name listed as present must exist in
  // it, as the loop below dereferences the result of Find.
  ProfileData reference = ParseProfile(whole).data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedProfile parsed = ParseProfile(c.text);
    // Unrecognised text gives no data at all: the garbage case contains a well-formed [A] with
    // B=C, and A/B must still be absent. Empty text and the first ten bytes of a profile do count
    // as recognised.
    EXPECT_EQ(parsed.recognised, c.recognised);
    EXPECT_EQ(parsed.damagedLines, c.damagedLines);
    EXPECT_EQ(parsed.truncated, c.truncated);
    for (const std::string& name : c.present) {
      std::string app = name.substr(0, name.find('/')), key = name.substr(name.find('/') + 1);
      const ProfileValue* v = parsed.data.Find(app, key);
      ASSERT_NE(v, nullptr) << name;
      EXPECT_TRUE(*v == *reference.Find(app, key)) << name;
    }
    // A value that was cut must be gone, not present in a shortened form.
    for (const std::string& name : c.absent) {
      EXPECT_EQ(parsed.data.Find(name.substr(0, name.find('/')), name.substr(name.find('/') + 1)),
                nullptr)
          << name;
    }
  }
}

}  // namespace
}  // namespace pm::shell
