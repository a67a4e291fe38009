// Ping-pong between two bus objects: bare bus objects (the road alone), two modules on the
// state-machine module base with compiled handlers, and a played unit with a declarative Send
// handler answering a module with a compiled one. Every module transition also reports
// StateChanged to a "master" that takes and drops it, as in an application. Each module shape
// runs beside the bare one ("Baseline/<shape>"), beside bare objects that also send, per hop,
// the same report to "master" as the modules do ("Baseline/<shape>WithReport"), and beside bare
// objects that send it after the one scheduler yield that the module base makes before each
// report ("Baseline/<shape>WithYieldedReport"): what the module base must do at the least. The
// program prints each module shape over each of the three, on the idle machine and beside as
// many busy threads as it has CPUs ("...Loaded").
// A ping-pong's time depends on the pair of CPUs its threads land on and on what else the
// host runs at the moment, so one run of each side says little about their ratio: by default
// each side runs eight times, the repetitions of all of them in random order, and the median
// of each side's repetitions stands for it.

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "bench/pairratioreporter.h"
#include "bench/roadfixture.h"
#include "kernel/api/objectbase.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/messages/statechangedreport.h"
#include "kernel/objects/reportyield.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/runtime/player.h"
#include "kernel/runtime/requestdispatcher.h"
#include "modulebase/systemobject.h"

namespace {

using namespace Corvantis::Framework::Kernel;

constexpr unsigned int Ping = 0x700001;
constexpr unsigned int Pong = 0x700002;
constexpr int Batch = 64;

constexpr char ProtocolsAndMachines[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Stop : 4
Probe : 0x70
  Messages
    Ping : 1
      1
    Pong : 2
      1
<root>: Kernel/StateMachines
Bench.Compiled
  States
    Idle
      Transitions : 0
        Kernel.Stop : "End"
        Probe.Ping : "Idle"
          CanRaise : 1
            Probe.Default
        Probe.Pong : "Idle"
          CanRaise : 1
            Probe.Default
    End
      IsEndState : True
      Transitions : 0
Bench.Declarative
  States
    Idle
      Transitions : 0
        Kernel.Stop : "End"
        Probe.Ping : "Idle"
          Handler : "Answer"
    End
      IsEndState : True
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Bench.Declarative
  Answer : 5
    Send : "B"
      Probe.Pong : 1
)";

// Counts finished rounds; the driver sleeps until a target is reached.
class Counter {
 public:
  void Add() {
    value.fetch_add(1);
    value.notify_all();
  }
  void WaitFor(long wanted) {
    long seen;
    while ((seen = value.load()) < wanted) value.wait(seen);
  }

 private:
  std::atomic<long> value{0};
};

// What one ping-pong needs: the hops left in the round and the end of a round.
struct Rally {
  std::atomic<long> hops{0};
  Counter rounds;

  // True while the ball is to be played back.
  bool Hit() {
    if (hops.fetch_sub(1) > 1) return true;
    rounds.Add();
    return false;
  }
};

// ---- bare bus objects ----

class BareObject : public ObjectBase<ICoreObject> {
 public:
  BareObject(Rally& rally, char const* other)
      : ObjectBase<ICoreObject>("Bench.Bare"), rally(rally), other(other) {}

  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool ProcessMessage(IMessage*) override {
    if (rally.Hit()) requestDispatcher->SendEvent(other, Ping, 1, 0);
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 private:
  Rally& rally;
  char const* other;
};

// What a reporting object does before each report: nothing, or give up its CPU once as the
// module base does (ReportYield, left out on a crowded machine as there).
enum class BeforeReport { Nothing, Yield };

// Bare objects that answer as BareObject does, or always (Rally: null), and then send "master"
// the StateChanged report of a module named machineName for the transition "Idle" to "Idle"
// on the code received, made (and sent again once "master" has let go of it) as the module
// base makes it.
class ReportingObject : public ObjectBase<ICoreObject> {
 public:
  ReportingObject(Rally* rally, char const* other, unsigned int answer, char const* machineName,
                  BeforeReport before)
      : ObjectBase<ICoreObject>(machineName),
        rally(rally),
        other(other),
        answer(answer),
        before(before),
        report(machineName) {}

  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool ProcessMessage(IMessage* message) override {
    unsigned int const code = message->GetKind();
    if (!rally || rally->Hit()) requestDispatcher->SendEvent(other, answer, 1, 0);
    if (before == BeforeReport::Yield) reportYield();
    SmartPointer<IMessage> stateChanged;
    stateChanged.Attach(report.Make("Idle", "Idle", code));
    requestDispatcher->SendMessage("master", stateChanged);
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 private:
  Rally* const rally;
  char const* const other;
  unsigned int const answer;
  BeforeReport const before;
  ReportYield reportYield;
  StateChangedReport report;
};

// ---- modules on the module base ----

class CompiledModule : public SystemObject<CompiledModule, ISystemObject, void (CompiledModule::*)(IMessage*),
                                           IProtocolEndPoint> {
 public:
  CompiledModule(IKernelApi* api, Rally& rally, char const* other)
      : SystemObject("Bench.Compiled", api), rally(rally), other(other) {}

  void LoadHandlers() override {
    AddEventHandler("Idle", "Idle", Ping, &CompiledModule::OnBall);
    AddEventHandler("Idle", "Idle", Pong, &CompiledModule::OnBall);
  }

 private:
  void OnBall(IMessage*) {
    if (rally.Hit()) SendEvent(other, Ping, 1, 0);
  }

  Rally& rally;
  char const* other;
};

// A sink that takes every report.
class Master : public ObjectBase<ICoreObject> {
 public:
  Master() : ObjectBase<ICoreObject>("Bench.Master") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool ProcessMessage(IMessage*) override { return false; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
};

struct Table {
  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RequestDispatcher> driver;
  Rally rally;

  Table() {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(api->ParseTreeText(ProtocolsAndMachines));
    registry->AddHives(hives);
    bus.Attach(new Dispatcher());
    driver.Attach(new RequestDispatcher());
    driver->InitDispatcher("driver", bus);
    Connect("master", new Master());
  }
  ~Table() {
    bus->Clear();
    api->Stop();
  }

  // Modules end their machines, so that no machine holds its module past the bus.
  void EndModules() {
    for (char const* module : {"A", "B"}) driver->SendEvent(module, 4, 1, 0);
    while (bus->Contains("A") || bus->Contains("B")) std::this_thread::yield();
  }

  void Connect(char const* name, ICoreObject* object) {
    bus->Connect(name, object);
    object->Release();
  }

  // Each round is 2 * Batch messages; hitsPerRound: how many of them count a hit.
  void Play(benchmark::State& state, long hitsPerRound = 2 * Batch) {
    long rounds = 0;
    while (state.KeepRunningBatch(Batch)) {
      rally.hops.store(hitsPerRound);
      driver->SendEvent("A", Ping, 1, 0);
      rally.rounds.WaitFor(++rounds);
    }
  }
};

void BM_Bus_PingPong(benchmark::State& state) {
  Table table;
  table.Connect("A", new BareObject(table.rally, "B"));
  table.Connect("B", new BareObject(table.rally, "A"));
  table.Play(state);
}

// BM_Bus_PingPong, each hop reported as two compiled modules report it.
template <BeforeReport Before>
void BM_Bus_PingPong_CompiledReports(benchmark::State& state) {
  Table table;
  table.Connect("A", new ReportingObject(&table.rally, "B", Ping, "Bench.Compiled", Before));
  table.Connect("B", new ReportingObject(&table.rally, "A", Ping, "Bench.Compiled", Before));
  table.Play(state);
}

// A answers every Ping with a Pong and B every Pong with a Ping, each reporting the hop as the
// played unit and the compiled module do.
template <BeforeReport Before>
void BM_Bus_PingPong_DeclarativeReports(benchmark::State& state) {
  Table table;
  table.Connect("A", new ReportingObject(nullptr, "B", Pong, "Bench.Declarative", Before));
  table.Connect("B", new ReportingObject(&table.rally, "A", Ping, "Bench.Compiled", Before));
  table.Play(state, Batch);
}

void BM_SystemObject_PingPong_Compiled(benchmark::State& state) {
  Table table;
  table.Connect("A", new CompiledModule(table.api, table.rally, "B"));
  table.Connect("B", new CompiledModule(table.api, table.rally, "A"));
  table.Play(state);
  table.EndModules();
}

// A is played: its declarative handler answers every Ping with a Pong to B, and B's compiled
// handler counts and plays the ball back. Half of the hops run the declarative handler.
void BM_SystemObject_PingPong_Declarative(benchmark::State& state) {
  Table table;
  table.Connect("A", static_cast<ISystemObject*>(new Player("Bench.Declarative", table.api)));
  table.Connect("B", new CompiledModule(table.api, table.rally, "A"));
  table.Play(state, Batch);
  table.EndModules();
}

// The pairs' ratios, then each module shape over the bare bus that sends the same reports, and
// over the one that sends them after the yield.
class SystemObjectReporter : public Bench::PairRatioReporter {
 public:
  SystemObjectReporter()
      : PairRatioReporter("SystemObject", "module base / bare bus, time per iteration", 1e6, "us") {}
  void Finalize() override {
    PairRatioReporter::Finalize();
    PrintOverFloor("WithReport", "sending the same reports");
    PrintOverFloor("WithYieldedReport", "sending the same reports after the yield");
  }

 private:
  // Each module shape over the baseline "Baseline/<shape><floor>".
  void PrintOverFloor(std::string const& floorName, char const* what) {
    std::printf("\nmodule base / bare bus %s, time per iteration:\n", what);
    for (char const* shape : {"PingPong_Compiled", "PingPong_Declarative", "PingPong_CompiledLoaded",
                              "PingPong_DeclarativeLoaded"}) {
      std::string const name(shape);
      std::string const loaded = name.ends_with("Loaded") ? "Loaded" : "";
      std::string const base = name.substr(0, name.size() - loaded.size());
      double const module = PerIteration("SystemObject/" + name + "/real_time");
      double const floor = PerIteration("Baseline/" + base + floorName + loaded + "/real_time");
      if (module > 0 && floor > 0)
        std::printf("  %-26s %6.2f  (%.3f us vs %.3f us)\n", shape, module / floor, module * 1e6,
                    floor * 1e6);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace Corvantis::Framework::Kernel::Bench;
  // Both module shapes are measured against the same bare ping-pong, run next to each, and
  // against the bare ping-pong that also reports each hop as that shape's modules do, without
  // and with the yield before each report.
  RegisterPairs("SystemObject",
                {
                    {"PingPong_Compiled", BM_SystemObject_PingPong_Compiled, BM_Bus_PingPong},
                    {"PingPong_Declarative", BM_SystemObject_PingPong_Declarative, BM_Bus_PingPong},
                    {"PingPong_CompiledLoaded", UnderLoad<BM_SystemObject_PingPong_Compiled>,
                     UnderLoad<BM_Bus_PingPong>},
                    {"PingPong_DeclarativeLoaded", UnderLoad<BM_SystemObject_PingPong_Declarative>,
                     UnderLoad<BM_Bus_PingPong>},
                },
                benchmark::kMicrosecond);
  constexpr BeforeReport Plain = BeforeReport::Nothing;
  constexpr BeforeReport Yielded = BeforeReport::Yield;
  std::pair<char const*, void (*)(benchmark::State&)> const withReports[] = {
      {"Baseline/PingPong_CompiledWithReport", BM_Bus_PingPong_CompiledReports<Plain>},
      {"Baseline/PingPong_DeclarativeWithReport", BM_Bus_PingPong_DeclarativeReports<Plain>},
      {"Baseline/PingPong_CompiledWithReportLoaded", UnderLoad<BM_Bus_PingPong_CompiledReports<Plain>>},
      {"Baseline/PingPong_DeclarativeWithReportLoaded", UnderLoad<BM_Bus_PingPong_DeclarativeReports<Plain>>},
      {"Baseline/PingPong_CompiledWithYieldedReport", BM_Bus_PingPong_CompiledReports<Yielded>},
      {"Baseline/PingPong_DeclarativeWithYieldedReport", BM_Bus_PingPong_DeclarativeReports<Yielded>},
      {"Baseline/PingPong_CompiledWithYieldedReportLoaded",
       UnderLoad<BM_Bus_PingPong_CompiledReports<Yielded>>},
      {"Baseline/PingPong_DeclarativeWithYieldedReportLoaded",
       UnderLoad<BM_Bus_PingPong_DeclarativeReports<Yielded>>},
  };
  for (auto const& [name, run] : withReports)
    benchmark::RegisterBenchmark(name, run)->UseRealTime()->Unit(benchmark::kMicrosecond);
  SystemObjectReporter reporter;
  return RunPaired(argc, argv, reporter,
                   {"--benchmark_repetitions=8", "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"});
}
