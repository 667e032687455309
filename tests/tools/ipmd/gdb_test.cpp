// ipmd.exe runs the application under gdb: a breakpoint given through its dialog at the client
// window procedure of sampleapp really stops sampleapp at the next message to that procedure,
// shown and logged with the message's name and the window, until Go; an address gdb cannot set
// is refused aloud and the application runs on; the application ends with the debugger however
// the debugger ends, and one that ends on its own is reported; without gdb the application still
// runs and breakpoints are recorded only.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/wait.h"
#include "tools/ipmd/ipmd_fixture.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr USHORT kCmdBreakpoint = 27112, kCmdClear = 27113, kCmdGo = 27120, kAddressField = 27201;
constexpr USHORT kBreakpointList = 300;
// gdb loads the application and its libraries before it runs: slower than a direct start.
constexpr auto kStartDeadline = seconds(60);
constexpr auto kStopDeadline = seconds(30);
constexpr ULONG kAnswerMs = 300;

bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; in >> child;)
    if (Alive(child)) children.push_back(child);
  return children;
}

class IpmdGdb : public IpmdTest {
 protected:
  void SetUp() override {
    IpmdTest::SetUp();
    log_ = fs::path(testing::TempDir()) / ("ipmd-gdb-" + std::to_string(getpid()) + ".log");
    fs::remove(log_);
    setenv("IPMD_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    EmuSetSendTimeout(0);
    unsetenv("IPMD_LOG");
    unsetenv("IPMD_GDB");
    fs::remove(log_);
    IpmdTest::TearDown();
  }

  // ipmd.exe with sampleapp, up to sampleapp's last window.
  void Start() {
    ipmd_ = StartIpmd("/i " + BinPath("sampleapp"));
    ASSERT_NE(ipmd_, 0u);
    frame_ = WaitForIpmdFrame(ipmd_);
    ASSERT_TRUE(frame_);
    list_ = WinWindowFromID(WinWindowFromID(frame_, FID_CLIENT), kBreakpointList);
    ASSERT_TRUE(WaitUntil(
        [&] {
          HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
          while (HWND hwnd = WinGetNextWindow(henum)) {
            if (Text(hwnd) == "Sample Application") sample_ = hwnd;
            if (Text(hwnd) == "Sample Controls") controls_ = hwnd;
          }
          WinEndEnumWindows(henum);
          return sample_ && controls_;
        },
        kStartDeadline));
    TID tid = 0;
    ASSERT_TRUE(WinQueryWindowProcess(sample_, &app_, &tid));
    client_ = WinWindowFromID(sample_, FID_CLIENT);
  }

  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : Log())
      if (l == line) return true;
    return false;
  }

  // The lines of ipmd's list, read through memory given to ipmd.
  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    PVOID block = nullptr;
    if (DosAllocSharedMem(&block, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
      return lines;
    if (DosGiveSharedMem(block, ipmd_, PAG_READ | PAG_WRITE) == NO_ERROR) {
      ULONG old = EmuSetSendTimeout(2000);
      LONG count = LONG(LONGFROMMR(WinSendMsg(list_, LM_QUERYITEMCOUNT, nullptr, nullptr)));
      for (LONG i = 0; i < count; ++i) {
        auto* text = static_cast<char*>(block);
        text[0] = 0;
        WinSendMsg(list_, LM_QUERYITEMTEXT, MPFROM2SHORT(i, 4096), MPFROMP(text));
        lines.emplace_back(text);
      }
      EmuSetSendTimeout(old);
    }
    DosFreeMem(block);
    return lines;
  }
  bool Listed(const std::string& part) const {
    for (const std::string& l : ListLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Types the address into the breakpoint dialog and presses OK.
  void GiveBreakpoint(const std::string& address) {
    ASSERT_TRUE(WinPostMsg(frame_, WM_COMMAND, MPFROMSHORT(kCmdBreakpoint),
                           MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    HWND dialog = NULLHANDLE;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND hwnd : WindowsOf(ipmd_))
        if (WinQueryWindow(hwnd, QW_PARENT) == WinQueryDesktopWindow(hab_, NULLHANDLE) &&
            Text(hwnd) == "Breakpoints" && WinIsWindowVisible(hwnd))
          dialog = hwnd;
      return dialog != NULLHANDLE;
    }));
    HWND field = WinWindowFromID(dialog, kAddressField);
    Click(field);
    ASSERT_TRUE(WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == field; }));
    for (char c : address) {
      ASSERT_EQ(EmuInjectKey(0, 0, ULONG(static_cast<unsigned char>(c)), TRUE), NO_ERROR);
      ASSERT_EQ(EmuInjectKey(0, 0, ULONG(static_cast<unsigned char>(c)), FALSE), NO_ERROR);
    }
    ASSERT_EQ(EmuWaitInputIdle(20000), NO_ERROR);
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == address; })) << Text(field);
    Click(WinWindowFromID(dialog, DID_OK));
    ASSERT_TRUE(WaitUntil([&] { return !WinIsWindow(hab_, dialog); }));
  }

  // Whether the window's process answers a send within a short time.
  static bool Answers(HWND hwnd) {
    ULONG old = EmuSetSendTimeout(kAnswerMs);
    WinGetLastError(0);
    WinSendMsg(hwnd, WM_QUERYFRAMEINFO, nullptr, nullptr);
    bool answered = ERRORIDERROR(WinGetLastError(0)) != PMERR_SEND_TIMEOUT;
    EmuSetSendTimeout(old);
    return answered;
  }

  // Waits for a stop logged after those seen so far with `message` at `address`, going on past
  // stops at other messages (a repaint, say) that may come first.
  bool WaitForStop(const std::string& address, const std::string& message) {
    size_t& seen = logLinesSeen_;
    for (int stops = 0; stops < 20; ++stops) {
      std::string stop;
      if (!WaitUntil(
              [&] {
                std::vector<std::string> log = Log();
                for (size_t i = seen; i < log.size(); ++i)
                  if (log[i].starts_with("stop ")) {
                    stop = log[i];
                    seen = i + 1;
                    return true;
                  }
                return false;
              },
              kStopDeadline))
        return false;
      if (stop == "stop " + address + " " + message + " " + Hex(client_)) return true;
      EXPECT_TRUE(stop.starts_with("stop " + address + " ")) << stop;
      Go();
    }
    return false;
  }

  // Lets the application go on: it runs, or it has already stopped again at the next message
  // to the procedure, which a loaded machine can make quicker than a look at the title.
  void Go() {
    ASSERT_TRUE(WaitUntil([&] { return Text(frame_).ends_with("(stopped)"); }));
    size_t stops = Stops();
    ASSERT_TRUE(
        WinPostMsg(frame_, WM_COMMAND, MPFROMSHORT(kCmdGo), MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    ASSERT_TRUE(WaitUntil([&] { return !Text(frame_).ends_with("(stopped)") || Stops() > stops; }));
  }

  // Breakpoints > Clear all, and its line in the log.
  void ClearAll() {
    auto cleared = [&] {
      std::vector<std::string> log = Log();
      return std::count(log.begin(), log.end(), std::string("cleared"));
    };
    auto before = cleared();
    ASSERT_TRUE(
        WinPostMsg(frame_, WM_COMMAND, MPFROMSHORT(kCmdClear), MPFROM2SHORT(CMDSRC_MENU, FALSE)));
    ASSERT_TRUE(WaitUntil([&] { return cleared() > before; }, kStopDeadline));
  }

  size_t Stops() const {
    std::vector<std::string> log = Log();
    return size_t(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.starts_with("stop "); }));
  }

  std::string ProcAddress() const {
    char text[32];
    std::snprintf(
        text, sizeof text, "%jX",
        static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(WinQueryWindowPtr(client_, QWP_PFNWP))));
    return text;
  }

  fs::path log_;
  size_t logLinesSeen_ = 0;
  PID ipmd_ = 0, app_ = 0;
  HWND frame_ = NULLHANDLE, list_ = NULLHANDLE, sample_ = NULLHANDLE, controls_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
};

TEST_F(IpmdGdb, ABreakpointAtTheClientProcedureStopsTheApplicationUntilGo) {
  Start();
  std::string address = ProcAddress();
  GiveBreakpoint(address);
  ASSERT_TRUE(WaitUntil([&] { return Listed(address + ": set"); }, kStopDeadline))
      << testing::PrintToString(ListLines());
  EXPECT_EQ(Log().front(), "breakpoint " + address);

  ASSERT_TRUE(WinPostMsg(client_, WM_USER + 5, nullptr, nullptr));
  ASSERT_TRUE(WaitForStop(address, "WM_USER+0x0005"));
  EXPECT_TRUE(Listed("stopped at " + address + " in "));
  EXPECT_TRUE(Listed("ClientProc: WM_USER+0x0005 (0x1005) to " + Hex(client_)))
      << testing::PrintToString(ListLines());
  EXPECT_TRUE(Text(frame_).ends_with("(stopped)")) << Text(frame_);

  // Stopped, the application answers nothing and takes no posted message; the debugger answers.
  EXPECT_FALSE(Answers(sample_));
  EXPECT_TRUE(Answers(frame_));
  ASSERT_TRUE(WinPostMsg(client_, WM_USER + 6, nullptr, nullptr));
  EXPECT_FALSE(Logged("stop " + address + " WM_USER+0x0006 " + Hex(client_)));

  // Go: the next message to the procedure stops it again. Cleared while it is stopped, the
  // breakpoint stops nothing after Go; set again and cleared while the application runs, neither.
  Go();
  ASSERT_TRUE(WaitForStop(address, "WM_USER+0x0006"));
  ClearAll();
  EXPECT_TRUE(Listed("all breakpoints cleared"));
  Go();
  EXPECT_TRUE(WaitUntil([&] { return Answers(sample_); }, kStopDeadline));
  size_t stops = Stops();
  EXPECT_TRUE(Answers(client_)) << "the procedure stopped the application after Clear all";
  auto set = [&] {
    std::vector<std::string> lines = ListLines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with(address + ": set"); });
  };
  GiveBreakpoint(address);
  ASSERT_TRUE(WaitUntil([&] { return set() == 2; }, kStopDeadline))
      << testing::PrintToString(ListLines());
  ClearAll();
  // Stopped at a message to the procedure before the clear came: that stop is let go.
  if (Stops() > stops) Go();
  EXPECT_TRUE(WaitUntil([&] { return Answers(client_); }, kStopDeadline))
      << "the procedure stopped the application after Clear all";
}

TEST_F(IpmdGdb, AnAddressThatCannotBeSetIsRefusedAloudAndTheApplicationRunsOn) {
  Start();
  struct Case {
    const char* address;
    const char* listed;  // a part of the line that tells why
  } cases[] = {
      {"0x1", "0x1: gdb says "},
      {"1A2B3C4D", "1A2B3C4D: gdb says "},
      {"main+4", "main+4: not an address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    GiveBreakpoint(c.address);
    EXPECT_TRUE(WaitUntil([&] { return Listed(c.listed); }, kStopDeadline))
        << testing::PrintToString(ListLines());
    EXPECT_TRUE(Logged(std::string("breakpoint ") + c.address));
    EXPECT_TRUE(WaitUntil([&] {
      for (const std::string& l : Log())
        if (l.starts_with(std::string("refused ") + c.address + ": ")) return true;
      return false;
    }));
    EXPECT_TRUE(WaitUntil([&] { return Answers(sample_); }, kStopDeadline));
    EXPECT_FALSE(Text(frame_).ends_with("(stopped)"));
  }
}

TEST_F(IpmdGdb, TheApplicationEndsWithTheDebuggerHoweverItEnds) {
  struct Case {
    const char* how;
    int signal;  // 0: its window is closed
  } cases[] = {{"closed", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGKILL", SIGKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    sample_ = controls_ = NULLHANDLE;
    Start();
    std::vector<pid_t> gdb = ChildrenOf(pid_t(ipmd_));
    ASSERT_EQ(gdb.size(), 1u);
    EXPECT_EQ(ChildrenOf(gdb[0]), std::vector<pid_t>{pid_t(app_)}) << "the application is gdb's";
    if (c.signal) {
      ASSERT_EQ(kill(pid_t(ipmd_), c.signal), 0);
    } else {
      ASSERT_TRUE(WinPostMsg(frame_, WM_CLOSE, nullptr, nullptr));
    }
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid_t(app_)) && !Alive(gdb[0]); }, seconds(20)));
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid_t(ipmd_)); }, seconds(20)));
  }
}

TEST_F(IpmdGdb, AnApplicationThatEndsOnItsOwnIsReportedAndTheDebuggerStaysUp) {
  ipmd_ = StartIpmd("/i " + BinPath("pm_test_child") + " exit_with 3");
  ASSERT_NE(ipmd_, 0u);
  frame_ = WaitForIpmdFrame(ipmd_);
  ASSERT_TRUE(frame_);
  list_ = WinWindowFromID(WinWindowFromID(frame_, FID_CLIENT), kBreakpointList);
  EXPECT_TRUE(WaitUntil([&] { return Listed("application ended (exit code 3)"); }, kStartDeadline))
      << testing::PrintToString(ListLines());
  EXPECT_TRUE(Answers(frame_));
  EXPECT_TRUE(Alive(pid_t(ipmd_)));
}

// gdb starts the application through a shell: what the shell would read into an argument must
// reach the application as it was given, and run nothing.
TEST_F(IpmdGdb, TheApplicationsArgumentsReachItAsTheyWereGiven) {
  fs::path report = fs::path(testing::TempDir()) / ("ipmd-args-" + std::to_string(getpid()));
  fs::path planted = fs::path(testing::TempDir()) / ("ipmd-planted-" + std::to_string(getpid()));
  fs::remove(report);
  fs::remove(planted);
  std::string touch = "$(touch${IFS}" + planted.string() + ")";
  ipmd_ = StartIpmd("/i " + BinPath("pm_test_child") + " report_args " + report.string() + " " +
                    touch + " a;b it's `id` * $HOME \"two words\"");
  ASSERT_NE(ipmd_, 0u);
  frame_ = WaitForIpmdFrame(ipmd_);
  ASSERT_TRUE(frame_);
  list_ = WinWindowFromID(WinWindowFromID(frame_, FID_CLIENT), kBreakpointList);
  ASSERT_TRUE(WaitUntil([&] { return Listed("application ended (exit code 0)"); }, kStartDeadline))
      << testing::PrintToString(ListLines());
  EXPECT_FALSE(Listed("no gdb")) << "the application did not run under gdb";
  std::vector<std::string> lines;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"[" + touch + "]", "[a;b]", "[it's]", "[`id`]", "[*]",
                                             "[$HOME]", "[two words]"}));
  EXPECT_FALSE(fs::exists(planted)) << "an argument ran a command";
  fs::remove(report);
  fs::remove(planted);
}

TEST_F(IpmdGdb, WithoutGdbTheApplicationRunsAndBreakpointsAreRecordedOnly) {
  struct Case {
    const char* what;
    std::string gdb;
  } cases[] = {
      {"no such file", (fs::path(testing::TempDir()) / "no-such-gdb").string()},
      {"a gdb that ends at once", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("IPMD_GDB", c.gdb.c_str(), 1);
    fs::remove(log_);
    sample_ = controls_ = NULLHANDLE;
    Start();
    EXPECT_EQ(ChildrenOf(pid_t(ipmd_)), std::vector<pid_t>{pid_t(app_)});
    EXPECT_TRUE(WaitUntil([&] { return Listed("no gdb: breakpoints are recorded, not set"); }));
    std::string address = ProcAddress();
    GiveBreakpoint(address);
    EXPECT_TRUE(WaitUntil([&] { return Logged("breakpoint " + address); }));
    ASSERT_TRUE(WinPostMsg(client_, WM_USER + 5, nullptr, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return Answers(sample_); }));
    EXPECT_EQ(Log(), std::vector<std::string>{"breakpoint " + address});
    ASSERT_TRUE(WinPostMsg(frame_, WM_CLOSE, nullptr, nullptr));
    EXPECT_TRUE(
        WaitUntil([&] { return !Alive(pid_t(app_)) && !Alive(pid_t(ipmd_)); }, seconds(20)));
  }
}

}  // namespace
}  // namespace pm::test
