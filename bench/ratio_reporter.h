// The console reporter of our benchmarks, which also prints how the median time of each named
// benchmark compares with its reference measured in the same run: the median holds up against
// the noise of a shared machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pm::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string measured;   // function name of the benchmark
    std::string reference;  // function name of its reference
    std::string text;       // what the ratio means, for the line printed
  };

  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      auto m = times_.find(r.measured), ref = times_.find(r.reference);
      if (m == times_.end() || ref == times_.end() || ref->second <= 0) continue;
      std::printf("\n%s: %.3f (ratio of medians in the same run)\n", r.text.c_str(),
                  m->second / ref->second);
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};

}  // namespace pm::bench
