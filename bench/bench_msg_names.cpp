// ConvertMsgToText over every 16-bit message number, against a std::unordered_map lookup of the
// same numbers that copies the same names. Reports both and their ratio, measured in one run.
#include <benchmark/benchmark.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ratio_reporter.h"

namespace {

// Two benchmarks walk the same 65,536 numbers, each leaving a name or an empty string in a local
// buffer and counting the results that are not empty. The map is filled from ConvertMsgToText
// itself, so both sides give the same names. main builds the map first and then passes the pair to
// a RatioReporter, which divides the medians after the runs.
constexpr ULONG kNumbers = 0x10000;

// The reference: the names of the table, found by hashing.
const std::unordered_map<ULONG, std::string>& NameMap() {
  static const std::unordered_map<ULONG, std::string> map = [] {
    std::unordered_map<ULONG, std::string> names;
    CHAR buffer[MSGNAME_SIZE];
    for (ULONG msg = 0; msg < kNumbers; ++msg) {
      // An empty result means that the number has no name; it stays out of the map, and its lookup
      // later takes the miss branch.
      if (*ConvertMsgToText(msg, buffer)) names.emplace(msg, buffer);
    }
    return names;
  }();
  return map;
}

void BM_ConvertMsgToText(benchmark::State& state) {
  CHAR buffer[MSGNAME_SIZE];
  for (auto _ : state) {
    size_t named = 0;
    for (ULONG msg = 0; msg < kNumbers; ++msg) {
      named += ConvertMsgToText(msg, buffer)[0] != '\0';
      // Counts the whole buffer as used; otherwise the compiler could drop writes past the first
      // character, the only one read here.
      benchmark::DoNotOptimize(buffer);
    }
    benchmark::DoNotOptimize(named);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNumbers);
}
BENCHMARK(BM_ConvertMsgToText)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_UnorderedMap(benchmark::State& state) {
  const auto& map = NameMap();
  CHAR buffer[MSGNAME_SIZE];
  for (auto _ : state) {
    size_t named = 0;
    for (ULONG msg = 0; msg < kNumbers; ++msg) {
      auto it = map.find(msg);
      if (it != map.end()) {
        // The extra byte is the terminating null. Each name came out of a buffer of this same
        // size, so it fits.
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
      } else {
        buffer[0] = '\0';
      }
      named += buffer[0] != '\0';
      benchmark::DoNotOptimize(buffer);
    }
    benchmark::DoNotOptimize(named);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kNumbers);
}
BENCHMARK(BM_UnorderedMap)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  NameMap();  // built before the clock runs
  // Both names must equal those of the benchmark functions, because the reporter finds the times
  // by them and prints nothing for a pair it cannot find.
  pm::bench::RatioReporter reporter({{"BM_ConvertMsgToText", "BM_UnorderedMap",
                                      "ConvertMsgToText over all 65,536 numbers against "
                                      "std::unordered_map lookups of the same numbers"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
