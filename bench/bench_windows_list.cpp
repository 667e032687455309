// Filling the Windows List (its lines added to a tab-stop list box by WindowsListAddLine for every
// window EnumWindows visits) over desktops of 1,000 and of 5,000 windows, half of them owned by
// another process, against an EnumWindows walk of the same desktop whose callback reads nothing;
// and the fill's cost per listed window as the desktop grows (the 1,000-window fill runs five
// times per iteration, so that both list 5,000 windows). Ratios measured in one run.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app_record.h"
#include "ratio_reporter.h"
#include "windows_dialog.h"

extern char** environ;

namespace {

constexpr char kFarmName[] = "\\SHAREMEM\\BENCHWINDOWSLIST";
constexpr ULONG kGrow = WM_USER + 1;  // mp1: how many windows the process shall own
constexpr int kProcesses = 2;
constexpr int kSmall = 1000;
constexpr int kLarge = 5000;

struct Farm {
  HWND control[kProcesses];
  std::atomic<ULONG> owned[kProcesses];
};

Farm* gFarm = nullptr;
pid_t gChild = 0;
int gSelf = 0;

// Frames of ten: a frame and nine static texts in it, each with a title of its own.
void GrowTo(int process, ULONG target) {
  ULONG n = gFarm->owned[process].load();
  while (n < target) {
    std::string title = "Window " + std::to_string(process) + "." + std::to_string(n);
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title.c_str(), 0, 0, 0, 300, 200,
                                 NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ++n;
    for (int k = 0; k < 9 && n < target; ++k, ++n) {
      std::string text = title + " item " + std::to_string(k);
      WinCreateWindow(frame, WC_STATIC, text.c_str(), WS_VISIBLE | SS_TEXT, 10, 10 + 15 * k, 200,
                      12, NULLHANDLE, HWND_TOP, ULONG(100 + k), nullptr, nullptr);
    }
  }
  gFarm->owned[process].store(n);
}

MRESULT EXPENTRY ControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kGrow) {
    GrowTo(gSelf, LONGFROMMP(mp1));
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int FarmMain() {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, kFarmName, PAG_READ | PAG_WRITE) != NO_ERROR) return 1;
  gFarm = static_cast<Farm*>(block);
  gSelf = 1;
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "FarmControl", ControlProc, 0, 0);
  gFarm->control[1] = WinCreateWindow(HWND_OBJECT, "FarmControl", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                      HWND_TOP, 0, nullptr, nullptr);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
  return 0;
}

bool Wait(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    DosSleep(1);
  }
  return true;
}

// The desktop has `total` windows of the farm, half in each process.
bool Desktop(int total) {
  ULONG each = ULONG(total / kProcesses);
  GrowTo(0, each);
  WinPostMsg(gFarm->control[1], kGrow, MPFROMLONG(each), 0);
  return Wait([&] { return gFarm->owned[1].load() >= each; });
}

zoravent::AppRecord gRecord{};

ULONG EXPENTRY ReadNothing(HWND, ULONG_PTR user) {
  ++*reinterpret_cast<ULONG*>(user);
  return 0;
}

ULONG Walk() {
  ULONG count = 0;
  EnumWindows(HWND_DESKTOP, ReadNothing, ULONG_PTR(&count));
  return count;
}

// Empties the list and fills it again, as Refresh does; the lines listed.
LONG Fill() {
  WinSendMsg(gRecord.hwndWindowsList, LM_DELETEALL, nullptr, nullptr);
  gRecord.windowsListRow = -1;
  EnumWindows(HWND_DESKTOP, zoravent::WindowsListAddLine, ULONG_PTR(&gRecord));
  return WinQueryLboxCount(gRecord.hwndWindowsList);
}

void Check(benchmark::State& state, int total) {
  if (!Desktop(total)) {
    state.SkipWithError("the farm did not grow");
    return;
  }
  if (Fill() != LONG(Walk())) state.SkipWithError("the list does not hold every window");
}

void BM_FillWindowsList1000x5(benchmark::State& state) {
  Check(state, kSmall);
  for (auto _ : state)
    for (int i = 0; i < kLarge / kSmall; ++i) benchmark::DoNotOptimize(Fill());
}
BENCHMARK(BM_FillWindowsList1000x5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Walk1000x5(benchmark::State& state) {
  Check(state, kSmall);
  for (auto _ : state)
    for (int i = 0; i < kLarge / kSmall; ++i) benchmark::DoNotOptimize(Walk());
}
BENCHMARK(BM_Walk1000x5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FillWindowsList5000(benchmark::State& state) {
  Check(state, kLarge);
  for (auto _ : state) benchmark::DoNotOptimize(Fill());
}
BENCHMARK(BM_FillWindowsList5000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Walk5000(benchmark::State& state) {
  Check(state, kLarge);
  for (auto _ : state) benchmark::DoNotOptimize(Walk());
}
BENCHMARK(BM_Walk5000)->Repetitions(5)->ReportAggregatesOnly(true);

bool SetUp(const char* self) {
  std::string name = "bench-windows-list-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 256;
  if (EmuCreateDesktop(&options) != NO_ERROR) return false;
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, kFarmName, sizeof(Farm), PAG_READ | PAG_WRITE | PAG_COMMIT) !=
      NO_ERROR)
    return false;
  std::memset(block, 0, sizeof(Farm));
  gFarm = static_cast<Farm*>(block);
  std::string program = self, mode = "farm";
  char* argv[] = {program.data(), mode.data(), nullptr};
  if (posix_spawn(&gChild, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  if (!Wait([] { return gFarm->control[1] != 0; })) return false;
  // The list lives below the object window, so that it is no window of the desktop it lists.
  if (!TSLBRegisterClass(hab)) return false;
  gRecord.hwndWindowsList = WinCreateWindow(HWND_OBJECT, TSLB_CLASS, nullptr, LS_NOADJUSTPOS, 0, 0,
                                            600, 400, NULLHANDLE, HWND_TOP, 334, nullptr, nullptr);
  return gRecord.hwndWindowsList &&
         DosAllocSharedMem(&gRecord.sharedBlock, nullptr, zoravent::kSharedBlockSize,
                           PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE) ==
             NO_ERROR;
}

void TearDown() {
  EmuEndDesktop(500);
  if (gChild) waitpid(gChild, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "farm") == 0) return FarmMain();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || !SetUp(self)) {
    std::fprintf(stderr, "bench_windows_list: no desktop\n");
    return 1;
  }
  pm::bench::RatioReporter reporter(
      {{"BM_FillWindowsList5000", "BM_Walk5000",
        "filling the Windows List for 5,000 windows of two processes, against a walk that reads "
        "nothing"},
       {"BM_FillWindowsList1000x5", "BM_Walk1000x5",
        "the same for 1,000 windows (five fills and walks per iteration)"},
       {"BM_FillWindowsList5000", "BM_FillWindowsList1000x5",
        "the fill's cost per listed window on a desktop of 5,000 windows against one of 1,000"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TearDown();
  return 0;
}
