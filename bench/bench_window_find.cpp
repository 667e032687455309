// WinWindowFind for a title prefix that no window has, over a desktop of 5,000 windows that
// three processes own (this one and two it starts), against a hand-written walk of the same
// tree that reads every window's text with WinQueryWindowText; and the search's cost per window
// as the desktop grows from 500 to 5,000 windows (the 500-window search runs ten times per
// iteration, so that both visit 5,000 windows). Ratios measured in one run.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <strings.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ratio_reporter.h"
#include "window_farm.h"

namespace {

using pm::bench::WindowFarm;

constexpr char kFarmName[] = "\\SHAREMEM\\BENCHWINDOWFIND";
constexpr int kProcesses = 3;
constexpr int kSmall = 500;
constexpr int kLarge = 5000;
constexpr char kMissing[] = "No such title";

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
  if (!WindowFarm::Grow(kSmall)) state.SkipWithError("the farm did not grow");
  for (auto _ : state)
    for (int i = 0; i < kLarge / kSmall; ++i) benchmark::DoNotOptimize(Find());
}
BENCHMARK(BM_FindNoMatch500x10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FindNoMatch5000(benchmark::State& state) {
  if (!WindowFarm::Grow(kLarge)) state.SkipWithError("the farm did not grow");
  for (auto _ : state) benchmark::DoNotOptimize(Find());
}
BENCHMARK(BM_FindNoMatch5000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HandWalk5000(benchmark::State& state) {
  if (!WindowFarm::Grow(kLarge)) state.SkipWithError("the farm did not grow");
  for (auto _ : state) benchmark::DoNotOptimize(HandWalk());
}
BENCHMARK(BM_HandWalk5000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (WindowFarm::IsFarmProcess(argc, argv)) return WindowFarm::FarmMain(kFarmName, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!WindowFarm::Start("bench-find", kFarmName, kProcesses)) {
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
  WindowFarm::Stop();
  return 0;
}
