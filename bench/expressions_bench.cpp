// The expression language and declarative Send handlers: what one reference, one name in
// angle brackets and one handled message cost.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/api/objectbase.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/nullmachinecontext.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using Testing::NullDispatcher;
using Testing::NullMachineContext;

// Names tie the three trees together: a machine's Handler entry, such as "Go", is found under the
// same machine name in the Handlers tree, so renaming one side means renaming the other. Both
// machines go from Idle back to Idle on Bench.Order.
constexpr char Texts[] = R"(<root>: Kernel/Protocols
Bench : 0x75
  Flags
    Mode
      1
        A : 1
        B : 4
  Messages
    Order : 1
      1
        Count : int
        Inner
        Name : string
    Note : 2
      1
        Text : string
    Tick : 3
      1
<root>: Kernel/StateMachines
Bench.Send
  States
    Idle
      Transitions : 0
        Bench.Order : "Idle"
          Handler : "Go"
Bench.Answer
  States
    Idle
      Transitions : 0
        Bench.Order : "Idle"
          Handler : "Reply"
<root>: Kernel/StateMachines/Handlers
Bench.Send
  Go : 21
    Send : "peer"
      Bench.Order : 1
        Count : "?n"
        Inner : "?activator.Inner"
        Name : "?activator.Inner.Text"
    Store
      Count : "?n"
Bench.Answer
  Reply : 5
    Send : "peer"
      Bench.Tick : 1
)";

struct Fixture : Testing::ReflectedRegistry {
  Fixture() : ReflectedRegistry({Texts}) {}

  // An Order with Count 3 whose Inner is a Note with Text "deep".
  SmartPointer<IMessage> Order() {
    // Messages are created through their descriptors, looked up by full name, so these names must
    // match the protocol text above.
    SmartPointer<IMessageInfo> orderInfo, noteInfo;
    orderInfo.Attach(reflection->QueryMessageDescriptor("Bench.Order"));
    noteInfo.Attach(reflection->QueryMessageDescriptor("Bench.Note"));
    SmartPointer<IMessage> order, note;
    order.Attach(orderInfo->CreateMessage(1, 0));
    note.Attach(noteInfo->CreateMessage(1, 0));
    Variant text("deep"), count(3);
    note->SetArgument(0, &text);
    Variant inner(static_cast<IExportable*>(note));
    // Argument numbers follow the order in the protocol text: Count is 0, Inner is 1 and Name is
    // 2. Name is left unset here, as the Send handler takes its own Name from Inner.Text.
    order->SetArgument(0, &count);
    order->SetArgument(1, &inner);
    return order;
  }
};

// In order: a path through a nested message (reaching "deep" in the order built above), flag names
// whose values 1 and 4 share no bits, an indexed list element, and text that refers to nothing.
char const* const Expressions[] = {"?msg.Inner.Text", "<Mode: A, B>", "$A[1]", "plain text"};

// The benchmark argument is an index into Expressions. All the variables are set before timing for
// every expression, so each one runs against the same machine state.
void BM_Evaluate(benchmark::State& state) {
  Fixture fixture;
  SmartPointer<StateMachine> machine;
  machine.Attach(new StateMachine(fixture.reflection));
  SmartPointer<IMessage> order = fixture.Order();
  SmartPointer<Variant> held;
  held.Attach(new Variant(static_cast<IExportable*>(order)));
  machine->SetVariable("?msg", held);
  Variant one(1), two(2);
  SmartPointer<Variant> list;
  list.Attach(new Variant(std::vector<IVariant*>{&one, &two}));
  machine->SetVariable("$A", list);
  std::string const text = Expressions[state.range(0)];
  for (auto _ : state) {
    // A new value for each pass, so evaluation starts from the original text every time. It lives
    // on the stack, which leaves the heap allocation of the Variant object itself out of the
    // figure.
    Variant value(text);
    benchmark::DoNotOptimize(machine->TryEvalVariable(&value, "", 1));
  }
  // The argument is only an index, so the label shows which expression a result belongs to.
  state.SetLabel(text);
}
// DenseRange includes both ends, giving 0, 1, 2 and 3; a new entry in Expressions needs the upper
// end raised with it.
BENCHMARK(BM_Evaluate)->DenseRange(0, 3)->ArgName("expression");

// Runs the machine's one transition, with its handler, once per iteration.
void PlayHandler(benchmark::State& state, char const* machineName) {
  Fixture fixture;
  SmartPointer<StateMachineLoader> loader;
  loader.Attach(new StateMachineLoader());
  SmartPointer<IStateMachine> machine;
  machine.Attach(loader->LoadStateMachine(machineName, fixture.registry, fixture.reflection));
  SmartPointer<NullMachineContext> context;
  context.Attach(new NullMachineContext());
  NullDispatcher dispatcher;
  machine->Start(context);
  SmartPointer<IMessage> order = fixture.Order();
  // The same order can be replayed because the transition ends in the state it began in.
  for (auto _ : state) machine->HandleEvent(order, &dispatcher);
  // Items are messages the dispatcher counted, not iterations. Each handler lists one Send, so the
  // two should agree, and a handler that sent nothing would show as zero items.
  state.SetItemsProcessed(static_cast<int64_t>(dispatcher.SentCount()));
  machine->Stop();
  StopTimersPool();
}

// One message through a class 21 handler: locals reset, one Store entry, one message of
// three evaluated arguments built and sent.
void BM_DeclarativeSend(benchmark::State& state) {
  // The arguments come from the local ?n, from the received order's Inner and from the Text inside
  // it, so this covers a plain variable, a one-step path and a two-step path.
  PlayHandler(state, "Bench.Send");
}
BENCHMARK(BM_DeclarativeSend);

// The answer of a ping-pong: a class 5 handler that sends one message without arguments.
void BM_DeclarativeAnswer(benchmark::State& state) {
  // The handler reads nothing from the order, so the gap to BM_DeclarativeSend shows roughly what
  // storing and evaluating the arguments adds.
  PlayHandler(state, "Bench.Answer");
}
BENCHMARK(BM_DeclarativeAnswer);

}  // namespace
BENCHMARK_MAIN();
