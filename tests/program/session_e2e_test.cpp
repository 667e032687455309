// The debugger session as its user meets it: Debug start runs ipmd.exe, which runs the
// application under gdb; F12 over the debugger's field that shows a window's handle sets a
// breakpoint on that window's procedure through the debugger's own windows, and the application
// stops there at the next message to that window until the debugger's Go (with Verify the
// debugger's dialog is left filled for the developer); Stop ends the debugger, quietly when it has
// ended already; a cancelled dialog starts nothing; and without a debugger's frame the breakpoint
// is reported and the poll gives up after about five seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "program/test_windows.h"
#include "resource_ids.h"
#include "session_fixture.h"

namespace zoravent::test {
namespace {

constexpr USHORT kSampleHandleField = 101;  // sampleapp's entry field with its client's handle
constexpr USHORT kIpmdGo = 27120;           // ipmd.exe's Run > Go
constexpr USHORT kIpmdClear = 27113;        // ipmd.exe's Breakpoints > Clear all
constexpr USHORT kIpmdList = 300;           // ipmd.exe's list of breakpoints and stops

// A procedure address as the breakpoint carries it: upper-case digits, no prefix.
std::string AddressText(PVOID proc) {
  CHAR text[32];
  std::snprintf(text, sizeof text, "%jX",
                static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(proc)));
  return text;
}

std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SessionTest : public ZoraventSessionTest {
 protected:
  void SetUp() override {
    ZoraventSessionTest::SetUp();
    // The main dialog and the Mode dialog where the other programs' windows leave their title
    // bars free.
    WriteSetting("zoravent", "LOC", "ZOR", "776,460");
    WriteSetting("zoravent", "LOC", "MODE", "10,256");
  }

  HWND Menu() const { return WinWindowFromID(main_, FID_MENU); }
  std::string DebugItem() const { return MenuItemText(Menu(), kCmdDebug); }
  // The breakpoints of the debugger's log, without the stops.
  std::vector<std::string> BreakpointLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : DebuggerLogLines())
      if (line.rfind("breakpoint ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // The application the debugger runs under gdb, a child of gdb, the debugger's only child. gdb
  // may run other programs on the way (the shell it starts the application with), so the child
  // counts once it runs sampleapp.
  static pid_t ApplicationOf(pid_t debugger) {
    std::vector<pid_t> gdb;
    EXPECT_TRUE(WaitFor([&] { return (gdb = ChildrenOf(debugger)).size() == 1; }));
    if (gdb.size() != 1) return -1;
    pid_t application = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
          for (pid_t child : ChildrenOf(gdb[0])) {
            std::error_code error;
            auto exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
            if (!error && exe.filename() == "sampleapp") application = child;
          }
          return application > 0;
        },
        60000));
    return application;
  }
  // Actions > Debug start, or Stop Debug.
  void DebugCommand() { ChooseMenu(main_, {"Alt+a", "d"}); }
  // Checks a box of the Mode dialog, which is shown for it and hidden again, so that it covers
  // none of the debugger's windows.
  void CheckInMode(USHORT id) {
    Activate(main_);
    HWND show = WinWindowFromID(main_, kShowMode);
    ClickOn(show);
    ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(mode_); }));
    Activate(mode_);
    ClickOn(WinWindowFromID(mode_, id));
    ASSERT_TRUE(Checked(WinWindowFromID(mode_, id)));
    Activate(main_);
    ClickOn(show);
    ASSERT_TRUE(WaitFor([&] { return !WinIsWindowVisible(mode_); }));
  }

  // Starts a session through both dialogs, the Application dialog given `application` when it
  // is not empty; the debugger's frame, once the application it started is up.
  HWND StartSession(const std::string& application) {
    DebugCommand();
    HWND debugger = WaitTopLevel("Zoravent Debugger", pid_);
    EXPECT_TRUE(debugger);
    Type({"Enter"});
    EXPECT_TRUE(WaitTopLevel("Zoravent Application for Debug", pid_));
    if (!application.empty()) TypeText(application);
    Type({"Enter"});
    HWND ipmd = WaitTopLevel("IPMD - sampleapp");
    if (ipmd) WaitApplication(ApplicationOf(OwnerPid(ipmd)));
    return ipmd;
  }
  // sampleapp makes its main frame the active window once it has made all its windows, just
  // before it reads its first message: once it has taken a move of the pointer over its client,
  // it takes the activation from nobody who clicks elsewhere.
  HWND WaitApplication(pid_t pid) {
    // gdb reads the program's and the platform's debugging information first: on a loaded
    // machine that takes a while.
    HWND sample = WaitTopLevel("Sample Application", pid, 60000);
    EXPECT_TRUE(sample);
    if (sample) MoveTo(WinWindowFromID(sample, FID_CLIENT));
    return sample;
  }

  // The debugger's entry field that shows the handle of `target`, scrolled into view.
  HWND HandleField(HWND ipmd, HWND target) {
    auto showing = [&](const std::string& text) {
      for (HWND w : TreeOf(ipmd)) {
        CHAR name[CLASSNAME_SIZE] = {};
        WinQueryClassName(w, sizeof name, name);
        if (std::string(name) == "#6" && WinIsWindowVisible(w) &&
            (text.empty() ? Text(w).rfind("0x", 0) == 0 : Text(w) == text))
          return w;
      }
      return HWND(0);
    };
    HWND first = 0;
    EXPECT_TRUE(WaitFor([&] { return (first = showing("")) != 0; }));
    if (!first) return 0;
    Activate(ipmd);
    ClickOn(first);
    // Down to the end and back up again, until the view, which looks at the application's
    // windows every 300 ms, shows the target.
    HWND field = 0;
    WaitFor(
        [&] {
          for (ULONG key : {VK_PAGEDOWN, VK_PAGEUP}) {
            for (int page = 0; page < 50; ++page) {
              if ((field = showing(Hex8(target))) != 0) return true;
              Keys({key});
              WaitPainted(ipmd);
            }
          }
          return false;
        },
        30000);
    return field;
  }
};

TEST_F(SessionTest, F12OverTheDebuggersHandleFieldSetsABreakpointOnThatWindowsProcedure) {
  StartZoravent();
  EXPECT_EQ(DebugItem(), "~Debug start");
  CheckInMode(kModeBreakSet);

  // The Debugger dialog offers ipmd.exe, found along PATH; the Application dialog is typed in.
  DebugCommand();
  HWND debugDialog = WaitTopLevel("Zoravent Debugger", pid_);
  ASSERT_TRUE(debugDialog);
  EXPECT_EQ(Text(WinWindowFromID(debugDialog, kDebugFileName)), "ipmd.exe");
  EXPECT_EQ(Text(WinWindowFromID(debugDialog, kDebugArguments)), "/i");
  Type({"Enter"});
  ASSERT_TRUE(WaitTopLevel("Zoravent Application for Debug", pid_));
  TypeText("sampleapp");
  Type({"Enter"});

  // ipmd.exe runs, started by zoravent with the block it built, and it runs sampleapp.
  HWND ipmd = WaitTopLevel("IPMD - sampleapp");
  ASSERT_TRUE(ipmd);
  pid_t ipmdPid = OwnerPid(ipmd);
  EXPECT_EQ(ChildrenOf(pid_), std::vector<pid_t>{ipmdPid});
  EXPECT_EQ(CommandLineOf(ipmdPid), std::string("ipmd.exe\0/i\0sampleapp\0", 22));
  pid_t appPid = ApplicationOf(ipmdPid);
  ASSERT_GT(appPid, 0);
  HWND sample = WaitApplication(appPid);
  ASSERT_TRUE(sample);
  EXPECT_EQ(DebugItem(), "Stop ~Debug");
  EXPECT_TRUE(Checked(WinWindowFromID(mode_, kModeLevelChild)));
  EXPECT_TRUE(Checked(WinWindowFromID(mode_, kModeSourceHandle)));

  // F12 over the field that shows the client's handle: the breakpoint is on its procedure.
  HWND client = WinWindowFromID(sample, FID_CLIENT);
  HWND field = HandleField(ipmd, client);
  ASSERT_TRUE(field) << "no field of the debugger shows " << Hex8(client);
  MoveTo(field);
  Keys({VK_F12});
  std::string address = AddressText(WinQueryWindowPtr(client, QWP_PFNWP));
  ASSERT_TRUE(WaitFor([&] { return !DebuggerLogLines().empty(); }));
  EXPECT_EQ(DebuggerLogLines().front(), "breakpoint " + address);
  EXPECT_EQ(ClipboardText(), address);
  EXPECT_TRUE(WaitShown(client));
  EXPECT_TRUE(WaitFor([&] { return !TopLevel("Breakpoints", ipmdPid); }))
      << "the debugger's dialog was confirmed";

  // The breakpoint is real: once gdb has it, a message to the client stops the application in
  // its client procedure, until the debugger's Go. A stop at another message (a repaint) may
  // come first.
  HWND ipmdList = WinWindowFromID(WinWindowFromID(ipmd, FID_CLIENT), kIpmdList);
  auto listed = [&](const std::string& part) {
    for (const std::string& line : ListItems(ipmdList))
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor([&] { return listed(address + ": set"); }, 30000))
      << testing::PrintToString(ListItems(ipmdList));
  ASSERT_TRUE(WinPostMsg(client, WM_USER + 5, nullptr, nullptr));
  std::string wanted = "stop " + address + " WM_USER+0x0005 " + Hex8(client);
  size_t seen = 0;
  bool stopped = false;
  for (int stops = 0; stops < 20 && !stopped; ++stops) {
    std::string stop;
    ASSERT_TRUE(WaitFor(
        [&] {
          std::vector<std::string> log = DebuggerLogLines();
          for (size_t i = seen; i < log.size(); ++i)
            if (log[i].rfind("stop ", 0) == 0) {
              stop = log[i];
              seen = i + 1;
              return true;
            }
          return false;
        },
        30000));
    EXPECT_EQ(stop.rfind("stop " + address + " ", 0), 0u) << stop;
    stopped = stop == wanted;
    ASSERT_TRUE(WaitFor([&] { return Text(ipmd).find("(stopped)") != std::string::npos; }));
    if (stopped) {
      EXPECT_TRUE(listed("ClientProc: WM_USER+0x0005 (0x1005) to " + Hex8(client)))
          << testing::PrintToString(ListItems(ipmdList));
    }
    // It runs, or has already stopped again at the next message to the procedure.
    auto stopsSoFar = [&] {
      std::vector<std::string> log = DebuggerLogLines();
      return std::count_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.rfind("stop ", 0) == 0; });
    };
    auto before = stopsSoFar();
    ASSERT_TRUE(WinPostMsg(ipmd, WM_COMMAND, MPFROMSHORT(kIpmdGo), MPFROM2SHORT(CMDSRC_MENU, 0)));
    ASSERT_TRUE(WaitFor([&] {
      return Text(ipmd).find("(stopped)") == std::string::npos || stopsSoFar() > before;
    }));
  }
  EXPECT_TRUE(stopped) << "no stop at " << wanted;
  // The breakpoint goes, so that nothing of what follows stops the application; a stop that came
  // before it went is let go.
  ASSERT_TRUE(WinPostMsg(ipmd, WM_COMMAND, MPFROMSHORT(kIpmdClear), MPFROM2SHORT(CMDSRC_MENU, 0)));
  ASSERT_TRUE(WaitFor([&] { return listed("all breakpoints cleared"); }, 30000));
  if (Text(ipmd).find("(stopped)") != std::string::npos) {
    ASSERT_TRUE(WinPostMsg(ipmd, WM_COMMAND, MPFROMSHORT(kIpmdGo), MPFROM2SHORT(CMDSRC_MENU, 0)));
  }
  ASSERT_TRUE(WaitFor([&] { return Text(ipmd).find("(stopped)") == std::string::npos; }));

  // With Verify the debugger's dialog is filled and waits for the developer. The target is the
  // one shown already, so the address comes as taking it wrote it, in lower case.
  CheckInMode(kModeBreakVerify);
  field = HandleField(ipmd, client);
  ASSERT_TRUE(field);
  MoveTo(field);
  Keys({VK_F12});
  HWND dialog = WaitTopLevel("Breakpoints", ipmdPid);
  ASSERT_TRUE(dialog);
  HWND entry = WinWindowFromID(dialog, kDebuggerAddressField);
  std::string lower = address;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  ASSERT_TRUE(WaitFor([&] { return Text(entry) == lower; })) << Text(entry);
  // Once zoravent has ended its pass, the debugger takes what zoravent posted before it takes
  // input: two moves later a confirmed dialog would be gone.
  WinSendMsg(main_, WM_QUERYDLGCODE, nullptr, nullptr);
  MoveTo(dialog);
  Move(Centre(dialog).x + 1, Centre(dialog).y);
  EXPECT_TRUE(WinIsWindow(hab_, dialog));
  EXPECT_EQ(BreakpointLines().size(), 1u);
  ClickOn(WinWindowFromID(dialog, DID_OK));
  EXPECT_TRUE(WaitFor([&] { return BreakpointLines().size() == 2; }));
  EXPECT_EQ(BreakpointLines().back(), "breakpoint " + lower);
  // The confirmed dialog goes, and its owner takes the activation and passes the focus on.
  EXPECT_TRUE(WaitFor([&] {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    return !WinIsWindow(hab_, dialog) && focus != ipmd && WinIsChild(focus, ipmd);
  }));

  // Stop ends the debugger.
  DebugCommand();
  EXPECT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, ipmd); }));
  EXPECT_EQ(DebugItem(), "Start ~Debug");
  EXPECT_TRUE(WaitFor([&] { return ChildrenOf(pid_).empty(); }));

  // Stop after the debugger has ended by itself says nothing.
  HWND second = StartSession("");
  ASSERT_TRUE(second);
  EXPECT_EQ(DebugItem(), "Stop ~Debug");
  Activate(second);
  Type({"Alt+F4"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, second) && ChildrenOf(pid_).empty(); }));
  DebugCommand();
  EXPECT_TRUE(WaitFor([&] { return DebugItem() == "Start ~Debug"; }));
  EXPECT_FALSE(ZoraventShows("Utility .dll Error"));

  // Exit ends a debugger that still runs.
  HWND third = StartSession("");
  ASSERT_TRUE(third);
  EXPECT_EQ(ExitZoravent(), 0);
  EXPECT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, third); }));
}

TEST_F(SessionTest, ACancelledDialogStartsNothing) {
  struct Setting {
    PCSZ app, key, value;
  };
  struct Case {
    const char* what;
    std::vector<Setting> settings;
    const char* firstDialog;
    bool confirmFirst;  // then the Application dialog is cancelled
  } cases[] = {
      {"the Debugger dialog cancelled", {}, "Zoravent Debugger", false},
      {"the Application dialog cancelled", {}, "Zoravent Debugger", true},
      {"Default Debugger without a confirmed debugger",
       {{"MODE", "DEBUG", "Y"}},
       "Zoravent Debugger",
       false},
      {"Default Debugger with one never confirmed",
       {{"MODE", "DEBUG", "Y"}, {"DEBUG", "FLG", "N"}},
       "Zoravent Debugger",
       false},
      {"Default Debugger with one confirmed",
       {{"MODE", "DEBUG", "Y"}, {"DEBUG", "FLG", "Y"}},
       "Zoravent Application for Debug",
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = "cancel-" + std::to_string(n++);
    WriteSetting(folder, "LOC", "ZOR", "776,460");
    for (const Setting& s : c.settings) WriteSetting(folder, s.app, s.key, s.value);
    StartZoravent(folder);
    DebugCommand();
    ASSERT_TRUE(WaitTopLevel(c.firstDialog, pid_));
    if (c.confirmFirst) {
      Type({"Enter"});
      ASSERT_TRUE(WaitTopLevel("Zoravent Application for Debug", pid_));
    }
    Type({"Esc"});
    EXPECT_TRUE(WaitFor([&] { return DebugItem() == "Start ~Debug"; })) << DebugItem();
    EXPECT_TRUE(ChildrenOf(pid_).empty());
    EXPECT_EQ(ExitZoravent(), 0);
  }
}

TEST_F(SessionTest, WithoutTheDebuggersFrameTheBreakpointIsReportedAndThePollGivesUp) {
  // The stored names are used as they are; the "debugger" is the test program, which has no
  // IPMD frame and writes its report in zoravent's folder.
  for (auto [app, key, value] : {std::tuple{"MODE", "APP", "Y"},
                                 {"MODE", "DEBUG", "Y"},
                                 {"MODE", "BREAK", "Y"},
                                 {"DEBUG", "DEBUG", "zoravent_test_windows"},
                                 {"DEBUG", "ARG", "test_windows.txt"},
                                 {"DEBUG", "FLG", "Y"},
                                 {"APP", "APP", "sampleapp"},
                                 {"APP", "FLG", "Y"}})
    WriteSetting("zoravent", app, key, value);
  StartSampleApp();
  StartZoravent();
  DebugCommand();
  ASSERT_TRUE(WaitFor([&] { return DebugItem() == "Stop ~Debug"; }));
  std::vector<pid_t> started = ChildrenOf(pid_);
  ASSERT_EQ(started.size(), 1u);
  WaitTestWindows(started[0], Folder("zoravent") + "/test_windows.txt");

  Activate(controls_);
  MoveTo(WinWindowFromID(controls_, kSampleHandleField));
  Keys({VK_F12});
  std::string message;
  HWND box = WaitReportBox(&message);
  ASSERT_TRUE(box);
  EXPECT_NE(message.find("ZoraventProcBreakpoint()-2"), std::string::npos) << message;
  AnswerBox(box, MBID_NO);

  // Every pass of the poll looks for a frame "Breakpoints" and so reads the text of the test
  // program's frame "Watch" (12 characters of room). The poll ends by itself.
  auto passes = [&] {
    std::vector<ULONG> times;
    for (const std::string& line : TestReportLines()) {
      unsigned long room = 0, ms = 0;
      if (std::sscanf(line.c_str(), "query %lu %lu", &room, &ms) == 2 && room == 12)
        times.push_back(ULONG(ms));
    }
    return times;
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        std::vector<ULONG> times = passes();
        return !times.empty() && WinGetCurrentTime(hab_) - times.back() > 1000;
      },
      30000));
  std::vector<ULONG> times = passes();
  EXPECT_EQ(times.size(), 500u) << "a pass every 10 ms up to 5000 ms";
  EXPECT_GE(times.back() - times.front(), 4900u);
  EXPECT_FALSE(ZoraventShows("Utility .dll Error")) << "the poll gives up without a word";
  EXPECT_EQ(ExitZoravent(), 0);
}

}  // namespace
}  // namespace zoravent::test
