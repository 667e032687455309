// The profile calls: values of every byte across a close and a reopen, name lists, deleting
// keys and applications, the string, data, size and integer queries with PM's conventions,
// errors of bad calls, and the user, system and combined profiles.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/profile/profile_fixture.h"

namespace pm::test {
namespace {

// Writes profiles through the Prf calls and reads them back as strings, raw data, sizes, integers
// and name lists, checking results, error codes and sometimes the file on disk. Os2Path gives the
// name handed to the calls, and HostPath the same file for direct inspection. QueryString and
// QueryData turn a query into a std::string, and List builds the bytes that a name list should
// have. Values containing zero bytes are therefore compared at full length. This helper counts in
// an int, because a char could not reach the end value 256.
std::string AllBytesFrom(int first) {
  std::string s;
  for (int c = first; c < 256; ++c) s.push_back(char(c));
  return s;
}

// The count returned includes the closing zero, hence n - 1. An empty stored string gives n == 1
// and a failed query n == 0, and both come back as an empty string; pass a default to tell them
// apart.
std::string QueryString(HINI hini, const char* app, const char* key, const char* def = nullptr) {
  std::vector<char> buffer(4096);
  ULONG n = PrfQueryProfileString(hini, app, key, def, buffer.data(), ULONG(buffer.size()));
  return n ? std::string(buffer.data(), n - 1) : std::string();
}

// Asks for the size first and then reads exactly that much. Null names pass through, so it also
// fetches the lists of applications or keys. A failed size query gives a marker text, which keeps
// a missing key distinct from an empty value.
std::string QueryData(HINI hini, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(hini, app, key, &size)) return "<missing>";
  std::string data(size, '?');
  ULONG cb = size;
  EXPECT_TRUE(PrfQueryProfileData(hini, app, key, data.data(), &cb));
  EXPECT_EQ(cb, size);
  return data;
}

// A zero follows each name and one more ends the list: MODE and LOC take 5 + 4 + 1 = 10 bytes, and
// an empty list is a single zero.
std::string List(std::initializer_list<const char*> names) {
  std::string list;
  for (const char* name : names) list.append(name).push_back('\0');
  list.push_back('\0');
  return list;
}

TEST_F(ProfileTest, EveryByteValueRoundTripsAcrossCloseAndReopen) {
  const std::string names = AllBytesFrom(1);  // names and strings cannot hold a zero byte
  // 256 + 2 + 256 = 514 bytes. The length 2 is given because the constructor would otherwise stop
  // at the first zero.
  const std::string binary = AllBytesFrom(0) + std::string("\0\0", 2) + AllBytesFrom(0);
  // Values that could be mistaken for profile syntax or escapes. The one with a backslash and x41
  // is four characters and must not return as the letter A.
  const std::vector<std::string> strings = {names,  " blanks at both ends ", "=x",    "[x]",
                                            "a\nb", "C:\\OS2\\OS2.INI",      "\\x41", ""};
  const std::vector<std::string> keys = {names, " key ", "=", "[", "]", ";", "k=v", "a\r\nb"};

  HINI hini = PrfOpenProfile(0, Os2Path("bytes.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  for (size_t i = 0; i < keys.size(); ++i) {
    // The modulus keeps the index valid if the two lists come to differ in length; with eight
    // entries in both, key i gets string i.
    ASSERT_TRUE(PrfWriteProfileString(hini, names.c_str(), keys[i].c_str(),
                                      strings[i % strings.size()].c_str()));
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    std::string key = "S" + std::to_string(i);
    ASSERT_TRUE(PrfWriteProfileString(hini, "STRINGS", key.c_str(), strings[i].c_str()));
  }
  ASSERT_TRUE(
      PrfWriteProfileData(hini, "BINARY", "ALL", (PVOID)binary.data(), ULONG(binary.size())));
  // The pointer must not be null here: null data deletes a key, while a real pointer with length 0
  // stores an empty value.
  ASSERT_TRUE(PrfWriteProfileData(hini, "BINARY", "EMPTY", (PVOID) "", 0));
  ASSERT_TRUE(PrfCloseProfile(hini));

  // The file must stay printable ASCII plus line feeds, so other bytes, the carriage return in the
  // last key included, have to be stored in some encoded form.
  for (char c : ReadFile(HostPath("bytes.ini"))) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "raw byte " << int(uint8_t(c));
  }

  hini = PrfOpenProfile(0, Os2Path("bytes.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  // Applications are listed in the order in which they were first written.
  EXPECT_EQ(QueryData(hini, nullptr, nullptr), List({names.c_str(), "STRINGS", "BINARY"}));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(QueryString(hini, names.c_str(), keys[i].c_str()), strings[i % strings.size()])
        << "key " << i;
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    std::string key = "S" + std::to_string(i);
    // The default shows up if the key is missing, so the empty string in the list is really tested
    // as stored.
    EXPECT_EQ(QueryString(hini, "STRINGS", key.c_str(), "default"), strings[i]) << key;
    // A string keeps its kind: its data ends with the zero that PM stores with it.
    EXPECT_EQ(QueryData(hini, "STRINGS", key.c_str()), strings[i] + '\0') << key;
  }
  EXPECT_EQ(QueryData(hini, "BINARY", "ALL"), binary);
  EXPECT_EQ(QueryData(hini, "BINARY", "EMPTY"), "");
  EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(ProfileTest, NameListsFollowWritesAndDeletions) {
  HINI hini = PrfOpenProfile(0, Os2Path("lists.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  // A new profile has a list too: one zero byte, and no error.
  EXPECT_EQ(QueryData(hini, nullptr, nullptr), List({}));
  // Neither the applications nor the keys are in alphabetical order, so a sorted list would fail.
  for (const char* app : {"MODE", "LOC", "APP"}) {
    for (const char* key : {"ONE", "TWO", "THREE"}) {
      ASSERT_TRUE(PrfWriteProfileString(hini, app, key, "v"));
    }
  }
  char buffer[64];
  // 5 + 4 + 4 bytes for the names with their zeros, and 1 for the end of the list.
  EXPECT_EQ(PrfQueryProfileString(hini, nullptr, nullptr, nullptr, buffer, sizeof buffer), 14u);
  EXPECT_EQ(std::string(buffer, 14), List({"MODE", "LOC", "APP"}));
  EXPECT_EQ(QueryData(hini, "LOC", nullptr), List({"ONE", "TWO", "THREE"}));

  // A list that does not fit is cut after the last whole name, and still ends as a list.
  struct {
    ULONG capacity;
    std::string expected;
  } cuts[] = {{1, List({})}, {6, List({"MODE"})}, {9, List({"MODE"})}, {10, List({"MODE", "LOC"})}};
  // Room for the final zero is always kept: 6 bytes hold MODE and the end, 9 are one short of
  // adding LOC, and 10 are just enough.
  for (const auto& cut : cuts) {
    std::memset(buffer, 'x', sizeof buffer);
    ULONG n = PrfQueryProfileString(hini, nullptr, nullptr, nullptr, buffer, cut.capacity);
    EXPECT_EQ(std::string(buffer, n), cut.expected) << "capacity " << cut.capacity;
    // The byte after the stated capacity must still be the filler, so nothing was written past the
    // end.
    EXPECT_EQ(buffer[cut.capacity], 'x');
    ULONG cb = cut.capacity;
    // The data query cuts the list like the string query but reports failure, and sets cb to the
    // bytes delivered.
    EXPECT_FALSE(PrfQueryProfileData(hini, nullptr, nullptr, buffer, &cb));
    EXPECT_EQ(LastError(), ERRORID(PMERR_BUFFER_TOO_SMALL));
    EXPECT_EQ(std::string(buffer, cb), cut.expected);
  }

  // A null value deletes the key and leaves the others in their order.
  EXPECT_TRUE(PrfWriteProfileString(hini, "LOC", "TWO", nullptr));
  EXPECT_EQ(QueryData(hini, "LOC", nullptr), List({"ONE", "THREE"}));
  EXPECT_TRUE(PrfWriteProfileData(hini, "LOC", "ONE", nullptr, 0));
  // This was the application's last key, and an application without keys drops out of the list.
  EXPECT_TRUE(PrfWriteProfileString(hini, "LOC", "THREE", nullptr));
  EXPECT_EQ(QueryData(hini, nullptr, nullptr), List({"MODE", "APP"}));
  // A null key deletes the whole application, whatever the value says.
  EXPECT_TRUE(PrfWriteProfileString(hini, "MODE", nullptr, "ignored"));
  EXPECT_EQ(QueryData(hini, nullptr, nullptr), List({"APP"}));
  EXPECT_TRUE(PrfWriteProfileData(hini, "APP", nullptr, nullptr, 0));
  EXPECT_EQ(QueryData(hini, nullptr, nullptr), List({}));
  // Deleting what is not there changes nothing and is no error.
  EXPECT_TRUE(PrfWriteProfileString(hini, "GONE", "KEY", nullptr));
  EXPECT_TRUE(PrfWriteProfileString(hini, "GONE", nullptr, nullptr));

  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(hini, "LOC", nullptr, &size));
  EXPECT_EQ(LastError(), ERRORID(PMERR_NOT_IN_IDX));
  // The failed query overwrites the 99 with 0.
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(ProfileTest, QueriesFollowPmConventions) {
  HINI hini = PrfOpenProfile(0, Os2Path("queries.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  ASSERT_TRUE(PrfWriteProfileString(hini, "A", "TEXT", "abcdef"));
  // Length 5 leaves out the literal's own closing zero, so the data has a zero inside and none at
  // the end.
  ASSERT_TRUE(PrfWriteProfileData(hini, "A", "DATA", (PVOID) "ab\0cd", 5));

  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // Four bytes hold three letters and the zero, and the result counts the zero.
  EXPECT_EQ(PrfQueryProfileString(hini, "A", "TEXT", "dflt", buffer, 4), 4u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');
  // Binary data read as a string ends at its first zero.
  EXPECT_EQ(PrfQueryProfileString(hini, "A", "DATA", nullptr, buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(PrfQueryProfileString(hini, "A", "MISSING", "dflt", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "dflt");
  // A default is cut by the same rule as a stored value.
  EXPECT_EQ(PrfQueryProfileString(hini, "A", "MISSING", "default", buffer, 4), 4u);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(PrfQueryProfileString(hini, "A", "MISSING", nullptr, buffer, sizeof buffer), 0u);
  EXPECT_EQ(LastError(), ERRORID(PMERR_NOT_IN_IDX));
  // With neither a value nor a default, the buffer still becomes an empty string.
  EXPECT_STREQ(buffer, "");

  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini, "A", "TEXT", &size));
  // Six letters and the zero stored with a string; the binary value below counts just its five
  // bytes.
  EXPECT_EQ(size, 7u);
  EXPECT_TRUE(PrfQueryProfileSize(hini, "A", "DATA", &size));
  EXPECT_EQ(size, 5u);

  // Data that does not fit is cut and reported.
  ULONG cb = 3;
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(PrfQueryProfileData(hini, "A", "TEXT", buffer, &cb));
  EXPECT_EQ(LastError(), ERRORID(PMERR_BUFFER_TOO_SMALL));
  EXPECT_EQ(cb, 3u);
  // Unlike a string, cut data gets no closing zero: the fourth byte is still the filler.
  EXPECT_EQ(std::string(buffer, 4), "abcx");
  cb = 7;
  EXPECT_TRUE(PrfQueryProfileData(hini, "A", "TEXT", buffer, &cb));
  EXPECT_EQ(std::string(buffer, cb), std::string("abcdef\0", 7));

  // Leading blanks and one sign are accepted, and digits count up to the first other character.
  // Without a digit directly after the sign the default -5 comes back, as for "- 3". Numbers out
  // of range stop at the limits of 32 bits.
  struct {
    const char* stored;
    LONG expected;
  } integers[] = {{"42", 42},
                  {"  -17 apples", -17},
                  {"+8", 8},
                  {"12abc", 12},
                  {"abc", -5},
                  {"", -5},
                  {"- 3", -5},
                  {"99999999999", INT32_MAX},
                  {"-99999999999", INT32_MIN}};
  for (const auto& i : integers) {
    ASSERT_TRUE(PrfWriteProfileString(hini, "INT", "V", i.stored));
    EXPECT_EQ(PrfQueryProfileInt(hini, "INT", "V", -5), i.expected) << '"' << i.stored << '"';
  }
  EXPECT_EQ(PrfQueryProfileInt(hini, "INT", "MISSING", 77), 77);
  EXPECT_TRUE(PrfCloseProfile(hini));
}

// Profiles hold the user's settings: whatever the umask lets through, a profile that the
// platform makes can be read by its user only, and stays so when it is written again.
TEST_F(ProfileTest, NewProfilesAreTheUsersAlone) {
  // A umask of 022 would let group and others read, so the mode 0600 has to come from the platform
  // itself. The umask belongs to the whole process and is put back at the end.
  mode_t old = umask(022);
  auto mode = [&](const std::string& name) {
    struct stat st {};
    // If stat fails, the result is 07777, which can never pass for 0600.
    return stat(HostPath(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
  };
  HINI hini = PrfOpenProfile(0, Os2Path("opened.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  EXPECT_EQ(mode("opened.ini"), 0600u);
  ASSERT_TRUE(PrfWriteProfileString(hini, "A", "K", "v"));
  EXPECT_EQ(mode("opened.ini"), 0600u) << "the new version written over it";
  EXPECT_TRUE(PrfCloseProfile(hini));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "A", "K", "v"));
  EXPECT_EQ(mode("user.ini"), 0600u);
  umask(old);
}

TEST_F(ProfileTest, BadCallsFailWithTheirError) {
  HINI hini = PrfOpenProfile(0, Os2Path("calls.ini").c_str());
  ASSERT_NE(hini, HINI(0));
  // A handle that was valid once, as opposed to the random number tried below.
  HINI closed = PrfOpenProfile(0, Os2Path("closed.ini").c_str());
  ASSERT_TRUE(PrfCloseProfile(closed));
  char buffer[8];
  ULONG cb = sizeof buffer;
  // Named variables, because the lambdas capture by reference and run later, in the loop.
  std::string missingFolder = Os2Path("no\\such.ini"), folder = Os2Path("");
  // fails returns true when the call gives its failure value, FALSE or a zero handle or count;
  // error is what must be reported with it.
  struct {
    const char* call;
    std::function<bool()> fails;
    ERRORID error;
  } cases[] = {
      {"close a closed handle", [&] { return !PrfCloseProfile(closed); },
       PMERR_INVALID_INI_FILE_HANDLE},
      {"close a random handle", [&] { return !PrfCloseProfile(0x1234567); },
       PMERR_INVALID_INI_FILE_HANDLE},
      {"close the user profile", [&] { return !PrfCloseProfile(HINI_USERPROFILE); },
       PMERR_INVALID_INI_FILE_HANDLE},
      {"write to a closed handle", [&] { return !PrfWriteProfileString(closed, "A", "K", "v"); },
       PMERR_INVALID_INI_FILE_HANDLE},
      {"query a closed handle", [&] { return !PrfQueryProfileSize(closed, "A", "K", &cb); },
       PMERR_INVALID_INI_FILE_HANDLE},
      {"write without application", [&] { return !PrfWriteProfileString(hini, nullptr, "K", "v"); },
       PMERR_INVALID_PARM},
      {"write an empty application", [&] { return !PrfWriteProfileData(hini, "", "K", buffer, 1); },
       PMERR_INVALID_PARM},
      {"write an empty key", [&] { return !PrfWriteProfileString(hini, "A", "", "v"); },
       PMERR_INVALID_PARM},
      {"string without buffer",
       [&] { return PrfQueryProfileString(hini, "A", "K", "d", nullptr, 8) == 0; },
       PMERR_INVALID_PARM},
      {"string into no room",
       [&] { return PrfQueryProfileString(hini, "A", "K", "d", buffer, 0) == 0; },
       PMERR_INVALID_PARM},
      {"data without length", [&] { return !PrfQueryProfileData(hini, "A", "K", buffer, nullptr); },
       PMERR_INVALID_PARM},
      {"size without result", [&] { return !PrfQueryProfileSize(hini, nullptr, nullptr, nullptr); },
       PMERR_INVALID_PARM},
      {"open without name", [&] { return PrfOpenProfile(0, nullptr) == 0; }, PMERR_INVALID_PARM},
      {"open an empty name", [&] { return PrfOpenProfile(0, "") == 0; }, PMERR_INVALID_PARM},
      {"open in a missing folder", [&] { return PrfOpenProfile(0, missingFolder.c_str()) == 0; },
       PMERR_OPENING_INI_FILE},
      {"open a folder", [&] { return PrfOpenProfile(0, folder.c_str()) == 0; },
       PMERR_OPENING_INI_FILE},
  };
  for (const auto& c : cases) {
    // Fetches and drops an earlier error before the call under test.
    LastError();
    EXPECT_TRUE(c.fails()) << c.call;
    EXPECT_EQ(LastError(), c.error) << c.call;
  }
  // The failed open in a missing folder must not have created that folder.
  EXPECT_FALSE(Exists(HostPath("no")));
  EXPECT_TRUE(PrfCloseProfile(hini));
}

}  // namespace
}  // namespace pm::test
