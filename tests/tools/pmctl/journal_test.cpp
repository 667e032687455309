// pmctl record and pmctl play: a session of clicks and keys in the sample application,
// recorded in one desktop and played into a fresh one, leaves the same result there; and the
// journal files they write and read.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "journal_file.h"
#include "support/wait.h"
#include "tools/pmctl/pmctl_run.h"

extern char** environ;

namespace pm::test {
namespace {

using pmctl::PmctlProcess;
using pmctl::PmctlResult;
using pmctl::RunPmctl;

// A desktop of its own with the sample application in it, run by pmdesktop as a user would.
class SampleDesktop {
 public:
  // Spawns pmdesktop with a plain argument vector. `argv` holds pointers into the strings of
  // `args`, so `args` must not change once the loop has run. The constructor does not wait for the
  // desktop; EntryField() does that. After a failed spawn `pid_` is -1, and the destructor then
  // has nothing to end.
  explicit SampleDesktop(const std::string& name) : name_(name) {
    std::string desktop = pmctl::BinPath("pmdesktop");
    std::string app = pmctl::BinPath("sampleapp");
    std::vector<std::string> args{desktop, "--name", name, "--display", "none", "--", app};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, desktop.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  // Asks the desktop to end with SIGTERM and uses SIGKILL only if it is still there when WaitUntil
  // gives up. The waitpid in the condition also reaps the process, so the second waitpid belongs
  // to the forced path alone.
  ~SampleDesktop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  SampleDesktop(const SampleDesktop&) = delete;
  SampleDesktop& operator=(const SampleDesktop&) = delete;

  // pmctl on this desktop.
  PmctlResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--desktop", name_});
    return RunPmctl(args);
  }
  // The argument list alone, for a PmctlProcess that has to run beside other commands; Run() would
  // block until pmctl ends.
  std::vector<std::string> With(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--desktop", name_});
    return args;
  }
  // The handle of the first window that matches, waiting for it; empty when none came.
  std::string Wait(std::vector<std::string> criteria) const {
    criteria.insert(criteria.begin(), "wait-window");
    criteria.insert(criteria.end(), {"--timeout", "20"});
    PmctlResult r = Run(criteria);
    // Exit code 0 is taken to mean that a handle was printed: at(0) throws if the output has no
    // line.
    return r.code == 0 ? pmctl::Lines(r.out).at(0) : "";
  }
  // The text of a window as pmctl windows shows it.
  std::string TextOf(const std::string& handle) const {
    for (const std::string& line : pmctl::Lines(Run({"windows"}).out)) {
      // Listing lines may be indented, so the handle is compared at the first character that is
      // not a blank.
      size_t at = line.find_first_not_of(' ');
      if (line.compare(at, handle.size(), handle) != 0) continue;
      // Takes what lies between the first and the last quote of the line, so quotes inside the
      // text stay in it. With the quotes at 20 and 29, the length is 29 - 20 - 1 = 8, enough for
      // helloXYZ.
      size_t open = line.find('"');
      return line.substr(open + 1, line.rfind('"') - open - 1);
    }
    // A marker instead of an empty string, so that a failed comparison shows which handle was not
    // listed.
    return "<no window " + handle + ">";
  }
  // Waits for the sample application's windows; the entry field to type into.
  std::string EntryField() const {
    // The desktop is joined once pmdesktop has made it.
    if (!WaitUntil([&] { return Run({"windows"}).code == 0; }, std::chrono::seconds(20))) return "";
    // The field is looked up by id below its dialog, so the dialog must be found first. If it
    // never comes, the second wait is skipped and the caller gets an empty string.
    std::string dialog = Wait({"--title", "Sample Controls", "--class", "#1"});
    return dialog.empty() ? "" : Wait({"--parent", dialog, "--id", "125"});
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// A file that does not exist reads as an empty string, so a test may poll for a journal before the
// recorder has created it.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PmctlJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time out of each other's folders; Name() does the
    // same for desktop names.
    folder_ =
        std::filesystem::path(::testing::TempDir()) / ("pmctl_journal_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Name(const std::string& what) { return what + std::to_string(getpid()); }

  std::filesystem::path folder_;
};

TEST_F(PmctlJournalTest, ASessionRecordedInOneDesktopDoesTheSameInAFreshOne) {
  std::string journal = Path("session.jnl");
  {
    // The block ends the first desktop before the second starts, so nothing but the journal file
    // carries over.
    SampleDesktop first(Name("rec"));
    std::string entry = first.EntryField();
    ASSERT_FALSE(entry.empty());
    PmctlProcess recorder(first.With({"record", journal}));
    // Input may start only when the recorder has written its column heading; a click sent before
    // that could be missing from the journal.
    ASSERT_TRUE(WaitUntil([&] { return FileText(journal).find("# DELAY") != std::string::npos; },
                          std::chrono::seconds(20)));
    ASSERT_EQ(first.Run({"click", "--window", entry}).code, 0);
    ASSERT_EQ(first.Run({"type", "hello"}).code, 0);
    // The trigger key suspends the recording: what is typed until it is pressed again is
    // not recorded.
    ASSERT_EQ(first.Run({"key", "F12"}).code, 0);
    // These keys still reach the application: the field holds helloXYZ here, but only hello after
    // the play in the second desktop. That difference shows that suspending affects the journal
    // and not the input.
    ASSERT_EQ(first.Run({"type", "XYZ"}).code, 0);
    ASSERT_EQ(first.Run({"key", "F12"}).code, 0);
    std::string frame = first.Wait({"--title", "Sample Application", "--class", "#1", "--id", "1"});
    std::string menu = first.Wait({"--parent", frame, "--id", "0x8005"});
    ASSERT_EQ(first.Run({"click", "--window", menu, "--at", "16", "10"}).code, 0);
    std::string file = first.Wait({"--class", "#4", "--id", "10", "--visible"});
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(first.Run({"click", "--window", file, "--at", "20", "34"}).code, 0);
    ASSERT_FALSE(first.Wait({"--title", "Open a File"}).empty());
    EXPECT_EQ(first.TextOf(entry), "helloXYZ");
    // The recorder runs until it is interrupted, and it must treat SIGINT as a normal end with
    // exit code 0. The journal is read only after Finish() has seen it end.
    recorder.Interrupt();
    PmctlResult r = recorder.Finish();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("recorded"), std::string::npos) << r.out;
  }
  std::string text = FileText(journal);
  EXPECT_EQ(text.find("# pmctl journal 1"), 0u) << text;
  // A character's line ends in a comment that shows it, as in `# a` for 0x61, so a recorded X, Y
  // or Z would be found by that comment.
  for (const char* absent : {"# X", "# Y", "# Z", " 0x002B0"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;

  SampleDesktop second(Name("play"));
  std::string entry = second.EntryField();
  ASSERT_FALSE(entry.empty());
  // The dialog must be absent before the play, or finding it afterwards would prove nothing.
  ASSERT_TRUE(second.Wait({"--title", "Open a File", "--timeout", "0"}).empty());
  PmctlResult played = second.Run({"play", journal});
  ASSERT_EQ(played.code, 0) << played.err;
  EXPECT_NE(played.out.find("played"), std::string::npos);
  EXPECT_FALSE(second.Wait({"--title", "Open a File"}).empty());
  EXPECT_EQ(second.TextOf(entry), "hello");
  // The desktop's own input works again.
  ASSERT_EQ(second.Run({"key", "Esc"}).code, 0);
  EXPECT_EQ(second.Run({"wait-window", "--title", "Open a File", "--gone"}).code, 0);
}

TEST_F(PmctlJournalTest, PlayRefusesAFileThatIsNoJournalAndNamesTheLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Each case breaks one rule, and the message must name the line, counted from 1; the empty file
  // has no line and reports 0. 99999 does not fit a 16-bit coordinate, and 0x123456789 has nine
  // hex digits where 32 bits hold eight.
  const Case cases[] = {
      {"", "line 0: the file is empty"},
      {"hello\n", "line 1: not a journal file"},
      {"# pmctl journal 1\n10 WM_PAINT 1 2 0x0 0x0\n", "line 2: unknown MESSAGE 'WM_PAINT'"},
      {"# pmctl journal 1\n10 WM_CHAR 1 2 0x0\n", "line 2: a message line has 6 fields"},
      {"# pmctl journal 1\n-1 WM_CHAR 1 2 0x0 0x0\n", "line 2: bad DELAY '-1'"},
      {"# pmctl journal 1\n0 WM_CHAR 1 99999 0x0 0x0\n", "line 2: bad Y '99999'"},
      {"# pmctl journal 1\n0 WM_CHAR 1 2 0x123456789 0x0\n", "line 2: bad MP1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = Path("bad.jnl");
    // The temporary stream closes at the end of the statement, so the text is on disk before pmctl
    // starts. Opening it also cuts off what the previous case wrote.
    std::ofstream(path) << c.text;
    PmctlResult r = RunPmctl({"--desktop", "none-needed", "play", path});
    // A file with bad content gives 2, while one that cannot be read gives 1, as checked below. No
    // desktop is made in this test, so the complaint about the file has to come without one.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  PmctlResult missing = RunPmctl({"--desktop", "none-needed", "play", Path("missing.jnl")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST(PmctlJournalFile, LinesReadBackAsTheyWereWritten) {
  // Values at the edges of the format: a delay of zero, one above the signed 32-bit limit of
  // 2147483647, a negative coordinate and an MP1 with all bits set. A reader or writer that used a
  // signed or narrower type would change one of them.
  std::vector<::pmctl::JournalEntry> entries = {
      {0, QMSG{0, WM_MOUSEMOVE, MPFROM2SHORT(10, 20), nullptr, 0, {312, 540}, 0}},
      {105, QMSG{0, WM_BUTTON1DOWN, MPFROM2SHORT(10, 20), MPFROMLONG(1), 0, {312, 540}, 0}},
      {230, QMSG{0, WM_CHAR, MPFROMLONG(0x1E010005), MPFROMLONG(0x61), 0, {-5, 767}, 0}},
      {4000000000u, QMSG{0, WM_CHAR, MPFROMLONG(0xFFFFFFFF), MPFROMLONG(0x23), 0, {0, 0}, 0}},
  };
  std::string text = ::pmctl::kJournalHeader;
  for (const auto& e : entries) text += ::pmctl::FormatJournalLine(e);
  EXPECT_NE(text.find("230 WM_CHAR -5 767 0x1E010005 0x00000061  # a\n"), std::string::npos)
      << text;
  std::string error;
  // The formatted lines already end in a line feed, so this adds a blank line and a comment.
  // Neither may become an entry, since the result must equal `entries` exactly.
  auto parsed = ::pmctl::ParseJournal(text + "\n# a comment\n", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(*parsed, entries);
}

}  // namespace
}  // namespace pm::test
