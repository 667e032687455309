// Filling the Windows List (its lines added to a tab-stop list box by WindowsListAddLine for every
// window EnumWindows visits) over desktops of 1,000 and of 5,000 windows, half of them owned by
// another process, against an EnumWindows walk of the same desktop whose callback reads nothing;
// and the fill's cost per listed window as the desktop grows (the 1,000-window fill runs five
// times per iteration, so that both list 5,000 windows). Ratios measured in one run.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <vimb/vimb.h>

#include <cstdio>

#include "app_record.h"
#include "ratio_reporter.h"
#include "window_farm.h"
#include "windows_dialog.h"

namespace {

using pm::bench::WindowFarm;

constexpr char kFarmName[] = "\\SHAREMEM\\BENCHWINDOWSLIST";
constexpr int kProcesses = 2;
constexpr int kSmall = 1000;
constexpr int kLarge = 5000;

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
  if (!WindowFarm::Grow(total)) {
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

// The list lives below the object window, so that it is no window of the desktop it lists.
bool MakeList() {
  if (!TSLBRegisterClass(WindowFarm::Hab())) return false;
  gRecord.hwndWindowsList = WinCreateWindow(HWND_OBJECT, TSLB_CLASS, nullptr, LS_NOADJUSTPOS, 0, 0,
                                            600, 400, NULLHANDLE, HWND_TOP, 334, nullptr, nullptr);
  return gRecord.hwndWindowsList &&
         DosAllocSharedMem(&gRecord.sharedBlock, nullptr, zoravent::kSharedBlockSize,
                           PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE) ==
             NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  if (WindowFarm::IsFarmProcess(argc, argv)) return WindowFarm::FarmMain(kFarmName, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!WindowFarm::Start("bench-windows-list", kFarmName, kProcesses) || !MakeList()) {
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
  WindowFarm::Stop();
  return 0;
}
