// The state-machine engine: one transition with a compiled handler against a plain table
// lookup, and loading a machine of 10, 100 and 1000 transitions.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/message.h"
#include "kernel/api/objectbase.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "kernel/api/istate.h"
#include "kernel/formats/treetextdatasource.h"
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
  state.SetItemsProcessed(state.iterations() * 2);
  machine->Stop();
  StopTimersPool();
}
BENCHMARK(BM_CompiledTransition)->Arg(0)->Arg(1)->ArgName("timed");

// The floor beside it: the same two look-ups of a target in an ordered table.
void BM_PlainTableLookup(benchmark::State& state) {
  std::map<unsigned int, int> const table = {{Ping, 1}, {Pong, 2}};
  unsigned int codes[2] = {Ping, Pong};
  for (auto _ : state) {
    for (unsigned int code : codes) {
      benchmark::DoNotOptimize(code);
      benchmark::DoNotOptimize(table.find(code)->second);
    }
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PlainTableLookup);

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

BENCHMARK_MAIN();
