// Protocol reflection queries as the state-machine engine makes them while it loads machines
// and evaluates handler expressions.

#include <benchmark/benchmark.h>

#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"

namespace Corvantis::Framework::Kernel {
namespace {

// Twenty protocols of forty messages each; the bare name searched for lives in the last one.
std::string Protocols() {
  std::string text = "<root>: Kernel/Protocols\n";
  for (int p = 0; p < 20; ++p) {
    // Names count from 10 and values from 1: p = 19 gives "Bench.P29 : 20", so every name has two
    // digits.
    text += "Bench.P" + std::to_string(10 + p) + " : " + std::to_string(p + 1) + "\n  Messages\n";
    // Message names carry p itself, so Bench.P29 holds M19_0 to M19_39, and M19_20 has the value
    // 21.
    for (int m = 0; m < 40; ++m)
      text += "    M" + std::to_string(p) + "_" + std::to_string(m) + " : " + std::to_string(m + 1) +
              "\n      1\n";
  }
  // Appended after the loop at message indentation, so it falls under Bench.P29, where 41 follows
  // the last value, 40.
  text += "    LastBare : 41\n      1\n";
  return text;
}

struct Loaded {
  Loaded() {
    registry.Attach(new Registry());
    SmartPointer<TreeTextDataSource> source;
    source.Attach(new TreeTextDataSource());
    source->SetText(Protocols());
    registry->AddSource(source);
    reflection.Attach(new ProtocolReflection());
    reflection->Load(registry);
  }
  SmartPointer<IRegistry> registry;
  SmartPointer<ProtocolReflection> reflection;
};

Loaded& Shared() {
  // Built once, by the first caller; benchmark threads that arrive meanwhile wait until it is
  // complete.
  static Loaded loaded;
  return loaded;
}

void BM_DottedCodeRemembered(benchmark::State& state) {
  IProtocolReflection* reflection = Shared().reflection;
  for (auto _ : state) benchmark::DoNotOptimize(reflection->QueryMessageCode("Bench.P29.M19_20"));
}
// Runs with 1, 2, 4 and 8 threads, all querying the one shared reflection.
BENCHMARK(BM_DottedCodeRemembered)->ThreadRange(1, 8);

void BM_BareNameSearched(benchmark::State& state) {
  IProtocolReflection* reflection = Shared().reflection;
  for (auto _ : state) benchmark::DoNotOptimize(reflection->QueryMessageCode("LastBare"));
}
BENCHMARK(BM_BareNameSearched);

void BM_UnknownCodeRescans(benchmark::State& state) {
  // When this benchmark runs alone, the loading happens here, ahead of the loop, and so stays out
  // of the timed iterations.
  IProtocolReflection* reflection = Shared().reflection;
  for (auto _ : state) benchmark::DoNotOptimize(reflection->QueryMessageName(0x7FFF0001u));
}
BENCHMARK(BM_UnknownCodeRescans);

}  // namespace
}  // namespace Corvantis::Framework::Kernel

BENCHMARK_MAIN();
