// Matching one reply against a Receive section: the cost of the alternatives tried before
// the one that takes it, of the value tests in their argument checks, and of a regular
// expression against texts of growing length.

#include <benchmark/benchmark.h>

#include <string>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/engine/statemachine.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using Testing::NullDispatcher;

constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Bench : 0x76
  Messages
    Reply : 1
      1
        Mode : int
        N : int
        Text : string
)";

// A section of count alternatives of which only the last takes a Reply with Mode 2 and N 5;
// each checks Mode with CheckBit and N with oneof or range, the last also Text when regexp.
std::string Section(int count, bool regexp) {
  std::string text = "<root>: Bench/Sections\nS\n";
  for (int i = 0; i + 1 < count; ++i) {
    text += "  a" + std::to_string(1000 + i) + " : \"*\"\n    Bench.Reply\n";
    text += "      Mode : \"<CheckBit: 2, 1>\"\n      N : \"<oneof: 100, 200, 300>\"\n";
  }
  text += "  z : \"*\"\n    Bench.Reply\n      Mode : \"<CheckBit: 2, 1>\"\n      N : \"<range: [1, 9]>\"\n";
  if (regexp) text += "      Text : \"<regexp:h[a-z]*o>\"\n";
  text += "    Store\n      N : \"?n\"\n";
  return text;
}

struct Fixture : Testing::ReflectedRegistry {
  explicit Fixture(std::string const& sections) : ReflectedRegistry({Protocols, sections}) {
    machine.Attach(new StateMachine(reflection));
    section = RegistryKeyWrapper::Adopt(registry->Open("Bench/Sections/S", false));
  }

  SmartPointer<IMessage> Reply(std::string const& text) {
    SmartPointer<IMessage> message;
    message.Attach(new Message(0x760001, 1, 3));
    Variant mode(2), n(5), words(text);
    message->SetArgument(0, &mode);
    message->SetArgument(1, &n);
    message->SetArgument(2, &words);
    message->SetSourceId("peer");
    return message;
  }

  SmartPointer<StateMachine> machine;
  RegistryKeyWrapper section;
};

void BM_ReceiveMatch(benchmark::State& state) {
  Fixture fixture(Section(static_cast<int>(state.range(0)), state.range(1) != 0));
  SmartPointer<IMessage> reply = fixture.Reply("hello");
  NullDispatcher dispatcher;
  for (auto _ : state) fixture.machine->ProcessReceiveSection(reply, fixture.section, &dispatcher);
}
BENCHMARK(BM_ReceiveMatch)->ArgsProduct({{1, 8, 32}, {0, 1}})->ArgNames({"alternatives", "regexp"});

void BM_RegexpSubjectLength(benchmark::State& state) {
  Fixture fixture(Section(1, true));
  std::string const text = "h" + std::string(static_cast<size_t>(state.range(0)), 'e') + "o";
  SmartPointer<IMessage> reply = fixture.Reply(text);
  NullDispatcher dispatcher;
  for (auto _ : state) fixture.machine->ProcessReceiveSection(reply, fixture.section, &dispatcher);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RegexpSubjectLength)->RangeMultiplier(16)->Range(16, 65536)->ArgName("length");

}  // namespace
BENCHMARK_MAIN();
