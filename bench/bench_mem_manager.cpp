// MemManager's allocate and release of one block against malloc and free of the same size,
// measured in one run. Each MemManager call opens (or creates), requests, releases and closes the
// named mutex, which here vanishes after every call, since nobody else holds it open.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ratio_reporter.h"

namespace {

constexpr ULONG kBlockSize = 64;

void BM_MemManagerAllocateRelease(benchmark::State& state) {
  for (auto _ : state) {
    PVOID block = nullptr;
    MemManager(&block, kBlockSize);
    benchmark::DoNotOptimize(block);
    MemManager(&block, 0);
  }
}
BENCHMARK(BM_MemManagerAllocateRelease)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* block = std::malloc(kBlockSize);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
}
BENCHMARK(BM_MallocFree)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string name = "bench-memmgr-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  if (EmuCreateDesktop(&options) != NO_ERROR) {
    std::fprintf(stderr, "cannot create a desktop\n");
    return 1;
  }
  pm::bench::RatioReporter reporter(
      {{"BM_MemManagerAllocateRelease", "BM_MallocFree",
        "MemManager allocate and release against malloc and free (target: at most 10)"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  EmuEndDesktop(500);
  return 0;
}
