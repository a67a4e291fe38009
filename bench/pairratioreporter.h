// A console reporter for benchmark programs that run each shape twice: as "<Subject>/<shape>"
// (the code under measure) and as "Baseline/<shape>" (a raw baseline of the same shape; a
// program whose baseline has a name of its own gives that name instead of "Baseline"). Once
// every benchmark has run it prints, for each pair, subject / baseline of the time per
// iteration, with both times in the unit given.
//
// RegisterPairs registers both sides of every shape; RunPaired runs what the command line
// selects and prints the ratios. With repetitions the median of each side's repetitions
// stands for it: on a busy host a single repetition can take twice as long as the next.
//
// Threading: used by the benchmark runner's thread only, like any benchmark reporter.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/consolechoices.h"

namespace Corvantis::Framework::Kernel::Bench {

class PairRatioReporter : public benchmark::ConsoleReporter {
 public:
  // subject: the name prefix of the measured side ("Road", "Module"); heading: the line printed
  // above the ratios; unitScale and unitName: how the two times are shown (1e6, "us");
  // baseline: the name prefix of the baseline side.
  PairRatioReporter(std::string subject, std::string heading, double unitScale, char const* unitName,
                    std::string baseline = "Baseline")
      : prefix(std::move(subject) + "/"),
        baselinePrefix(std::move(baseline) + "/"),
        heading(std::move(heading)),
        scale(unitScale),
        unit(unitName) {}

  // Colour and the counters' table as the command line chose them (ConsoleOutputOptions of
  // bench/consolechoices.h); until then, both.
  void SetOutputOptions(OutputOptions options) { output_options_ = options; }

  // With repetitions the median of the repetitions stands for the shape, also when only the
  // aggregates are reported.
  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      std::string const name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration && !medians.count(name))
        perIteration[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        perIteration[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        medians.insert(name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<std::pair<std::string, std::pair<double, double>>> pairs;
    for (auto const& [name, seconds] : perIteration) {
      if (name.rfind(prefix, 0) != 0) continue;
      std::string const shape = name.substr(prefix.size());
      auto const baseline = perIteration.find(baselinePrefix + shape);
      if (baseline != perIteration.end()) pairs.push_back({shape, {seconds, baseline->second}});
    }
    int width = 0;
    for (auto const& pair : pairs) width = std::max(width, static_cast<int>(pair.first.size()));
    std::printf("\n%s:\n", heading.c_str());
    for (auto const& [shape, times] : pairs)
      std::printf("  %-*s %6.2f  (%.3f %s vs %.3f %s)\n", width, shape.c_str(), times.first / times.second,
                  times.first * scale, unit, times.second * scale, unit);
  }

 protected:
  // The time per iteration of a benchmark that ran, in seconds, or a negative number.
  double PerIteration(std::string const& name) const {
    auto const found = perIteration.find(name);
    return found == perIteration.end() ? -1 : found->second;
  }

 private:
  std::string const prefix;
  std::string const baselinePrefix;
  std::string const heading;
  double const scale;
  char const* const unit;
  std::map<std::string, double> perIteration;  // seconds, by name without aggregate suffix
  std::set<std::string> medians;               // names whose time is a median of repetitions
};

// One shape measured twice: on the code under measure and on its raw baseline.
struct BenchmarkPair {
  char const* shape;
  void (*subject)(benchmark::State&);
  void (*baseline)(benchmark::State&);
};

// Registers "<subject>/<shape>" and "Baseline/<shape>" for each pair, timed in real time.
inline void RegisterPairs(std::string const& subject, std::initializer_list<BenchmarkPair> pairs,
                          benchmark::TimeUnit unit) {
  for (BenchmarkPair const& pair : pairs) {
    benchmark::RegisterBenchmark((subject + "/" + pair.shape).c_str(), pair.subject)
        ->UseRealTime()
        ->Unit(unit);
    benchmark::RegisterBenchmark((std::string("Baseline/") + pair.shape).c_str(), pair.baseline)
        ->UseRealTime()
        ->Unit(unit);
  }
}

// The body of a paired benchmark program's main: 1 for an unknown argument, else 0.
// defaults: flags the program runs with unless its command line gives them otherwise (a
// flag given later wins). The reporter writes colour and tables as the library's own would.
inline int RunPaired(int argc, char** argv, PairRatioReporter& reporter,
                     std::initializer_list<char const*> defaults = {}) {
  std::vector<char*> arguments(argv, argv + argc);
  std::vector<std::string> flags(defaults.begin(), defaults.end());
  std::size_t const first = arguments.empty() ? 0 : 1;  // after the program's name
  for (std::size_t i = 0; i < flags.size(); ++i)
    arguments.insert(arguments.begin() + first + i, flags[i].data());
  argc = static_cast<int>(arguments.size());
  reporter.SetOutputOptions(
      ConsoleOutputOptions(std::vector<std::string>(arguments.begin() + first, arguments.end())));
  arguments.push_back(nullptr);
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace Corvantis::Framework::Kernel::Bench
