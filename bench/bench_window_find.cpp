// WinWindowFind for a title prefix that no window has, over a desktop of 5,000 windows that
// three processes own (this one and two it starts), against a hand-written walk of the same
// tree that reads every window's text with WinQueryWindowText; and the search's cost per window
// as the desktop grows from 500 to 5,000 windows (the 500-window search runs ten times per
// iteration, so that both visit 5,000 windows). Ratios measured in one run.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr char kFarmName[] = "\\SHAREMEM\\BENCHWINDOWFIND";
constexpr ULONG kGrow = WM_USER + 1;  // mp1: how many windows the process shall own
constexpr int kProcesses = 3;
constexpr int kSmall = 500;
constexpr int kLarge = 5000;
constexpr char kMissing[] = "No such title";

// What the farm processes share with the bench: their control windows and how many windows
// each owns by now.
struct Farm {
  HWND control[kProcesses];
  std::atomic<ULONG> owned[kProcesses];
};

Farm* gFarm = nullptr;
std::vector<pid_t> gChildren;

// Frames of ten: a frame and nine static texts in it, all with titles that begin "Window".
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

int gSelf = 0;

MRESULT EXPENTRY ControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kGrow) {
    GrowTo(gSelf, LONGFROMMP(mp1));
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND MakeControl(HAB hab) {
  WinRegisterClass(hab, "FarmControl", ControlProc, 0, 0);
  return WinCreateWindow(HWND_OBJECT, "FarmControl", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                         nullptr, nullptr);
}

// A farm process: owns windows on request until the desktop ends.
int FarmMain(int process) {
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, kFarmName, PAG_READ | PAG_WRITE) != NO_ERROR) return 1;
  gFarm = static_cast<Farm*>(block);
  gSelf = process;
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  gFarm->control[process] = MakeControl(hab);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
  return 0;
}

HAB gHab = 0;

bool Wait(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    DosSleep(1);
  }
  return true;
}

// The desktop has `total` windows of the farm, a third in each process.
bool Desktop(int total) {
  ULONG each = ULONG(total / kProcesses);
  GrowTo(0, each + ULONG(total % kProcesses));
  for (int p = 1; p < kProcesses; ++p) WinPostMsg(gFarm->control[p], kGrow, MPFROMLONG(each), 0);
  return Wait([&] {
    for (int p = 1; p < kProcesses; ++p)
      if (gFarm->owned[p].load() < each) return false;
    return true;
  });
}

USHORT Find() {
  FindCriteria criteria{};
  std::strcpy(criteria.text, kMissing);
  criteria.flags = WWF_TEXT;
  criteria.maxCount = 1;
  FindResult result;
  return WinWindowFind(&result, HWND_DESKTOP, &criteria);
}

// The same walk by hand: depth first from the desktop, every window's text read and compared.
int HandWalk() {
  const size_t prefix = std::strlen(kMissing);
  std::vector<HWND> stack{HWND_DESKTOP};
  int found = 0;
  char text[256];
  while (!stack.empty()) {
    HWND w = stack.back();
    stack.pop_back();
    WinQueryWindowText(w, sizeof text, text);
    if (strncasecmp(text, kMissing, prefix) == 0) ++found;
    HENUM henum = WinBeginEnumWindows(w);
    for (HWND c = WinGetNextWindow(henum); c; c = WinGetNextWindow(henum)) stack.push_back(c);
    WinEndEnumWindows(henum);
  }
  return found;
}

void BM_FindNoMatch500x10(benchmark::State& state) {
  if (!Desktop(kSmall)) state.SkipWithError("the farm did not grow");
  for (auto _ : state)
    for (int i = 0; i < kLarge / kSmall; ++i) benchmark::DoNotOptimize(Find());
}
BENCHMARK(BM_FindNoMatch500x10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FindNoMatch5000(benchmark::State& state) {
  if (!Desktop(kLarge)) state.SkipWithError("the farm did not grow");
  for (auto _ : state) benchmark::DoNotOptimize(Find());
}
BENCHMARK(BM_FindNoMatch5000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HandWalk5000(benchmark::State& state) {
  if (!Desktop(kLarge)) state.SkipWithError("the farm did not grow");
  for (auto _ : state) benchmark::DoNotOptimize(HandWalk());
}
BENCHMARK(BM_HandWalk5000)->Repetitions(5)->ReportAggregatesOnly(true);

bool SetUp(const char* self) {
  std::string name = "bench-find-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 256;
  if (EmuCreateDesktop(&options) != NO_ERROR) return false;
  gHab = WinInitialize(0);
  WinCreateMsgQueue(gHab, 0);
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, kFarmName, sizeof(Farm), PAG_READ | PAG_WRITE | PAG_COMMIT) !=
      NO_ERROR)
    return false;
  std::memset(block, 0, sizeof(Farm));
  gFarm = static_cast<Farm*>(block);
  for (int p = 1; p < kProcesses; ++p) {
    std::string program = self, mode = "farm", index = std::to_string(p);
    char* argv[] = {program.data(), mode.data(), index.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    gChildren.push_back(pid);
  }
  return Wait([] {
    for (int p = 1; p < kProcesses; ++p)
      if (!gFarm->control[p]) return false;
    return true;
  });
}

void TearDown() {
  EmuEndDesktop(500);
  for (pid_t pid : gChildren) waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "farm") == 0) return FarmMain(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || !SetUp(self)) {
    std::fprintf(stderr, "bench_window_find: no desktop\n");
    return 1;
  }
  pm::bench::RatioReporter reporter(
      {{"BM_FindNoMatch5000", "BM_HandWalk5000",
        "WinWindowFind for a missing title prefix over 5,000 windows of three processes, "
        "against a hand-written walk reading every text"},
       {"BM_FindNoMatch5000", "BM_FindNoMatch500x10",
        "the search's cost per window on a desktop of 5,000 windows against one of 500"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TearDown();
  return 0;
}
