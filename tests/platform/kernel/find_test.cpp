// Directory search: OS/2 wildcards, the may-have and must-have attribute rules, "." and ".."
// outside a root, FILEFINDBUF3 records several to a call, buffers too small, and handles.
#include "kernel/find.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/paths.h"

namespace pm {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A record takes this offset plus the name and its NUL, not sizeof(FILEFINDBUF3), which counts the
// whole achName array. The size checks below are built on it.
constexpr size_t kNameOffset = offsetof(FILEFINDBUF3, achName);

// Drive D: holds: normal.txt (5 bytes, a known time), readonly.txt, README, Mixed.TXT, .hidden,
// the folders Sub (with inner.c), Empty and .hiddendir.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pm-find-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in pattern itself, which is why the next
    // line can use it as the path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern).string();
    // The folders come first, because Sub/inner.c can only be created once Sub exists.
    for (const char* dir : {"Sub", "Empty", ".hiddendir"}) fs::create_directory(root_ + "/" + dir);
    for (const char* file :
         {"normal.txt", "readonly.txt", "README", "Mixed.TXT", ".hidden", "Sub/inner.c"})
      std::ofstream(root_ + "/" + file) << "12345";
    // Taking away the write permission is what makes the search report FILE_READONLY for this
    // file.
    ASSERT_EQ(chmod((root_ + "/readonly.txt").c_str(), 0444), 0);
    // A tm counts years from 1900 and months from 0, so this is 4 March 2021, 05:06:08 local time.
    // The -1 lets mktime work out daylight saving, which keeps the hour at 5 in any time zone that
    // has this hour.
    tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 8;
    local.tm_isdst = -1;
    timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    // Set after the content is written, since writing would move the time again.
    ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/normal.txt").c_str(), times, 0), 0);
    ConfigureDrives(("D=" + root_).c_str());
  }
  // Puts the drive map back to what PM_DRIVES says before the folder behind D: disappears.
  void TearDown() override {
    ConfigureDrives(std::getenv("PM_DRIVES"));
    fs::remove_all(root_);
  }

  // Every name a search finds, fetching `perCall` at a time; the first result goes to *rc.
  static Names FindAll(const char* fileSpec, ULONG attributes, APIRET* rc, ULONG perCall = 1) {
    Names names;
    std::vector<char> buf(4096);
    HDIR hdir = HDIR_CREATE;
    ULONG count = perCall;
    *rc = DosFindFirst(fileSpec, &hdir, attributes, buf.data(), ULONG(buf.size()), &count,
                       FIL_STANDARD);
    // A failed first call leaves no search open, so there is nothing to close on this path.
    if (*rc != NO_ERROR) return names;
    APIRET next = NO_ERROR;
    // The first batch is already in the buffer, so each round reads the records and then fetches
    // more. The loop leaves on the first code that is not NO_ERROR, and the check after it accepts
    // only the normal end of a search.
    while (next == NO_ERROR) {
      EXPECT_GE(count, 1u);
      EXPECT_LE(count, perCall);
      const char* record = buf.data();
      for (ULONG i = 0; i < count; ++i) {
        const auto* f = reinterpret_cast<const FILEFINDBUF3*>(record);
        // The name is taken by its stored length, which checks cchName along with the text.
        names.emplace_back(f->achName, f->cchName);
        // The offset leads from this record to the next. It is 0 in the last one, so the count
        // ends the loop and not the pointer.
        record += f->oNextEntryOffset;
      }
      // The count goes in as the number wanted and comes back as the number found, so it must be
      // set again for every call. Four files fetched three at a time would come back as 3 and then
      // 1.
      count = perCall;
      next = DosFindNext(hdir, buf.data(), ULONG(buf.size()), &count);
    }
    EXPECT_EQ(next, ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
    return names;
  }

  std::string root_;
};

TEST_F(FindTest, SelectsByPatternAndAttributes) {
  // The comparison includes the order: names come sorted without regard to case, so README stands
  // before readonly.txt because m comes before o.
  const Names files = {"Mixed.TXT", "normal.txt", "README", "readonly.txt"};
  const Names filesAndFolders = {"Empty",  "Mixed.TXT",    "normal.txt",
                                 "README", "readonly.txt", "Sub"};
  // Folders and hidden names appear only when asked for, and a leading dot makes a name hidden. A
  // must-have bit also admits what it demands, so MUST_HAVE_DIRECTORY works without
  // FILE_DIRECTORY. The entries . and .. count as folders and show up in Sub and Empty but not in
  // the root.
  struct Case {
    const char* fileSpec;
    ULONG attributes;
    Names expected;
  } cases[] = {
      {"D:\\*", FILE_ARCHIVED | FILE_READONLY, files},
      {"D:\\*.*", FILE_NORMAL, files},
      {"D:\\*.TXT", FILE_NORMAL, {"Mixed.TXT", "normal.txt", "readonly.txt"}},
      {"D:\\*.", FILE_NORMAL, {"README"}},
      {"D:\\?EADME", FILE_NORMAL, {"README"}},
      {"d:/readme.*", FILE_NORMAL, {"README"}},
      {"D:\\*", FILE_DIRECTORY, filesAndFolders},
      {"D:\\*",
       FILE_DIRECTORY | FILE_HIDDEN,
       {".hidden", ".hiddendir", "Empty", "Mixed.TXT", "normal.txt", "README", "readonly.txt",
        "Sub"}},
      {"D:\\*", FILE_HIDDEN, {".hidden", "Mixed.TXT", "normal.txt", "README", "readonly.txt"}},
      {"D:\\*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY, {"Empty", "Sub"}},
      {"D:\\*", MUST_HAVE_DIRECTORY, {"Empty", "Sub"}},
      {"D:\\*", MUST_HAVE_READONLY, {"readonly.txt"}},
      {"D:\\*", MUST_HAVE_HIDDEN | FILE_HIDDEN | FILE_DIRECTORY, {".hidden", ".hiddendir"}},
      {"D:\\*", MUST_HAVE_ARCHIVED | FILE_DIRECTORY, files},
      {"D:\\Sub\\*", FILE_DIRECTORY, {".", "..", "inner.c"}},
      {"D:\\Sub\\*", FILE_NORMAL, {"inner.c"}},
      {"D:\\SUB\\INNER.C", FILE_NORMAL, {"inner.c"}},
      {"D:\\Empty\\*.*", FILE_DIRECTORY, {".", ".."}},
  };
  for (const auto& c : cases) {
    APIRET rc;
    EXPECT_EQ(FindAll(c.fileSpec, c.attributes, &rc), c.expected)
        << c.fileSpec << " attributes " << std::hex << c.attributes;
    EXPECT_EQ(rc, NO_ERROR) << c.fileSpec;
  }
  // The current directory of the drive is where a search without a folder looks.
  ASSERT_EQ(DosSetCurrentDir("D:\\sub"), NO_ERROR);
  APIRET rc;
  // With no backslash after the drive, the pattern is applied in the folder set just above, whose
  // name was given in another case.
  EXPECT_EQ(FindAll("D:*.c", FILE_NORMAL, &rc), Names{"inner.c"});
}

TEST_F(FindTest, ReportsWhyNothingWasFound) {
  // A folder that exists but offers no match gives ERROR_NO_MORE_FILES, while a missing folder, or
  // a file used as one, gives ERROR_PATH_NOT_FOUND. Empty gives the former because . and .. are
  // folders and were not asked for. The attribute bits 0x40 and 0x0800 are refused, not ignored.
  struct Case {
    const char* fileSpec;
    ULONG attributes;
    APIRET rc;
  } cases[] = {
      {"D:\\Empty\\*", FILE_NORMAL, ERROR_NO_MORE_FILES},
      {"D:\\*", MUST_HAVE_SYSTEM | FILE_SYSTEM, ERROR_NO_MORE_FILES},
      {"D:\\nothing*", FILE_DIRECTORY, ERROR_NO_MORE_FILES},
      {"D:\\", FILE_NORMAL, ERROR_NO_MORE_FILES},
      {"D:\\Missing\\*", FILE_NORMAL, ERROR_PATH_NOT_FOUND},
      {"D:\\normal.txt\\*", FILE_NORMAL, ERROR_PATH_NOT_FOUND},
      {"Q:\\*", FILE_NORMAL, ERROR_INVALID_DRIVE},
      {"D:\\a|b", FILE_NORMAL, ERROR_INVALID_NAME},
      {"D:\\*", 0x40, ERROR_INVALID_PARAMETER},
      {"D:\\*", 0x0800, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    APIRET rc;
    EXPECT_EQ(FindAll(c.fileSpec, c.attributes, &rc), Names{}) << c.fileSpec;
    EXPECT_EQ(rc, c.rc) << c.fileSpec;
  }
  // The name alone has CCHMAXPATH characters, so the path is over the limit even before the drive
  // is counted.
  std::string tooLong = "D:\\" + std::string(CCHMAXPATH, 'x');
  APIRET rc;
  FindAll(tooLong.c_str(), FILE_NORMAL, &rc);
  EXPECT_EQ(rc, ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(FindTest, FillsStandardRecordsSeveralToACall) {
  // The buffer is filled with a byte other than 0, so a missing terminator or a last offset that
  // was never written cannot pass as zero.
  std::vector<char> buf(4096, '\xEE');
  HDIR hdir = HDIR_CREATE;
  ULONG count = 10;
  ASSERT_EQ(DosFindFirst("D:\\*", &hdir, FILE_DIRECTORY, buf.data(), ULONG(buf.size()), &count,
                         FIL_STANDARD),
            NO_ERROR);
  // Ten were asked for and six exist: four files plus Empty and Sub. The two hidden entries are
  // left out.
  ASSERT_EQ(count, 6u);
  const char* record = buf.data();
  for (ULONG i = 0; i < count; ++i) {
    FILEFINDBUF3 f;
    // The copy gives an aligned struct to read from. It takes the full size of the type and so
    // reaches past a short record, which the large buffer allows.
    std::memcpy(&f, record, sizeof f);
    // Built up to the first NUL, so comparing its size with cchName checks both the terminator and
    // the stored length.
    std::string name(record + kNameOffset);
    EXPECT_EQ(f.cchName, name.size());
    // The distance must cover at least the fields, the name and its NUL, which is kNameOffset + 7
    // for README. More is accepted, so records may be padded.
    if (i + 1 < count)
      EXPECT_GE(f.oNextEntryOffset, kNameOffset + name.size() + 1) << name;
    else
      EXPECT_EQ(f.oNextEntryOffset, 0u) << "the last record ends the chain";
    if (name == "normal.txt") {
      EXPECT_EQ(f.attrFile, ULONG(FILE_ARCHIVED));
      EXPECT_EQ(f.cbFile, 5u);
      EXPECT_GE(f.cbFileAlloc, 0u);
      // The date counts years from 1980, so 2021 is stored as 41. The time keeps seconds in steps
      // of two, so 8 seconds become 4.
      EXPECT_EQ(f.fdateLastWrite.year, 41u);
      EXPECT_EQ(f.fdateLastWrite.month, 3u);
      EXPECT_EQ(f.fdateLastWrite.day, 4u);
      EXPECT_EQ(f.ftimeLastWrite.hours, 5u);
      EXPECT_EQ(f.ftimeLastWrite.minutes, 6u);
      EXPECT_EQ(f.ftimeLastWrite.twosecs, 4u);
    } else if (name == "readonly.txt") {
      EXPECT_EQ(f.attrFile, ULONG(FILE_ARCHIVED | FILE_READONLY));
    } else if (name == "Sub") {
      EXPECT_EQ(f.attrFile, ULONG(FILE_DIRECTORY));
      EXPECT_EQ(f.cbFile, 0u);
    }
    record += f.oNextEntryOffset;
  }
  // The first call took everything, so the next one finds nothing and must also set the count to
  // 0.
  count = 10;
  EXPECT_EQ(DosFindNext(hdir, buf.data(), ULONG(buf.size()), &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

TEST_F(FindTest, ABufferTooSmallForOneRecordOverflowsAndLosesNothing) {
  std::vector<char> buf(4096);
  HDIR hdir = HDIR_CREATE;
  ULONG count = 5;
  // Mixed.TXT sorts first among the matches, so its record sets the size: kNameOffset plus 9
  // characters and the NUL. One byte less has to fail, and exactly this many has to do.
  ULONG exact = ULONG(kNameOffset + std::strlen("Mixed.TXT") + 1);
  EXPECT_EQ(
      DosFindFirst("D:\\*.txt", &hdir, FILE_NORMAL, buf.data(), exact - 1, &count, FIL_STANDARD),
      ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(hdir, HDIR_CREATE) << "a failed search kept a handle";
  count = 5;
  ASSERT_EQ(DosFindFirst("D:\\*.txt", &hdir, FILE_NORMAL, buf.data(), exact, &count, FIL_STANDARD),
            NO_ERROR);
  // Five were wanted but only one fits. That is a success with a smaller count, since overflow is
  // reported only when not even one record fits.
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(buf.data() + kNameOffset, "Mixed.TXT");
  count = 1;
  // Ten bytes cannot hold even the name normal.txt with its NUL, which takes 11. The next call
  // must still return this name, so the failed one may not move the search on.
  EXPECT_EQ(DosFindNext(hdir, buf.data(), 10, &count), ERROR_BUFFER_OVERFLOW);
  count = 1;
  ASSERT_EQ(DosFindNext(hdir, buf.data(), ULONG(buf.size()), &count), NO_ERROR);
  EXPECT_STREQ(buf.data() + kNameOffset, "normal.txt");
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

TEST_F(FindTest, HandlesAreCheckedAndReused) {
  std::vector<char> buf(4096);
  auto first = [&](HDIR* hdir, const char* fileSpec) {
    ULONG count = 1;
    return DosFindFirst(fileSpec, hdir, FILE_NORMAL, buf.data(), ULONG(buf.size()), &count,
                        FIL_STANDARD);
  };
  // Returns either the name or the code as text, so one comparison can check both kinds of
  // outcome.
  auto next = [&](HDIR hdir) {
    ULONG count = 1;
    APIRET rc = DosFindNext(hdir, buf.data(), ULONG(buf.size()), &count);
    return rc == NO_ERROR ? std::string(buf.data() + kNameOffset) : "rc " + std::to_string(rc);
  };

  HDIR created = HDIR_CREATE;
  ASSERT_EQ(first(&created, "D:\\*.txt"), NO_ERROR);
  EXPECT_NE(created, HDIR_CREATE);
  EXPECT_NE(created, HDIR_SYSTEM);
  EXPECT_EQ(next(created), "normal.txt");
  // Starting again on an open handle restarts it in place.
  HDIR again = created;
  ASSERT_EQ(first(&again, "D:\\Sub\\*"), NO_ERROR);
  EXPECT_EQ(again, created);
  // Sub holds the single file inner.c, which the restart already returned. Code 18 is
  // ERROR_NO_MORE_FILES; a search still on the old pattern would have given readonly.txt.
  EXPECT_EQ(next(created), "rc 18");
  EXPECT_EQ(DosFindClose(created), NO_ERROR);
  EXPECT_EQ(DosFindClose(created), ERROR_INVALID_HANDLE);
  // Code 6 is ERROR_INVALID_HANDLE: a closed handle is refused for fetching and, below, for
  // starting again.
  EXPECT_EQ(next(created), "rc 6");
  EXPECT_EQ(first(&again, "D:\\*"), ERROR_INVALID_HANDLE) << "a closed handle was reused";

  // HDIR_SYSTEM needs no creation and keeps its value. Both starts return Mixed.TXT, so normal.txt
  // must follow; had the second start merely continued, readonly.txt would come next.
  HDIR system = HDIR_SYSTEM;
  ASSERT_EQ(first(&system, "D:\\*.txt"), NO_ERROR);
  EXPECT_EQ(system, HDIR_SYSTEM);
  ASSERT_EQ(first(&system, "D:\\*.txt"), NO_ERROR);
  EXPECT_EQ(next(HDIR_SYSTEM), "normal.txt") << "the second start did not restart the search";
  EXPECT_EQ(DosFindClose(HDIR_SYSTEM), NO_ERROR);

  for (HDIR bogus : {HDIR(0), HDIR(2), HDIR(0x12345678), HDIR(0xD0010000)})
    EXPECT_EQ(DosFindClose(bogus), ERROR_INVALID_HANDLE) << bogus;
  // The calls below each spoil one parameter: the level, a count of 0, the pattern and the buffer.
  // The count is set back to 1 so that it cannot be the cause in the last two.
  HDIR h = HDIR_CREATE;
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("D:\\*", &h, FILE_NORMAL, buf.data(), 4096, &count, 2),
            ERROR_INVALID_LEVEL);
  count = 0;
  EXPECT_EQ(DosFindFirst("D:\\*", &h, FILE_NORMAL, buf.data(), 4096, &count, FIL_STANDARD),
            ERROR_INVALID_PARAMETER);
  count = 1;
  EXPECT_EQ(DosFindFirst(nullptr, &h, FILE_NORMAL, buf.data(), 4096, &count, FIL_STANDARD),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosFindFirst("D:\\*", &h, FILE_NORMAL, nullptr, 4096, &count, FIL_STANDARD),
            ERROR_INVALID_PARAMETER);
}

TEST(Os2Wildcards, MatchAsOs2Does) {
  // Case is ignored and the pattern must cover the whole name, so *.c does not match x.cpp. A
  // question mark stands for exactly one character. A final .* also matches a name without a dot,
  // which is why README.* finds readme, while *. takes only such names. In *a*b the stars have to
  // stretch until both letters fit.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"*.*", ".profile", true},
      {"*", "anything.at.all", true},
      {"*.", "README", true},
      {"*.", "a.txt", false},
      {"*.TXT", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"?", "", false},
      {"a?c", "AbC", true},
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbc", false},
      {"README.*", "readme", true},
      {"README.*", "readme.md", true},
      {"READ?E.*", "ReadMe", true},
      {"*.c", "x.cpp", false},
      {"x*.*", "y", false},
      {"*.t?t", "a.TXT", true},
      {"**", "abc", true},
      {"", "", true},
      {"", "a", false},
      {"abc", "abd", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Os2WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(FindAttributes, MayHaveAndMustHaveRules) {
  // The first column is what the entry has, the second what the search asks for. Hidden, system
  // and directory each exclude an entry unless requested, so a hidden folder needs both bits.
  // Read-only and archived do not exclude. A must-have bit rejects entries that lack it, as the
  // last row shows for a plain file.
  struct Case {
    ULONG attributes;
    ULONG request;
    bool selected;
  } cases[] = {
      {FILE_ARCHIVED, FILE_NORMAL, true},
      {FILE_ARCHIVED | FILE_READONLY, FILE_NORMAL, true},  // read-only does not filter
      {FILE_NORMAL, FILE_NORMAL, true},
      {FILE_DIRECTORY, FILE_ARCHIVED | FILE_READONLY, false},
      {FILE_DIRECTORY, FILE_DIRECTORY, true},
      {FILE_HIDDEN | FILE_ARCHIVED, FILE_DIRECTORY, false},
      {FILE_HIDDEN | FILE_DIRECTORY, FILE_DIRECTORY, false},
      {FILE_HIDDEN | FILE_DIRECTORY, FILE_DIRECTORY | FILE_HIDDEN, true},
      {FILE_SYSTEM, FILE_HIDDEN, false},
      {FILE_ARCHIVED, MUST_HAVE_ARCHIVED, true},
      {FILE_NORMAL, MUST_HAVE_ARCHIVED, false},
      {FILE_ARCHIVED, MUST_HAVE_READONLY, false},
      {FILE_DIRECTORY, MUST_HAVE_DIRECTORY, true},
      {FILE_ARCHIVED, MUST_HAVE_DIRECTORY | FILE_DIRECTORY, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindAttributesMatch(c.attributes, c.request), c.selected)
        << std::hex << "attributes " << c.attributes << " request " << c.request;
}

}  // namespace
}  // namespace pm
