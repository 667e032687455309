// Starting, killing and waiting for processes: DosExecPgm in its modes with real children in the
// desktop, what reaches the child (arguments without a shell, the environment), the errors of
// starting, DosKillProcess and DosWaitChild.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/exec.h"
#include "kernel/exec_args.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::DesktopTest;
using test::WaitUntil;

// Builds the argument block that DosExecPgm takes: the program string, a NUL, the arguments, a NUL
// and the closing NUL. Block("kid.exe", "x") is 11 bytes, 7+1+1+1+1. The NULs are added as single
// characters, so they become part of the string instead of ending it.
std::string Block(const std::string& program, const std::string& arguments) {
  return program + '\0' + arguments + '\0' + '\0';
}

// Looks the process up and copies its state while the arena is locked, so the entry pointer is not
// used after the lock is gone. A pid without an entry reads as kFree, which lets a test treat
// "unknown" and "given up" alike.
ProcessState StateOf(pid_t pid) {
  ArenaLock lock;
  ProcessEntry* e = FindProcess(pid);
  return e ? e->state : ProcessState::kFree;
}

// Adds to the desktop fixture the path of the helper program that plays the child, and a scratch
// folder of the test's own. What a child saw comes back as lines of a report file in that folder.
class ExecTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    child_ = BinPath("pm_test_child");
    // The pid and the test's name keep runs side by side, and tests of one run, out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("pm-exec-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A pid can come round again, so a folder left by an earlier run is emptied first; an old
    // report in it would be read as the new child's.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    DesktopTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::string Report() const { return (dir_ / "report").string(); }

  // Reads the report afresh on each call. A file that does not exist yet gives an empty list and
  // no error, so the call can be polled until the child has written.
  std::vector<std::string> ReportLines() const {
    std::vector<std::string> lines;
    std::ifstream in(Report());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Starts the helper with the given arguments and no buffer for a failing name. The block's
  // program string is the bare name, while the file to run is the full path in child_. A null env
  // lets the child inherit this process's environment. The block is a local string and lives until
  // DosExecPgm has returned.
  APIRET Exec(ULONG mode, const std::string& arguments, RESULTCODES* res,
              const char* env = nullptr) {
    std::string block = Block("pm_test_child", arguments);
    return DosExecPgm(nullptr, 0, mode, block.c_str(), env, res, child_.c_str());
  }

  std::string child_;
  std::filesystem::path dir_;
};

// Blanks and tabs part arguments, and quotes only group: a"b c"d is the one argument ab cd, and ""
// is an empty one. A backslash counts as an escape just before a quote and is kept elsewhere, as
// in c:\dir\. An open quote runs to the end of the string. The last case shows that shell
// characters pass through as plain text.
TEST(ArgumentSplitting, FollowsBlanksQuotesAndEscapedQuotes) {
  struct Case {
    const char* arguments;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"one", {"one"}},
      {"one two\tthree", {"one", "two", "three"}},
      {"  lead  and   trail  ", {"lead", "and", "trail"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x \"\"", {"", "x", ""}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"\"in \\\" quotes\"", {"in \" quotes"}},
      {"back\\slash c:\\dir\\", {"back\\slash", "c:\\dir\\"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"$HOME;ls|cat>x `id` *", {"$HOME;ls|cat>x", "`id`", "*"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.arguments), c.expected) << c.arguments;
}

TEST(ArgumentBlocks, ProgramStringBecomesArgvZero) {
  std::vector<std::string> argv;
  std::string block = Block("kid.exe", "a \"b c\"");
  // The block's program string wins over the path given beside it, and the quoted pair stays one
  // argument.
  ASSERT_EQ(ArgvOfArgumentBlock(block.c_str(), "C:\\bin\\kid.exe", &argv), uint32_t(NO_ERROR));
  EXPECT_EQ(argv, (std::vector<std::string>{"kid.exe", "a", "b c"}));
  // Without a block the path itself becomes argv[0]. The vector still holds the three strings of
  // the call before, so this also expects the old contents to be replaced and not added to.
  ASSERT_EQ(ArgvOfArgumentBlock(nullptr, "C:\\bin\\kid.exe", &argv), uint32_t(NO_ERROR));
  EXPECT_EQ(argv, (std::vector<std::string>{"C:\\bin\\kid.exe"}));
  // An empty program string falls back on the path too, but the arguments behind it still count.
  std::string noProgram = Block("", "x");
  ASSERT_EQ(ArgvOfArgumentBlock(noProgram.c_str(), "kid", &argv), uint32_t(NO_ERROR));
  EXPECT_EQ(argv, (std::vector<std::string>{"kid", "x"}));

  // Longer than the limit and without the two NULs that end a block, so the search for the end has
  // to stop at kMaxBlockBytes. The same text is refused with a different code as arguments and as
  // an environment.
  std::string endless(kMaxBlockBytes + 10, 'x');
  EXPECT_EQ(ArgvOfArgumentBlock(endless.c_str(), "kid", &argv), uint32_t(ERROR_INVALID_PARAMETER));
  std::vector<std::string> entries;
  EXPECT_EQ(EntriesOfEnvironmentBlock(endless.c_str(), &entries), uint32_t(ERROR_BAD_ENVIRONMENT));
}

TEST(ProcessAreas, AreInOs2Form) {
  std::string cmd = CommandArea({"prog", "a", "b c"});
  // The length is given because a plain literal would stop at the first NUL: 4+1 for the program,
  // 5+1 for the arguments and 1 to close make 12. The arguments are joined by blanks without their
  // quotes, so the area no longer tells where "b c" began.
  EXPECT_EQ(cmd, std::string("prog\0a b c\0\0", 12));
  // Without arguments an empty string stands in their place, so three NULs follow the name.
  EXPECT_EQ(CommandArea({"prog"}), std::string("prog\0\0\0", 7));
  // The empty entry is dropped, since an empty string in the area would mark its end and hide B=2.
  EXPECT_EQ(EnvironmentArea({"A=1", "", "B=2"}), std::string("A=1\0B=2\0\0", 9));
  EXPECT_EQ(EnvironmentArea({}), std::string("\0\0", 2));
  std::vector<std::string> env{"X=1", "PM_DESKTOP=old", "PM_DESKTOPX=keep"};
  // The whole name before the "=" has to match, so PM_DESKTOPX stays. The old entry goes and the
  // new one is put at the end, which is the order expected below.
  SetEnvironmentEntry(&env, "PM_DESKTOP", "new");
  EXPECT_EQ(env, (std::vector<std::string>{"X=1", "PM_DESKTOPX=keep", "PM_DESKTOP=new"}));
}

TEST_F(ExecTest, AnAsyncChildIsKilledAndASecondKillFindsItGone) {
  RESULTCODES res{};
  ASSERT_EQ(Exec(EXEC_ASYNC, "idle", &res), uint32_t(NO_ERROR));
  // For the asynchronous modes codeTerminate carries the child's pid on return, not a way of
  // ending.
  pid_t pid = pid_t(res.codeTerminate);
  ASSERT_GT(pid, 0);
  EXPECT_NE(StateOf(pid), ProcessState::kFree) << "the desktop must know the child at once";
  // Having an entry and having joined are two stages. The test waits for the second, so that the
  // kill meets a child that is fully part of the desktop.
  ASSERT_TRUE(WaitUntil([&] { return StateOf(pid) == ProcessState::kJoined; }))
      << "the child did not join the desktop";

  EXPECT_EQ(DosKillProcess(DKP_PROCESS, PID(pid)), uint32_t(NO_ERROR));
  // A start time of 0 stands for a process that no longer exists on the host.
  EXPECT_EQ(HostStartTime(pid), 0u) << "the kill returned before the process ended";
  EXPECT_EQ(StateOf(pid), ProcessState::kFree);
  EXPECT_EQ(DosKillProcess(DKP_PROCESS, PID(pid)), uint32_t(ERROR_INVALID_PROCID));
}

// An exit gives TC_EXIT with the exit code. A death by signal gives the signal's number as the
// result, and the signal picks the kind: SIGSEGV a trap, SIGABRT an exception, SIGKILL a killed
// process.
TEST_F(ExecTest, SyncReportsHowTheChildEnded) {
  struct Case {
    std::string arguments;
    ULONG codeTerminate;
    ULONG codeResult;
  } cases[] = {
      {"exit_with 0", TC_EXIT, 0},
      {"exit_with 42", TC_EXIT, 42},
      {"die_of " + std::to_string(SIGSEGV), TC_TRAP, ULONG(SIGSEGV)},
      {"die_of " + std::to_string(SIGABRT), TC_EXCEPTION, ULONG(SIGABRT)},
      {"die_of " + std::to_string(SIGKILL), TC_KILLPROCESS, ULONG(SIGKILL)},
  };
  for (const auto& c : cases) {
    // Preset to a value that no case expects, so a field that DosExecPgm leaves unwritten fails
    // the test, even where 0 is the right answer.
    RESULTCODES res{99, 99};
    ASSERT_EQ(Exec(EXEC_SYNC, c.arguments, &res), uint32_t(NO_ERROR)) << c.arguments;
    EXPECT_EQ(res.codeTerminate, c.codeTerminate) << c.arguments;
    EXPECT_EQ(res.codeResult, c.codeResult) << c.arguments;
  }
  // A synchronous child's result is handed out once, by DosExecPgm.
  RESULTCODES res{};
  PID pid = 0;
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &res, &pid, 0),
            uint32_t(ERROR_WAIT_NO_CHILDREN));
}

TEST_F(ExecTest, TheChildSeesItsOwnInformationBlocks) {
  // The block calls the program kid.exe although another file is run; cmd0 in the report must show
  // the block's name. The report's path is quoted here and comes back without quotes in cmd1.
  std::string block = Block("kid.exe", "report_info \"" + Report() + "\"");
  RESULTCODES res{};
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, block.c_str(), nullptr, &res, child_.c_str()),
            uint32_t(NO_ERROR));
  // Copied at once, because DosWaitChild below writes the child's ending into the same structure.
  PID started = res.codeTerminate;
  PID ended = 0;
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, started), uint32_t(NO_ERROR));
  EXPECT_EQ(ended, started);
  ASSERT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  ASSERT_EQ(res.codeResult, 0u);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               "pid=" + std::to_string(started),
                               "ppid=" + std::to_string(getpid()),
                               "type=" + std::to_string(PT_PM),
                               "hmte=set",
                               "cmd0=kid.exe",
                               "cmd1=report_info " + Report(),
                               "tid=1",
                               "desktop=" + DesktopName(),
                           }));
}

TEST_F(ExecTest, ArgumentsReachTheChildWithoutAShell) {
  RESULTCODES res{};
  // A shell would expand $HOME, split at the semicolon and the bar, run id and replace the star by
  // file names. The report path stands here without quotes, so it must contain no blanks.
  std::string arguments =
      "report_args " + Report() + " plain \"two words\" \"\" say\\\"hi\\\" $HOME;echo|x `id` *";
  ASSERT_EQ(Exec(EXEC_SYNC, arguments, &res), uint32_t(NO_ERROR));
  ASSERT_EQ(res.codeResult, 0u);
  // The child puts brackets round each argument, which makes the empty one visible as [].
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"[plain]", "[two words]", "[]", "[say\"hi\"]",
                                                     "[$HOME;echo|x]", "[`id`]", "[*]"}));
}

TEST_F(ExecTest, TheEnvironmentIsGivenOrInheritedAndAlwaysNamesTheDesktop) {
  // Set in this process alone: it must be missing when a block is given and present when the child
  // inherits.
  setenv("PM_PARENT_ONLY", "inherited", 1);
  std::string names = " PM_ALPHA PM_BETA PM_PARENT_ONLY PM_DESKTOP";
  // The literal's own closing NUL follows the one written after the last entry, and the two
  // together end the block. The desktop named in it must give way to the one the parent is in.
  static const char given[] = "PM_ALPHA=1\0PM_BETA=two words\0PM_DESKTOP=elsewhere\0";
  RESULTCODES res{};
  ASSERT_EQ(Exec(EXEC_SYNC, "report_env " + Report() + names, &res, given), uint32_t(NO_ERROR));
  EXPECT_EQ(ReportLines(),
            (std::vector<std::string>{"PM_ALPHA=1", "PM_BETA=two words", "PM_PARENT_ONLY unset",
                                      "PM_DESKTOP=" + DesktopName()}));
  // Without this, lines of the first run could pass for those of the second if the child wrote
  // nothing.
  std::filesystem::remove(Report());
  ASSERT_EQ(Exec(EXEC_SYNC, "report_env " + Report() + names, &res), uint32_t(NO_ERROR));
  EXPECT_EQ(ReportLines(),
            (std::vector<std::string>{"PM_ALPHA unset", "PM_BETA unset", "PM_PARENT_ONLY=inherited",
                                      "PM_DESKTOP=" + DesktopName()}));
}

// The child gets the host form of the path variables of the block, so that a host program can
// use them, and an OS/2 program sees their OS/2 form again; TMP is there for it in any case.
TEST_F(ExecTest, TheChildIsGivenTheHostViewAndSeesTheOs2ViewAgain) {
  // The name of a variable with the line the child is to report for it, first as the host
  // environment has it, then as the OS/2 view shows it. A path without a drive gains one on the
  // way: \srv reaches the host as /srv and is seen again as C:\srv.
  struct Variable {
    std::string name, host, os2;
  };
  // The entries of an environment block and what the child sees of them. The last two blocks have
  // no TMP: the host view leaves it unset, while the OS/2 view makes it up from TMPDIR, or as
  // C:\tmp when that is missing too.
  struct Case {
    std::vector<std::string> block;
    std::vector<Variable> seen;
  } cases[] = {
      {{"PATH=C:\\usr\\bin;C:\\bin", "HELP=C:\\opt\\help;\\srv", "TMP=C:\\var\\tmp",
        "NOTE=C:\\kept;as-is"},
       {{"PATH", "PATH=/usr/bin:/bin", "PATH=C:\\usr\\bin;C:\\bin"},
        {"HELP", "HELP=/opt/help:/srv", "HELP=C:\\opt\\help;C:\\srv"},
        {"TMP", "TMP=/var/tmp", "TMP=C:\\var\\tmp"},
        {"NOTE", "NOTE=C:\\kept;as-is", "NOTE=C:\\kept;as-is"}}},
      {{"HOME=/root"}, {{"TMP", "TMP unset", "TMP=C:\\tmp"}}},
      {{"TMPDIR=/var/tmp"}, {{"TMP", "TMP unset", "TMP=C:\\var\\tmp"}}},
  };
  for (const Case& c : cases) {
    std::string block;
    for (const std::string& entry : c.block) block += entry + '\0';
    // Each entry has brought its own NUL; this one closes the block.
    block += '\0';
    std::string names;
    for (const Variable& v : c.seen) names += " " + v.name;
    // The same block is given to two children, one reporting the host's variables and one the OS/2
    // view.
    for (bool hostView : {true, false}) {
      std::filesystem::remove(Report());
      RESULTCODES res{};
      std::string command = hostView ? "report_host_env " : "report_env ";
      ASSERT_EQ(Exec(EXEC_SYNC, command + Report() + names, &res, block.c_str()),
                uint32_t(NO_ERROR));
      std::vector<std::string> expected;
      for (const Variable& v : c.seen) expected.push_back(hostView ? v.host : v.os2);
      EXPECT_EQ(ReportLines(), expected) << (hostView ? "host view" : "OS/2 view");
    }
  }
}

// A bare name runs a program along PATH, never one that somebody put in the current directory;
// that one runs when the name says so.
TEST_F(ExecTest, APlantedProgramInTheCurrentDirectoryIsNotRun) {
  std::string marker = (dir_ / "planted-ran").string();
  std::string planted = (dir_ / "true").string();
  // The planted program leaves two traces, the marker file and exit code 3, whereas the system's
  // true gives 0 and no marker. The unnamed stream is closed at the end of the statement; the host
  // refuses to run a file that is still open for writing.
  std::ofstream(planted) << "#!/bin/sh\necho ran > '" << marker << "'\nexit 3\n";
  chmod(planted.c_str(), 0755);
  std::filesystem::path old = std::filesystem::current_path();
  // The current directory belongs to the whole process, so the old one is kept and put back at the
  // end, before TearDown removes this folder.
  std::filesystem::current_path(dir_);
  setenv("PATH", "/usr/bin:/bin", 1);
  struct Case {
    const char* name;
    APIRET rc;
    ULONG result;
    bool plantedRuns;
  } cases[] = {
      {"true", NO_ERROR, 0, false},
      {"TRUE.EXE", NO_ERROR, 0, false},
      {".\\true", NO_ERROR, 3, true},
      {"./true", NO_ERROR, 3, true},
  };
  for (const Case& c : cases) {
    // A marker from the case before would make a bare name look as if it had run the planted
    // program.
    std::filesystem::remove(marker);
    RESULTCODES res{99, 99};
    EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, c.name), c.rc) << c.name;
    EXPECT_EQ(res.codeResult, c.result) << c.name;
    EXPECT_EQ(std::filesystem::exists(marker), c.plantedRuns) << c.name;
  }
  // The current directory still holds the planted true, so a search that took an empty PATH for
  // "here" would find and run it.
  setenv("PATH", "", 1);
  RESULTCODES res{};
  EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, "true"),
            uint32_t(ERROR_FILE_NOT_FOUND))
      << "an empty PATH does not mean the current directory";
  std::filesystem::current_path(old);
}

TEST_F(ExecTest, ABareNameIsFoundAlongThePathWithoutRegardToCaseOrExtension) {
  std::string bin = child_.substr(0, child_.rfind('/'));
  const char* oldPath = std::getenv("PATH");
  // The scratch folder comes first and has no such program, so the search must go on to the next
  // entry. The new value is put together from oldPath before setenv runs; afterwards that pointer
  // may no longer be good.
  setenv("PATH", (dir_.string() + ":" + bin + ":" + (oldPath ? oldPath : "")).c_str(), 1);
  std::string resolved;
  for (const char* name : {"pm_test_child", "PM_TEST_CHILD.EXE"}) {
    EXPECT_EQ(ResolveProgram(name, &resolved), uint32_t(NO_ERROR)) << name;
    // Both sides are made canonical, so links or a different spelling of the same path do not
    // matter.
    EXPECT_EQ(std::filesystem::canonical(resolved), std::filesystem::canonical(child_)) << name;
    RESULTCODES res{};
    std::string block = Block(name, "exit_with 5");
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, block.c_str(), nullptr, &res, name),
              uint32_t(NO_ERROR))
        << name;
    EXPECT_EQ(res.codeResult, 5u) << name;
  }
  EXPECT_EQ(ResolveProgram("surely_no_such_program", &resolved), uint32_t(ERROR_FILE_NOT_FOUND));
}

TEST_F(ExecTest, AFailedStartNamesTheProgram) {
  // Writes a file with the given content and mode and returns its path. The stream is a temporary,
  // so the content is on disk before the mode is changed.
  auto make = [&](const char* name, const char* content, mode_t mode) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << content;
    chmod(path.c_str(), mode);
    return path;
  };
  std::filesystem::create_directories(dir_ / "folder");
  // A missing file and a missing folder on the way to it have different codes. A folder and a file
  // without the execute bit share one, and a file that may be run but is no program has its own.
  struct Case {
    std::string program;
    APIRET rc;
  } cases[] = {
      {(dir_ / "missing").string(), ERROR_FILE_NOT_FOUND},
      {(dir_ / "no-such-dir" / "prog").string(), ERROR_PATH_NOT_FOUND},
      {(dir_ / "folder").string(), ERROR_ACCESS_DENIED},
      {make("not-executable", "not run\n", 0644), ERROR_ACCESS_DENIED},
      {make("garbage", "\x01\x02 not a program", 0755), ERROR_BAD_EXE_FORMAT},
  };
  for (const auto& c : cases) {
    // The preset text shows whether the buffer was written at all; the full path of the program is
    // expected in it.
    char objname[CCHMAXPATH] = "untouched";
    RESULTCODES res{};
    EXPECT_EQ(
        DosExecPgm(objname, sizeof objname, EXEC_SYNC, nullptr, nullptr, &res, c.program.c_str()),
        c.rc)
        << c.program;
    EXPECT_EQ(std::string(objname), c.program);
  }
  // Room for four characters and the NUL: a longer name is cut to its first four and still ended.
  char small[5] = "abcd";
  RESULTCODES res{};
  EXPECT_EQ(DosExecPgm(small, sizeof small, EXEC_ASYNC, nullptr, nullptr, &res,
                       (dir_ / "missing").string().c_str()),
            uint32_t(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(std::string(small), (dir_ / "missing").string().substr(0, 4));
}

TEST_F(ExecTest, BadRequestsAreRefused) {
  RESULTCODES res{};
  PID pid = 0;
  EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, nullptr, child_.c_str()),
            uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, nullptr, nullptr, &res, nullptr),
            uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosExecPgm(nullptr, 0, 99, nullptr, nullptr, &res, child_.c_str()),
            uint32_t(ERROR_INVALID_PARAMETER));
  // Tracing is a known mode that is not offered, so its code differs from that of the unknown mode
  // 99 above.
  EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_TRACE, nullptr, nullptr, &res, child_.c_str()),
            uint32_t(ERROR_INVALID_FUNCTION));
  // The pid is the test's own: the action code has to be refused before anything is ended.
  EXPECT_EQ(DosKillProcess(7, PID(getpid())), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosKillProcess(DKP_PROCESS, 0), uint32_t(ERROR_INVALID_PROCID));
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, 5, &res, &pid, 0), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, nullptr, &pid, 0),
            uint32_t(ERROR_INVALID_PARAMETER));
  // Asked to wait although there is no child, the call has to return at once instead of blocking.
  // With pid 0 the answer is "no children"; naming a process that is not a child, as below, is
  // "invalid process".
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, 0), uint32_t(ERROR_WAIT_NO_CHILDREN));
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, PID(getppid())),
            uint32_t(ERROR_INVALID_PROCID));
}

TEST_F(ExecTest, AProcessOutsideTheDesktopCannotBeKilled) {
  // The process that runs this test is not part of the desktop; it must survive.
  pid_t outside = getppid();
  // The start time tells a process from a later one with the same pid, so an equal value at the
  // end proves that this very process lived on.
  uint64_t started = HostStartTime(outside);
  ASSERT_NE(started, 0u);
  EXPECT_EQ(DosKillProcess(DKP_PROCESS, PID(outside)), uint32_t(ERROR_INVALID_PROCID));
  EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, PID(outside)), uint32_t(ERROR_INVALID_PROCID));
  EXPECT_EQ(HostStartTime(outside), started);
}

TEST_F(ExecTest, AProcessOfTheDesktopStartedByOthersCanBeKilled) {
  // Started by the fixture and not by DosExecPgm. The test waits for it to join, since a process
  // outside the desktop is refused.
  pid_t other = SpawnChild({"idle"});
  ASSERT_GT(other, 0);
  ASSERT_TRUE(WaitUntil([&] { return StateOf(other) == ProcessState::kJoined; }));
  EXPECT_EQ(DosKillProcess(DKP_PROCESS, PID(other)), uint32_t(NO_ERROR));
  EXPECT_EQ(HostStartTime(other), 0u);
  EXPECT_EQ(DosKillProcess(DKP_PROCESS, PID(other)), uint32_t(ERROR_INVALID_PROCID));
}

TEST_F(ExecTest, WaitChildKeepsResultsUntilAsked) {
  RESULTCODES res{};
  ASSERT_EQ(Exec(EXEC_ASYNCRESULT, "idle", &res), uint32_t(NO_ERROR));
  // Each pid is copied before res is used for the next start.
  PID idle = res.codeTerminate;
  ASSERT_EQ(Exec(EXEC_ASYNCRESULT, "exit_with 3", &res), uint32_t(NO_ERROR));
  PID quick = res.codeTerminate;
  ASSERT_EQ(Exec(EXEC_ASYNC, "exit_with 4", &res), uint32_t(NO_ERROR));
  PID unwatched = res.codeTerminate;

  PID ended = 0;
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &res, &ended, idle),
            uint32_t(ERROR_CHILD_NOT_COMPLETE));
  // Pid 0 asks for whichever child ends first. The idle one is still running and the EXEC_ASYNC
  // one keeps no result, so the answer can only be the child that exits with 3, whatever order the
  // two short ones end in.
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, 0), uint32_t(NO_ERROR));
  EXPECT_EQ(ended, quick);
  EXPECT_EQ(res.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(res.codeResult, 3u);

  // The kill collects the child; its result stays for the wait that comes later.
  ASSERT_EQ(DosKillProcess(DKP_PROCESS, idle), uint32_t(NO_ERROR));
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &res, &ended, idle), uint32_t(NO_ERROR));
  EXPECT_EQ(ended, idle);
  EXPECT_EQ(res.codeTerminate, ULONG(TC_KILLPROCESS));

  // An EXEC_ASYNC child's result is not kept, and it is collected all the same.
  ASSERT_TRUE(WaitUntil([&] { return kill(pid_t(unwatched), 0) != 0; }))
      << "the EXEC_ASYNC child was left a zombie";
  // Both results have been handed out, so even a waiting call finds nothing to wait for.
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, 0),
            uint32_t(ERROR_WAIT_NO_CHILDREN));
  // A result is given once; after that the pid is no longer known as a child.
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &ended, quick),
            uint32_t(ERROR_INVALID_PROCID));
}

TEST_F(ExecTest, KillingATreeEndsTheDescendantsToo) {
  RESULTCODES res{};
  // The child starts a child of its own and writes that one's pid as the single line of the
  // report, the only way this process learns it.
  ASSERT_EQ(Exec(EXEC_ASYNCRESULT, "spawn_tree " + Report(), &res), uint32_t(NO_ERROR));
  PID parent = res.codeTerminate;
  ASSERT_TRUE(WaitUntil([&] { return ReportLines().size() == 1; }));
  pid_t grandchild = std::stoi(ReportLines()[0]);
  // Both must have joined before the kill, so that the desktop knows the whole tree.
  ASSERT_TRUE(WaitUntil([&] {
    return StateOf(pid_t(parent)) == ProcessState::kJoined &&
           StateOf(grandchild) == ProcessState::kJoined;
  }));

  PID ended = 0;
  EXPECT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_NOWAIT, &res, &ended, parent),
            uint32_t(ERROR_CHILD_NOT_COMPLETE));
  EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, parent), uint32_t(NO_ERROR));
  EXPECT_EQ(HostStartTime(pid_t(parent)), 0u);
  EXPECT_EQ(HostStartTime(grandchild), 0u);
  // The kill collected the child but kept its result, which the tree wait now hands out.
  ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &res, &ended, parent), uint32_t(NO_ERROR));
  EXPECT_EQ(res.codeTerminate, ULONG(TC_KILLPROCESS));
}

}  // namespace
}  // namespace pm
