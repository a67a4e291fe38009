// The state-machine engine: one transition with a compiled handler against a plain table
// lookup of the same shape (with and without a state time-out), and loading a machine of 10,
// 100 and 1000 transitions. The ratio of each transition shape to its baseline is printed
// at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bench/pairratioreporter.h"
#include "kernel/api/istate.h"
#include "kernel/api/objectbase.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/nullmachinecontext.h"
#include "testing/registryfixture.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using Testing::NullMachineContext;

constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Probe : 0x70
  Messages
    Ping : 1
    Pong : 2
)";
constexpr unsigned int Ping = 0x700001, Pong = 0x700002;

struct Fixture : Testing::ReflectedRegistry {
  explicit Fixture(std::string const& machines) : ReflectedRegistry({Protocols, machines}) {}

  SmartPointer<IStateMachine> Load(char const* name) {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    SmartPointer<IStateMachine> machine;
    machine.Attach(loader->LoadStateMachine(name, registry, reflection));
    return machine;
  }
};

// Every iteration makes two transitions; "per_transition" shows the time of one.
void CountTransitions(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["per_transition"] =
      benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Two states that hand the machine back and forth, with or without a state time-out.
std::string PingPong(bool timed) {
  std::string const timeOut = timed ? "      TimeOut : 60000\n" : "";
  return "<root>: Kernel/StateMachines\nBench.PingPong\n  Options\n    StartState : \"A\"\n  States\n    "
         "A\n" +
         timeOut + "      Transitions : 0\n        Probe.Ping : \"B\"\n    B\n" + timeOut +
         "      Transitions : 0\n        Probe.Pong : \"A\"\n";
}

void BM_CompiledTransition(benchmark::State& state) {
  Fixture fixture(PingPong(state.range(0) != 0));
  SmartPointer<IStateMachine> machine = fixture.Load("Bench.PingPong");
  SmartPointer<NullMachineContext> context;
  context.Attach(new NullMachineContext());
  machine->Start(context);
  SmartPointer<IMessage> ping, pong;
  ping.Attach(new Message(static_cast<int>(Ping), 1));
  pong.Attach(new Message(static_cast<int>(Pong), 1));
  for (auto _ : state) {
    machine->HandleEvent(ping, nullptr);
    machine->HandleEvent(pong, nullptr);
  }
  CountTransitions(state);
  machine->Stop();
  StopTimersPool();
}
BENCHMARK(BM_CompiledTransition)->Arg(0)->Arg(1)->ArgName("timed");

// The floor beside it: the same two look-ups of a target in an ordered table; timed, each
// also withdraws the owner's deadline from a locked list and arms a new one, as a program
// written by hand would.
void BM_PlainTableLookup(benchmark::State& state) {
  bool const timed = state.range(0) != 0;
  std::map<unsigned int, int> const table = {{Ping, 1}, {Pong, 2}};
  unsigned int codes[2] = {Ping, Pong};
  std::mutex lock;
  std::vector<std::pair<std::chrono::steady_clock::time_point, void const*>> deadlines;
  deadlines.reserve(4);
  void const* const owner = &table;
  for (auto _ : state) {
    for (unsigned int code : codes) {
      benchmark::DoNotOptimize(code);
      if (timed) {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = deadlines.begin(); it != deadlines.end(); ++it) {
          if (it->second == owner) {
            deadlines.erase(it);
            break;
          }
        }
      }
      benchmark::DoNotOptimize(table.find(code)->second);
      if (timed) {
        std::lock_guard<std::mutex> guard(lock);
        deadlines.emplace_back(std::chrono::steady_clock::now() + std::chrono::seconds(60), owner);
      }
    }
  }
  CountTransitions(state);
}
BENCHMARK(BM_PlainTableLookup)->Arg(0)->Arg(1)->ArgName("timed");

// A ring of n states, each with one transition on Ping to the next.
std::string Ring(int n) {
  std::string text =
      "<root>: Kernel/StateMachines\nBench.Ring\n  Options\n    StartState : \"S0\"\n  States\n";
  for (int i = 0; i < n; ++i) {
    text += "    S" + std::to_string(i) + "\n      Transitions : 0\n        Probe.Ping : \"S" +
            std::to_string((i + 1) % n) + "\"\n          CanRaise : 1\n            Probe.Pong\n";
  }
  return text;
}

void BM_LoadMachine(benchmark::State& state) {
  Fixture fixture(Ring(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(fixture.Load("Bench.Ring").operator IStateMachine*());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadMachine)
    ->ArgName("transitions")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Corvantis::Framework::Kernel::Bench::PairRatioReporter reporter(
      "BM_CompiledTransition",
      "compiled transition / plain table lookup, time per iteration (two transitions)", 1e9, "ns",
      "BM_PlainTableLookup");
  return Corvantis::Framework::Kernel::Bench::RunPaired(argc, argv, reporter);
}
