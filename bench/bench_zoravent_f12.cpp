// The debugging program's answer to F12: the time from the injected key to its Information
// dialog filled for the window under the pointer, against the delivery of the same injected key
// to a plain window of another process, measured in one run with 100 and with 1,000 windows of
// that process on the desktop. The ratio should not grow much with the windows.
//
// The bench starts itself a second time as the target process ("--target N"): a frame with N
// windows and a client that has the keyboard.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr ULONG kRetakeFocus = WM_USER + 1;
constexpr USHORT kFirstTarget = 1, kSecondTarget = 2;
constexpr USHORT kHandleField = 345;  // the Information dialog's handle
constexpr LONG kTargetX = 560, kTargetY = 60, kTargetCx = 440, kTargetCy = 440;

// ---- The target process ----

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CHAR:
      return MRFROMLONG(TRUE);
    case kRetakeFocus:
      WinSetActiveWindow(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT));
      WinSetFocus(HWND_DESKTOP, hwnd);
      return nullptr;
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, SYSCLR_WINDOW);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A frame whose client takes the keys, with `count` windows in all: the two targets side by
// side at the bottom and small statics above them, all children of the frame itself, so that
// every window the debugging program reads is of a class whose text needs no round trip.
int RunTarget(int count) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "BenchClient", ClientProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_BORDER;
  HWND client = 0;
  std::string title = "Bench Target " + std::to_string(count);
  // The title comes last, once every window is made: the bench waits for it.
  HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "BenchClient", "", 0, NULLHANDLE, 0, &client);
  if (!hmq || !frame) return 1;
  WinSetWindowPos(frame, HWND_TOP, kTargetX, kTargetY, kTargetCx, kTargetCy,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  WinSetWindowPos(client, HWND_TOP, 4, 4, 60, 30, SWP_MOVE | SWP_SIZE);
  for (USHORT id : {kFirstTarget, kSecondTarget}) {
    WinCreateWindow(frame, WC_STATIC, "target", WS_VISIBLE | SS_TEXT, 80 + (id - 1) * 90, 4, 80, 30,
                    frame, HWND_TOP, id, nullptr, nullptr);
  }
  // Frame, title bar, client and the two targets are five of them.
  for (int i = 0; i < count - 5; ++i) {
    WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 4 + (i % 42) * 10,
                    40 + (i / 42) * 10, 8, 8, frame, HWND_BOTTOM, USHORT(100 + i), nullptr,
                    nullptr);
  }
  WinSetWindowText(frame, title.c_str());
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}

// ---- The bench ----

std::string gSelf, gBin, gFolder;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder) {
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

std::string Text(HWND hwnd) {
  CHAR text[256] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

HWND TopLevel(const std::string& title) {
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  HWND found = 0;
  for (HWND w; !found && (w = WinGetNextWindow(e));)
    if (Text(w) == title && WinIsWindowVisible(w)) found = w;
  WinEndEnumWindows(e);
  return found;
}

POINTL Centre(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  POINTL p{swp.x + swp.cx / 2, swp.y + swp.cy / 2};
  WinMapWindowPoints(WinQueryWindow(hwnd, QW_PARENT), HWND_DESKTOP, &p, 1);
  return p;
}

void Key(ULONG vkey) {
  EmuInjectKey(vkey, 0, 0, TRUE);
  EmuInjectKey(vkey, 0, 0, FALSE);
  EmuWaitInputIdle(5000);
}

struct Setup {
  int windows = 0;
  pid_t target = -1, zoravent = -1;
  HWND frame = 0, client = 0, targets[2] = {};
  HWND main = 0, info = 0;
};
Setup gSetup;

void End(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGKILL);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

// Exit in its Actions menu, so that the next one does not find this one still running.
void EndZoravent() {
  if (gSetup.zoravent <= 0) return;
  WinPostMsg(gSetup.main, WM_COMMAND, MPFROMSHORT(214), nullptr);
  int status = 0;
  if (!WaitFor([&] { return waitpid(gSetup.zoravent, &status, WNOHANG) == gSetup.zoravent; }))
    End(&gSetup.zoravent);
  gSetup.zoravent = -1;
}

bool StartTarget(int windows) {
  EndZoravent();
  End(&gSetup.target);
  gSetup = Setup{};
  gSetup.windows = windows;
  gSetup.target = Spawn({gSelf, "--target", std::to_string(windows)}, gFolder);
  std::string title = "Bench Target " + std::to_string(windows);
  if (!WaitFor([&] { return (gSetup.frame = TopLevel(title)) != 0; })) return false;
  if (!WaitFor([&] { return (gSetup.client = WinWindowFromID(gSetup.frame, FID_CLIENT)) != 0; }))
    return false;
  // The target takes the focus for its client from its message loop.
  WinPostMsg(gSetup.client, kRetakeFocus, nullptr, nullptr);
  if (!WaitFor([&] { return WinQueryFocus(HWND_DESKTOP) == gSetup.client; })) return false;
  gSetup.targets[0] = WinWindowFromID(gSetup.frame, kFirstTarget);
  gSetup.targets[1] = WinWindowFromID(gSetup.frame, kSecondTarget);
  return gSetup.targets[0] && gSetup.targets[1];
}

bool StartZoravent() {
  std::string folder = gFolder + "/zoravent-" + std::to_string(gSetup.windows);
  std::filesystem::create_directories(folder);
  gSetup.zoravent = Spawn({gBin + "/zoravent"}, folder);
  if (!WaitFor([&] { return TopLevel("About Zoravent") != 0; })) return false;
  Key(VK_ENTER);
  if (!WaitFor([&] { return (gSetup.main = TopLevel("Quenmarks' Zoravent")) != 0; })) return false;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND w; (w = WinGetNextWindow(e));)
    if (Text(w) == "Zoravent Information") gSetup.info = w;
  WinEndEnumWindows(e);
  if (!WaitFor([&] { return WinWindowFromID(gSetup.main, FID_MENU) != 0; })) return false;
  // The keys go to the target again, so that the hook learns about its windows there.
  WinPostMsg(gSetup.client, kRetakeFocus, nullptr, nullptr);
  return gSetup.info && WaitFor([&] { return WinQueryFocus(HWND_DESKTOP) == gSetup.client; });
}

void KeyToPlainWindow(benchmark::State& state, int windows) {
  if (gSetup.windows != windows && !StartTarget(windows)) {
    state.SkipWithError("the target did not start");
    return;
  }
  EmuInjectMouse(Centre(gSetup.targets[0]).x, Centre(gSetup.targets[0]).y, 0);
  EmuWaitInputIdle(5000);
  for (auto _ : state) Key(VK_F12);
}

void F12ToFilledInfo(benchmark::State& state, int windows) {
  if ((gSetup.windows != windows && !StartTarget(windows)) ||
      (gSetup.zoravent <= 0 && !StartZoravent())) {
    state.SkipWithError("the programs did not start");
    return;
  }
  HWND handleField = WinWindowFromID(gSetup.info, kHandleField);
  int next = 0;
  for (auto _ : state) {
    // Each time the other target, since pointing at the window shown changes nothing.
    state.PauseTiming();
    HWND target = gSetup.targets[next];
    next = 1 - next;
    EmuInjectMouse(Centre(target).x, Centre(target).y, 0);
    EmuWaitInputIdle(5000);
    CHAR expected[16];
    std::snprintf(expected, sizeof expected, "0x%08lX", static_cast<unsigned long>(target));
    state.ResumeTiming();
    Key(VK_F12);
    if (!WaitFor([&] { return Text(handleField) == expected; })) {
      state.SkipWithError("the Information dialog did not show the target");
      return;
    }
    // The dialog is filled on zoravent's thread, which answers a message sent to it only once
    // it has finished.
    WinSendMsg(gSetup.main, WM_QUERYDLGCODE, nullptr, nullptr);
  }
}

// Prints how much the ratio grew from 100 to 1,000 windows, besides each ratio.
class GrowthReporter : public pm::bench::RatioReporter {
 public:
  using RatioReporter::RatioReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    RatioReporter::ReportRuns(runs);
  }
  void Finalize() override {
    RatioReporter::Finalize();
    auto ratio = [&](const char* n) {
      std::string key = std::string("BM_F12ToFilledInfo_") + n;
      std::string ref = std::string("BM_KeyToPlainWindow_") + n;
      return times_.count(key) && times_.count(ref) && times_[ref] > 0 ? times_[key] / times_[ref]
                                                                       : 0.0;
    };
    double small = ratio("100"), large = ratio("1000");
    if (small > 0 && large > 0) {
      std::printf("\nthe F12 ratio with 1,000 windows against 100: %.3f (at most 2 wanted)\n",
                  large / small);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--target") == 0) return RunTarget(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  gSelf = std::string(self, n > 0 ? size_t(n) : 0);
  gBin = gSelf.substr(0, gSelf.rfind('/'));
  char pattern[] = "/tmp/bench-zoravent-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  gFolder = pattern;
  std::string name = "bench-zoravent-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 128;
  if (EmuCreateDesktop(&options) != NO_ERROR) {
    std::fprintf(stderr, "bench_zoravent_f12: no desktop\n");
    return 1;
  }
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  for (int windows : {100, 1000}) {
    std::string suffix = "_" + std::to_string(windows);
    benchmark::RegisterBenchmark(("BM_KeyToPlainWindow" + suffix).c_str(), KeyToPlainWindow,
                                 windows)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_F12ToFilledInfo" + suffix).c_str(), F12ToFilledInfo, windows)
        ->UseRealTime();
  }
  GrowthReporter reporter({
      {"BM_F12ToFilledInfo_100", "BM_KeyToPlainWindow_100",
       "F12 to a filled Information dialog against the key delivered, 100 windows"},
      {"BM_F12ToFilledInfo_1000", "BM_KeyToPlainWindow_1000",
       "F12 to a filled Information dialog against the key delivered, 1,000 windows"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  EndZoravent();
  End(&gSetup.target);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  EmuEndDesktop(500);
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
  return 0;
}
