// Built-in expression functions on a bare machine: joining and formatting text, integer
// arithmetic, byte maps, and the dump of a message with nested messages.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/registryfixture.h"

namespace {

using namespace Corvantis::Framework::Kernel;

constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Probe : 0x70
  Messages
    Ping : 1
)";

// The base is constructed first, so reflection is ready when the machine is created from it, and
// the machine is released before the base goes away.
struct Fixture : Testing::ReflectedRegistry {
  Fixture() : ReflectedRegistry({Protocols}) {
    machine.Attach(new StateMachine(reflection));
    machine->SetVariable("?a", "first");
    machine->SetVariable("?b", "second");
    // Wrapped in a Variant built from an int, so that ?n holds a number while ?a and ?b are set
    // from text.
    SmartPointer<Variant> number;
    number.Attach(new Variant(41));
    machine->SetVariable("?n", number);
  }

  SmartPointer<StateMachine> machine;
};

// The fixture is built once, outside the timing. Each pass makes a new Variant from the expression
// text, so the figure includes its allocation and release as well as the evaluation.
void Evaluate(benchmark::State& state, char const* expression) {
  Fixture fixture;
  for (auto _ : state) {
    SmartPointer<Variant> value;
    value.Attach(new Variant(expression));
    benchmark::DoNotOptimize(fixture.machine->TryEvalVariable(value, "", 1));
  }
}

void BM_Concat(benchmark::State& state) {
  Evaluate(state, "<Concat:?a,\"-\",?b,\"-\",?n>");
}
BENCHMARK(BM_Concat);

void BM_Format(benchmark::State& state) {
  Evaluate(state, "<Format:\"{0} and {1}: {2}\",?a,?b,?n>");
}
BENCHMARK(BM_Format);

void BM_NestedArithmetic(benchmark::State& state) {
  // Each outer call takes the inner call's result as its first argument, so one evaluation goes
  // three calls deep, starting from ?n = 41.
  Evaluate(state, "<inc:<mul:<dec:?n>,3>,2>");
}
BENCHMARK(BM_NestedArithmetic);

void BM_ByteVectorMap(benchmark::State& state) {
  // Mixes three forms of value: bracketed hex digits, a number too large for one byte (258 is
  // 0x0102) and bare text.
  Evaluate(state, "<MakeByteVectorMap:a=[0A0B0C],b=258,c=text>");
}
BENCHMARK(BM_ByteVectorMap);

// A message whose arguments hold messages, range(0) levels deep, four arguments a level.
void BM_MessageDump(benchmark::State& state) {
  Fixture fixture;
  std::vector<SmartPointer<IMessage>> levels;
  for (int64_t i = 0; i < state.range(0); ++i) {
    SmartPointer<IMessage> message;
    // The code is Probe's 0x70 shifted left by 16 bits plus Ping's 1.
    message.Attach(new Message(0x700001, 1, 4));
    // Slot 0 stays free for the nested message linked in below.
    for (unsigned int slot = 1; slot < 4; ++slot) {
      SmartPointer<Variant> text;
      text.Attach(new Variant(std::string(40, 'x')));
      message->SetArgument(slot, text);
    }
    levels.push_back(message);
  }
  // Comparing i + 1 with the size avoids subtracting from an unsigned value. Eight levels give
  // seven links, and the innermost message keeps slot 0 unset; one level gives none.
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    SmartPointer<Variant> inner;
    inner.Attach(new Variant(static_cast<IExportable*>(levels[i + 1])));
    levels[i]->SetArgument(0, inner);
  }
  for (auto _ : state) benchmark::DoNotOptimize(fixture.machine->MessageToString("", levels[0]));
}
BENCHMARK(BM_MessageDump)->Arg(1)->Arg(8);

}  // namespace
BENCHMARK_MAIN();
