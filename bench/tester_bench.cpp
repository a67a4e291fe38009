// A test script of 10,000 Send/Receive pairs against a small echo module, run by the tester
// on a real bus under the real host object, beside the bare bus doing the same: 10,000 ping
// messages to the same echo module, each sent when the answer to the one before has come.
// Each reports steps (messages) per second; the ratio of their times per iteration is printed
// at the end (tester / bus).
//
// Procedure calls are expanded before the first step runs. A script of N calls of a one-step
// procedure (Tester/ProcedureCalls, N = 1,000 and 8,000) runs beside its plain baseline, the
// script that the expansion makes of it written out by hand (Baseline/PlainSteps: the same 2N
// steps, without calls). The end prints, for each N, calls / plain by wall time, and the
// expansion's own CPU time per call (the process's CPU time of the calls' run minus the plain
// one's, over N) at 8,000 over that at 1,000: near 1 while the cost of a call does not grow with
// the calls around it.
//
// Two more shapes let many messages wait in the tester's inbox, at 5,000 and at 20,000: N sends
// to the tester itself and one Skip of N (Waiting/Skip), and N requests to the echo module
// followed by N Receive steps for the answers (Waiting/Receive). Each reports the time per
// waiting message; the end prints the time per message at 20,000 over that at 5,000, which
// stays near 1 while a waiting message costs the same however many wait beside it.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "bench/consolechoices.h"
#include "modules/tester/tests/testerharness.h"
#include "testing/temporaryfolder.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::Tester::Testing;

constexpr int Pairs = 10000;
constexpr unsigned int PingCode = 0x7E0001;

// The folder of the scripts the benchmarks write, removed when the program ends.
Testing::TemporaryFolder const& Scripts() {
  static Testing::TemporaryFolder const folder("tester-bench");
  return folder;
}

std::string WriteScript() {
  std::string const path = Scripts() / "sendreceive.ytx";
  std::ofstream script(path, std::ios::binary);
  script << "Modules\n  e : \"Test.Echo\"\nScript\n";
  for (int i = 0; i < Pairs; ++i) {
    std::string const n = Tester::StepToString(static_cast<unsigned int>(i), 5);
    script << "  S" << n << "a : \"Send <e>\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
    script << "  S" << n << "b : \"Receive <e>\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
  }
  return path;
}

// Runs the script once per iteration, then removes it.
void RunScript(benchmark::State& state, std::string const& path) {
  for (auto _ : state) {
    TesterHarness harness;
    Outcome const run = harness.Run({{"script", path.c_str()}});
    if (!run.ended || run.exitCode != 0) state.SkipWithError(("the script failed: " + run.details).c_str());
  }
  std::filesystem::remove(path);
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of the whole process per waiting message, by shape and count, for the end.
std::map<std::string, double> g_cpuPerMessage;

// RunScript, reporting the time and the CPU time of the process per message; messages: how
// many messages one run waits for. On a busy machine the wall time varies with the waits for
// a CPU at every hand-off, the CPU time much less.
void RunWaitingScript(benchmark::State& state, char const* shape, std::string const& path, int messages) {
  double const start = ProcessCpuSeconds();
  RunScript(state, path);
  double const total = static_cast<double>(messages) * static_cast<double>(state.iterations());
  state.counters["per_message"] =
      benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  double const cpu = (ProcessCpuSeconds() - start) / total;
  state.counters["cpu_us/msg"] = cpu * 1e6;
  g_cpuPerMessage[std::string(shape) + "/" + std::to_string(messages)] = cpu;
}

std::string WaitingScript(char const* shape, int count, bool skip) {
  std::string const path = Scripts() / ("waiting-" + std::string(shape) + ".ytx");
  std::ofstream script(path, std::ios::binary);
  script << "Modules\n  e : \"Test.Echo\"\nScript\n";
  for (int i = 0; i < count; ++i) {
    std::string const n = Tester::StepToString(static_cast<unsigned int>(i), 5);
    script << "  S" << n << " : \"Send <" << (skip ? "self" : "e")
           << ">\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
  }
  if (skip) {
    script << "  T : \"Skip <" << count << ">\"\n";
  } else {
    for (int i = 0; i < count; ++i) {
      std::string const n = Tester::StepToString(static_cast<unsigned int>(i), 5);
      script << "  T" << n << " : \"Receive <e>\"\n    Test.Echo.Pong : 1\n      Text : \"" << n << "\"\n";
    }
  }
  return path;
}

void BM_Tester_WaitingSkip(benchmark::State& state) {
  int const count = static_cast<int>(state.range(0));
  RunWaitingScript(state, "Tester/Waiting/Skip", WaitingScript("skip", count, true), count);
}

void BM_Tester_WaitingReceive(benchmark::State& state) {
  int const count = static_cast<int>(state.range(0));
  RunWaitingScript(state, "Tester/Waiting/Receive", WaitingScript("receive", count, false), count);
}

void BM_Tester_SendReceive(benchmark::State& state) {
  RunScript(state, WriteScript());
  state.counters["steps_per_second"] =
      benchmark::Counter(2.0 * Pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr int FewCalls = 1000;
constexpr int ManyCalls = 8000;

// The script of count calls of the procedure P (one DumpCall step, one parameter passed), or,
// for plain, the script its expansion makes: each call a DumpCall step followed by P's step.
std::string CallsScript(int count, bool plain) {
  std::filesystem::create_directories(Scripts() / "Include");
  std::ofstream(Scripts() / "Include/P.ytx", std::ios::binary)
      << "Procedure : \"P\"\n  x : 0\nScript\n  01 : \"DumpCall\"\n";
  std::string const path = Scripts() / ((plain ? "plain" : "calls") + std::to_string(count) + ".ytx");
  std::ofstream script(path, std::ios::binary);
  script << "Script\n";
  for (int i = 0; i < count; ++i) {
    std::string const n = Tester::StepToString(static_cast<unsigned int>(i), 5);
    if (plain)
      script << "  " << n << " : \"DumpCall <P>\"\n    x : " << i << "\n  " << n << "-P-01 : \"DumpCall\"\n";
    else
      script << "  " << n << " : \"Call <P>\"\n    x : " << i << "\n";
  }
  return path;
}

// The CPU time of the whole process per run, by shape and count, for the end: the expansion is
// work of the tester's thread, while a run's start and end wait on the clock.
std::map<std::string, double> g_cpuPerRun;

void RunCallsScript(benchmark::State& state, char const* shape, bool plain) {
  int const count = static_cast<int>(state.range(0));
  double const start = ProcessCpuSeconds();
  RunScript(state, CallsScript(count, plain));
  double const cpu = (ProcessCpuSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["cpu_ms/run"] = cpu * 1e3;
  g_cpuPerRun[std::string(shape) + "/" + std::to_string(count)] = cpu;
}

void BM_Tester_ProcedureCalls(benchmark::State& state) {
  RunCallsScript(state, "Tester/ProcedureCalls", false);
}

void BM_Baseline_PlainSteps(benchmark::State& state) {
  RunCallsScript(state, "Baseline/PlainSteps", true);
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
  state.counters["steps_per_second"] =
      benchmark::Counter(2.0 * Pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
    for (char const* shape : {"Tester/Waiting/Skip", "Tester/Waiting/Receive"}) {
      std::string const fewName = std::string(shape) + "/5000/iterations:1/real_time";
      std::string const manyName = std::string(shape) + "/20000/iterations:1/real_time";
      auto few = perIteration.find(fewName);
      auto many = perIteration.find(manyName);
      if (few == perIteration.end() || many == perIteration.end() || few->second <= 0) continue;
      double const fewCpu = g_cpuPerMessage[std::string(shape) + "/5000"];
      double const manyCpu = g_cpuPerMessage[std::string(shape) + "/20000"];
      std::printf(
          "%s, per message at 20000 / at 5000: time %.2f (%.1f us vs %.1f us), CPU %.2f (%.1f us vs %.1f "
          "us)\n",
          shape, many->second / 20000 / (few->second / 5000), many->second / 20000 * 1e6,
          few->second / 5000 * 1e6, fewCpu > 0 ? manyCpu / fewCpu : 0, manyCpu * 1e6, fewCpu * 1e6);
    }
    PrintCallRatios();
  }

  // Calls / plain at each count, by wall time; and the expansion's own CPU time per call (that
  // of the calls' run minus the plain one's, over the number of calls) at the larger count over
  // that at the smaller one: the plain script takes away the tester's start, its end and the
  // running of the steps.
  void PrintCallRatios() {
    auto time = [this](char const* side, int count) {
      auto found =
          perIteration.find(std::string(side) + "/" + std::to_string(count) + "/iterations:3/real_time");
      return found == perIteration.end() ? 0.0 : found->second;
    };
    auto cpu = [](char const* side, int count) {
      return g_cpuPerRun[std::string(side) + "/" + std::to_string(count)];
    };
    double const calls[] = {time("Tester/ProcedureCalls", FewCalls),
                            time("Tester/ProcedureCalls", ManyCalls)};
    double const plain[] = {time("Baseline/PlainSteps", FewCalls), time("Baseline/PlainSteps", ManyCalls)};
    if (calls[0] <= 0 || calls[1] <= 0 || plain[0] <= 0 || plain[1] <= 0) return;
    double const fewPerCall =
        (cpu("Tester/ProcedureCalls", FewCalls) - cpu("Baseline/PlainSteps", FewCalls)) / FewCalls;
    double const manyPerCall =
        (cpu("Tester/ProcedureCalls", ManyCalls) - cpu("Baseline/PlainSteps", ManyCalls)) / ManyCalls;
    std::printf("\nprocedure calls / plain steps, time: %.2f at %d calls, %.2f at %d calls\n",
                calls[0] / plain[0], FewCalls, calls[1] / plain[1], ManyCalls);
    std::printf("expansion CPU per call at %d / at %d: %.2f (%.1f us vs %.1f us)\n", ManyCalls, FewCalls,
                fewPerCall > 0 ? manyPerCall / fewPerCall : 0, manyPerCall * 1e6, fewPerCall * 1e6);
  }

 private:
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Tester/SendReceive10000", BM_Tester_SendReceive)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Bus/PingPong10000", BM_Bus_PingPong)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  using Shape = std::pair<char const*, void (*)(benchmark::State&)>;
  for (auto const& [name, run] : {Shape{"Tester/Waiting/Skip", BM_Tester_WaitingSkip},
                                  Shape{"Tester/Waiting/Receive", BM_Tester_WaitingReceive}})
    benchmark::RegisterBenchmark(name, run)->Arg(5000)->Arg(20000)->Iterations(1)->UseRealTime()->Unit(
        benchmark::kMillisecond);
  for (auto const& [name, run] : {Shape{"Tester/ProcedureCalls", BM_Tester_ProcedureCalls},
                                  Shape{"Baseline/PlainSteps", BM_Baseline_PlainSteps}})
    benchmark::RegisterBenchmark(name, run)
        ->Arg(FewCalls)
        ->Arg(ManyCalls)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  // Colour and tables as the command line asks, before Initialize takes its flags out.
  RatioReporter reporter(Corvantis::Framework::Kernel::Bench::ConsoleOutputOptions(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
