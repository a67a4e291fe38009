// A test script of 10,000 Send/Receive pairs against a small echo module, run by the tester
// on a real bus under the real host object, beside the bare bus doing the same: 10,000 ping
// messages to the same echo module, each sent when the answer to the one before has come.
// Each reports steps (messages) per second; the ratio of their times per iteration is printed
// at the end (tester / bus).

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "bench/consolechoices.h"
#include "modules/tester/tests/testerharness.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::Tester::Testing;

constexpr int Pairs = 10000;
constexpr unsigned int PingCode = 0x7E0001;

std::string WriteScript() {
  std::filesystem::path const path =
      std::filesystem::temp_directory_path() / ("tester-bench-" + std::to_string(::getpid()) + ".ytx");
  std::ofstream script(path, std::ios::binary);
  script << "Modules\n  e : \"Test.Echo\"\nScript\n";
  for (int i = 0; i < Pairs; ++i) {
    std::string const n = Tester::StepToString(static_cast<unsigned int>(i), 5);
    script << "  S" << n << "a : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
    script << "  S" << n << "b : \"Receive <e>\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
  }
  return path.string();
}

void BM_Tester_SendReceive(benchmark::State& state) {
  std::string const path = WriteScript();
  for (auto _ : state) {
    TesterHarness harness;
    Outcome const run = harness.Run({{"script", path.c_str()}});
    if (!run.ended || run.exitCode != 0) state.SkipWithError(("the script failed: " + run.details).c_str());
  }
  state.counters["steps_per_second"] = benchmark::Counter(2.0 * Pairs * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}

// Sends a ping, and the next one when the echo of the last has come back, Pairs times.
class Driver : public Testing::RecordingObject {
 public:
  Driver() {
    handler = [this](IMessage*) {
      std::lock_guard<std::mutex> guard(lock);
      if (++answers < Pairs)
        Ping();
      else
        done.notify_all();
      return false;
    };
  }
  void Start() {
    std::lock_guard<std::mutex> guard(lock);
    answers = 0;
    Ping();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [&] { return answers >= Pairs; });
  }

 private:
  void Ping() {
    SmartPointer<IMessage> ping;
    ping.Attach(new Message(static_cast<int>(PingCode), 1, 0));
    ping->SetSourceId(GetUnicalId());
    SendMessageRd("e", ping);
  }
  std::mutex lock;
  std::condition_variable done;
  int answers = 0;
};

class PairFactory : public Exportable<IFactory> {
 public:
  char const* GetSystemRoot() const override { return ""; }
  void SetSystemRoot(char const*) override {}
  IObject* CreateInstance(char const* type, int) override {
    if (std::string(type) == "Test.Echo") return new EchoModule();
    driver.Attach(new Driver());
    return driver.Copy();
  }
  bool ColdLoad(char const*, int) override { return true; }
  int ConnectToApiEndpoint(char const*, IExportable*, char const*) override { return 4; }
  int ConnectToApiEndpoint(char const*, IExportable*, IExportable*) override { return 4; }
  void LoadApplicationPackage(char const*) override {}
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  SmartPointer<Driver> driver;
};

void BM_Bus_PingPong(benchmark::State& state) {
  for (auto _ : state) {
    SmartPointer<PairFactory> factory;
    factory.Attach(new PairFactory());
    SmartPointer<Testing::CountingIds> ids;
    ids.Attach(new Testing::CountingIds());
    SmartPointer<MessageBus> bus;
    bus.Attach(new MessageBus(factory, ids));
    bus->CreateInstance("Test.Echo", 1, "e");
    bus->CreateInstance("Bench.Driver", 1, "driver");
    factory->driver->Start();
    factory->driver->Wait();
    bus->Terminate();
  }
  state.counters["steps_per_second"] = benchmark::Counter(2.0 * Pairs * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(std::vector<Run> const& runs) override {
    for (Run const& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        perIteration[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto tester = perIteration.find("Tester/SendReceive10000");
    auto bus = perIteration.find("Bus/PingPong10000");
    if (tester != perIteration.end() && bus != perIteration.end() && bus->second > 0)
      std::printf("\ntester / bus, time per iteration: %.1f\n", tester->second / bus->second);
  }

 private:
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Tester/SendReceive10000", BM_Tester_SendReceive)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Bus/PingPong10000", BM_Bus_PingPong)->UseRealTime()->Unit(benchmark::kMillisecond);
  // Colour and tables as the command line asks, before Initialize takes its flags out.
  RatioReporter reporter(Corvantis::Framework::Kernel::Bench::ConsoleOutputOptions(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
