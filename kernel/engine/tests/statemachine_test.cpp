/*
 * Runs whole state machines against a RecordingContext that writes down, in order, what the
 * machine asks of its owner. A machine comes from registry text through the loader or is put
 * together by hand from GetState and AddTransition; after Start, messages go in through
 * HandleEvent and the recorded calls are compared as strings. In the Basic machine a served
 * message shows as filter lifted, outbox set, OnTransition, transition registered, then new filter
 * set and outbox reopened, and the checks by index depend on that order. Later tests attach
 * handler descriptors, whose class byte decides what happens to the local variables and the
 * receive stage.
 */
#include "kernel/engine/statemachine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kernel/core/exceptions.h"
#include "kernel/engine/state.h"
#include "kernel/engine/statemachinehandler.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Calls = std::vector<std::string>;
using Testing::MergeTreeText;
using Testing::NewMessage;
using Testing::RecordingDispatcher;
using Testing::RefCount;

// Busy is numbered 1, Idle 2 (the first target that Busy names) and End 3.
constexpr char Basic[] = R"(<root>: Kernel/StateMachines
Test.Basic
  Options
    StartState : "Idle"
  States
    Idle
      Transitions : 1
        Kernel.Stop : "End"
        Probe.Default : "Idle"
        Probe.Ping : "Busy"
          CanRaise : 1
            Probe.Pong
    Busy
      Transitions : 0
        Default : "Busy"
        Probe.Pong : "Idle"
    End
      IsEndState : True
      TimeOut : 60000
      Transitions : 0
)";

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { context.Attach(new RecordingContext()); }
  // Runs before the fixture's members are destroyed, so the pool is stopped while the context that
  // its time-outs call still exists.
  void TearDown() override { StopTimersPool(); }

  SmartPointer<IStateMachine> Load(char const* name) {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    SmartPointer<IStateMachine> machine;
    machine.Attach(loader->LoadStateMachine(name, fixture.registry, fixture.reflection));
    return machine;
  }

  SmartPointer<StateMachine> Empty() {
    SmartPointer<StateMachine> machine;
    machine.Attach(new StateMachine(fixture.reflection));
    return machine;
  }

  void Send(IStateMachine* machine, unsigned int code) {
    machine->HandleEvent(NewMessage(code), &dispatcher);
  }

  // GetState creates a state for an unknown name, so a misspelt name yields a fresh number and not
  // a null.
  static short Id(IStateMachine* machine, char const* name) {
    SmartPointer<IState> state;
    state.Attach(machine->GetState(name));
    return state->GetStateId();
  }

  EngineRegistry fixture{Basic};
  SmartPointer<RecordingContext> context;
  RecordingDispatcher dispatcher;
};

TEST_F(StateMachineTest, StartEntersTheStartStateAndEachMessageRunsOneTransition) {
  SmartPointer<IStateMachine> machine = Load("Test.Basic");
  EXPECT_EQ(Id(machine, "Busy"), 1);
  EXPECT_EQ(Id(machine, "Idle"), 2);
  EXPECT_EQ(Id(machine, "End"), 3);

  machine->Start(context);
  // The second Start does nothing: one filter and one OnMachineStarted are recorded for both
  // calls.
  machine->Start(context);
  EXPECT_EQ(context->TakeCalls(), (Calls{"SetFilter postpone {4,700000,700001}", "OnMachineStarted"}));

  // Idle has Transitions 1 and is announced as postpone, Busy has 0 and is announced as drop. The
  // outbox is limited to Probe.Pong, 700002, from CanRaise while OnTransition runs from 2 to 1,
  // and is opened again under Busy with the next target still unknown, shown as ?.
  Send(machine, Code::Ping);
  EXPECT_EQ(context->TakeCalls(), (Calls{
                                      "SetFilter postpone null",
                                      "SetOutboxFilter {700002} Idle Busy",
                                      "OnTransition 2 1",
                                      "RegisterTransition Idle Busy 700001",
                                      "SetFilter drop {0}",
                                      "SetOutboxFilter null Busy ?",
                                  }));

  // Busy takes every message through its transition on 0, and returns to Idle on Pong.
  Send(machine, Code::Stop);
  // Index 3 is the report, after filter, outbox and OnTransition. TakeCalls also empties the
  // record, so the indexes start from zero for the next message.
  EXPECT_EQ(context->TakeCalls()[3], "RegisterTransition Busy Busy 4");
  Send(machine, Code::Pong);
  EXPECT_EQ(context->TakeCalls()[3], "RegisterTransition Busy Idle 700002");

  // A protocol-wide transition serves every other message of that protocol.
  Send(machine, Code::Noise);
  EXPECT_EQ(context->TakeCalls()[1], "SetOutboxFilter null Idle Idle");

  // A message without a transition changes and reports nothing.
  Send(machine, Code::OtherPing);
  EXPECT_EQ(context->TakeCalls(), Calls{});
}

TEST_F(StateMachineTest, EnteringTheEndStateStopsTheMachineAndWithdrawsItsTimeOut) {
  SmartPointer<IStateMachine> machine = Load("Test.Basic");
  machine->Start(context);
  context->TakeCalls();
  Send(machine, Code::Stop);
  EXPECT_EQ(context->TakeCalls(), (Calls{
                                      "SetFilter postpone null",
                                      "SetOutboxFilter null Idle End",
                                      "OnTransition 2 3",
                                      "RegisterTransition Idle End 4",
                                      "SetFilter drop {}",
                                      "SetOutboxFilter null End ?",
                                      "OnMachineStopped",
                                  }));
  EXPECT_FALSE(machine->GetIsStarted());
  EXPECT_EQ(g_Timers.PendingCount(), 0u);
  // The stopped machine holds no reference on its owner and ignores further messages.
  EXPECT_EQ(RefCount(context), 1);
  Send(machine, Code::Ping);
  EXPECT_EQ(context->TakeCalls(), Calls{});
  SmartPointer<IVariant> master;
  master.Attach(machine->GetContextVariable("master"));
  EXPECT_FALSE(master);
}

TEST_F(StateMachineTest, EveryMessageStopsTheTimeOutAndATransitionRestartsIt) {
  MergeTreeText(fixture.registry, R"(<root>: Kernel/StateMachines
Test.Timed
  States
    Idle
      TimeOut : 60000
      Transitions : 0
        Probe.Ping : "Idle"
)");
  SmartPointer<IStateMachine> machine = Load("Test.Timed");
  machine->Start(context);
  EXPECT_EQ(g_Timers.PendingCount(), 1u);
  Send(machine, Code::Ping);
  // Still 1 and not 2: the message withdraws the running timer before the transition back to Idle
  // arms a new one.
  EXPECT_EQ(g_Timers.PendingCount(), 1u);
  // Calls leaves the record in place, so the two calls made by Start come first and the report
  // moves from index 3 to 5.
  EXPECT_EQ(context->Calls()[5], "RegisterTransition Idle Idle 700001");
  Send(machine, Code::Pong);
  // Pong has no transition here, so nothing re-arms the timer: the machine stays in Idle without a
  // time-out until a transition enters a state again.
  EXPECT_EQ(g_Timers.PendingCount(), 0u);

  // The owner's override replaces the state's own time-out once.
  context->overrides = {0};
  Send(machine, Code::Ping);
  EXPECT_TRUE(context->WaitForTimeOuts(1));
  machine->Stop();
}

TEST_F(StateMachineTest, AFailingHandlerLeavesTheOwnerListeningInTheSameState) {
  SmartPointer<IStateMachine> machine = Load("Test.Basic");
  machine->Start(context);
  context->TakeCalls();
  // The hook throws in the middle of the sequence, after the filter was lifted. The machine puts
  // Idle's filter back, reopens the outbox and lets the exception pass on; without that the owner
  // would be left with the null filter. No RegisterTransition is recorded.
  context->onTransition = [](short, short, IMessage*) { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(Send(machine, Code::Ping), std::runtime_error);
  EXPECT_EQ(context->TakeCalls(), (Calls{
                                      "SetFilter postpone null",
                                      "SetOutboxFilter {700002} Idle Busy",
                                      "OnTransition 2 1",
                                      "SetFilter postpone {4,700000,700001}",
                                      "SetOutboxFilter null Idle ?",
                                  }));
  context->onTransition = nullptr;
  Send(machine, Code::Ping);
  EXPECT_EQ(context->TakeCalls()[3], "RegisterTransition Idle Busy 700001");
}

TEST_F(StateMachineTest, AMachineWithoutAStartStateIgnoresMessages) {
  SmartPointer<StateMachine> machine = Empty();
  SmartPointer<IState> a, b;
  a.Attach(machine->GetState("A"));
  b.Attach(machine->GetState("B"));
  // A catch-all would serve Ping if there were a current state; with none, Start sets no filter
  // and the message finds nothing to leave from.
  machine->AddTransition(a, b, 0, nullptr, nullptr, 0);
  machine->Start(context);
  EXPECT_EQ(context->TakeCalls(), Calls{"OnMachineStarted"});
  Send(machine, Code::Ping);
  EXPECT_EQ(context->TakeCalls(), Calls{});
}

TEST_F(StateMachineTest, StatesAreNumberedOnceByNameAndNoFurtherThanSixteenBits) {
  try {
    StateMachine refused(nullptr);
    FAIL() << "a machine without reflection was built";
  } catch (NullReferenceException const& error) {
    EXPECT_TRUE(std::string(error.what()).ends_with("Reflector could not be null!"));
  }
  SmartPointer<StateMachine> machine = Empty();
  SmartPointer<IState> first;
  first.Attach(machine->GetState("A"));
  SmartPointer<IState> same;
  same.Attach(machine->GetState("A"));
  EXPECT_EQ(first, static_cast<IState*>(same));
  EXPECT_EQ(first->GetStateId(), 1);

  SmartPointer<State> duplicate;
  duplicate.Attach(new State());
  duplicate->SetName("A");
  duplicate->SetIsStartState(true);
  // The name A is taken, so this state is passed over without an exception: it gets no number, no
  // reference is kept, and its start flag does not make it current.
  machine->AddState(duplicate);
  EXPECT_EQ(duplicate->GetStateId(), 0);
  EXPECT_EQ(RefCount(duplicate), 1);
  EXPECT_EQ(machine->PeekCurrentState(), nullptr);
  EXPECT_THROW(machine->AddState(nullptr), NullReferenceException);

  // A holds number 1, so the names 2 to 32767 get the numbers they spell. 32767 is the largest
  // signed 16-bit value, and the next new name throws instead of wrapping to a negative number.
  for (int i = 2; i <= 32767; ++i) {
    SmartPointer<IState> state;
    state.Attach(machine->GetState(std::to_string(i).c_str()));
  }
  EXPECT_EQ(Id(machine, "32767"), 32767);
  EXPECT_THROW(Id(machine, "one too many"), KernelException);
}

// A handler descriptor whose class byte 255 runs nothing: only the engine's own steps show.
SmartPointer<IStateMachineHandler> Descriptor() {
  SmartPointer<IStateMachineHandler> handler;
  handler.Attach(new StateMachineHandler(nullptr));
  return handler;
}

TEST_F(StateMachineTest, OnePassThroughIntermediateStatesIsReportedOnce) {
  SmartPointer<StateMachine> machine = Empty();
  SmartPointer<IState> a, wait1, wait2, b;
  a.Attach(machine->GetState("A"));
  wait1.Attach(machine->GetState("@st1"));
  wait2.Attach(machine->GetState("@st2"));
  b.Attach(machine->GetState("B"));
  a->SetIsStartState(true);
  auto handler = Descriptor();
  // A to B takes three messages, but the report waits for B and names the first source and the
  // first code, A and 700001, not those of the last step.
  machine->AddTransition(a, wait1, Code::Ping, nullptr, handler, 255);
  machine->AddTransition(wait1, wait2, Code::Pong, nullptr, handler, 255);
  machine->AddTransition(wait2, b, Code::Answer, nullptr, handler, 255);
  // Compiled handlers report a transition out of a waiting state too, and do not hold back
  // one into it.
  machine->AddTransition(b, wait1, Code::Ask, nullptr, nullptr, 0);
  // Entering @st1 from B through a compiled handler leaves the remembered origin alone, so the way
  // out is reported with A and 700001 from the first pass, not with B and 700003.
  machine->AddTransition(wait1, a, Code::Fail, nullptr, nullptr, 0);
  machine->Start(context);

  auto reports = [&] {
    Calls found;
    for (std::string const& call : context->TakeCalls())
      if (call.starts_with("RegisterTransition")) found.push_back(call);
    return found;
  };
  Send(machine, Code::Ping);
  Send(machine, Code::Pong);
  Send(machine, Code::Answer);
  EXPECT_EQ(reports(), Calls{"RegisterTransition A B 700001"});
  Send(machine, Code::Ask);
  EXPECT_EQ(reports(), Calls{"RegisterTransition B @st1 700003"});
  Send(machine, Code::Fail);
  EXPECT_EQ(reports(), Calls{"RegisterTransition A A 700001"});
}

TEST_F(StateMachineTest, HandlerLookupFallsBackToTheProtocolThenZero) {
  SmartPointer<StateMachine> machine = Empty();
  SmartPointer<IState> a, b;
  a.Attach(machine->GetState("A"));
  b.Attach(machine->GetState("B"));
  a->SetIsStartState(true);
  auto protocolWide = Descriptor();
  auto catchAll = Descriptor();
  // Class 17 resets the local variables, so the handled message becomes "activator".
  machine->AddTransition(a, a, Code::Probe, nullptr, protocolWide, 17);
  machine->AddTransition(a, b, 0, nullptr, catchAll, 17);
  // Same code and target again: the first handler stays. Both counts are 2, the local pointer plus
  // one transition, so protocolWide is held for Probe and not for 0.
  machine->AddTransition(a, b, 0, nullptr, protocolWide, 17);
  EXPECT_EQ(RefCount(catchAll), 2);
  EXPECT_EQ(RefCount(protocolWide), 2);
  machine->Start(context);

  struct Case {
    unsigned int code;
    char const* report;
  } const cases[] = {{Code::Pong, "RegisterTransition A A 700002"}, {Code::Stop, "RegisterTransition A B 4"}};
  // Pong has to come first: it leads back to A, while Stop moves on to B, which has no
  // transitions.
  for (Case const& c : cases) {
    context->TakeCalls();
    SmartPointer<IMessage> message = NewMessage(c.code);
    machine->HandleEvent(message, &dispatcher);
    Calls const calls = context->TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    // The handler is a descriptor and one call fewer precedes the report, so it stands at index 2,
    // not at 3 as in the Basic machine.
    EXPECT_EQ(calls[2], c.report);
    IVariant* activator = machine->PeekLocalVariable("activator");
    ASSERT_TRUE(activator);
    EXPECT_EQ(HeldObject(activator), static_cast<IExportable*>(message.operator IMessage*()));
  }
}

constexpr char PhaseHandlers[] = R"(<root>: Handlers
WithReceive : 5
  Send : "1"
    Receive
      a
WithoutReceive : 5
  Send : "1"
)";

TEST_F(StateMachineTest, HandlerPrologueFollowsTheClassBits) {
  MergeTreeText(fixture.registry, PhaseHandlers);
  SmartPointer<StateMachine> machine = Empty();
  SmartPointer<IState> a;
  a.Attach(machine->GetState("A"));
  a->SetIsStartState(true);
  // The number given to SetHandlerClass here comes back as GetReceiveStageCount once a message has
  // reached the handler.
  auto handlerAt = [&](char const* path, unsigned char stages) {
    SmartPointer<IRegistryKey> key;
    key.Attach(fixture.registry->Open(path, false));
    SmartPointer<IStateMachineHandler> handler;
    handler.Attach(new StateMachineHandler(key));
    handler->SetHandlerClass(stages);
    return handler;
  };
  machine->AddTransition(a, a, Code::Ping, nullptr, handlerAt("Handlers/WithReceive", 1), 5);
  machine->AddTransition(a, a, Code::Pong, nullptr, handlerAt("Handlers/WithoutReceive", 0), 148);
  machine->AddTransition(a, a, Code::Answer, nullptr, handlerAt("Handlers/WithoutReceive", 0), 254);
  machine->Start(context);

  SmartPointer<IMessage> ping = NewMessage(Code::Ping);
  // The ? marks a local variable when it is set; HasLocalVariable and PeekLocalVariable take the
  // name without it.
  machine->SetVariable("?kept", "x");
  machine->HandleEvent(ping, &dispatcher);
  EXPECT_FALSE(machine->HasLocalVariable("kept"));
  EXPECT_EQ(machine->GetReceiveStage(), 0);
  // One stage is expected and none is done yet, so the Receive section under Send is now pending.
  EXPECT_EQ(machine->GetReceiveStageCount(), 1);
  ASSERT_TRUE(machine->GetPendingReceiveSection());
  EXPECT_STREQ(machine->GetPendingReceiveSection()->GetName(), "Receive");

  // Fast with E keeps the locals and points "event" at its message.
  machine->SetVariable("?kept", "x");
  SmartPointer<IMessage> pong = NewMessage(Code::Pong);
  machine->HandleEvent(pong, &dispatcher);
  EXPECT_TRUE(machine->HasLocalVariable("kept"));
  EXPECT_TRUE(machine->HasLocalVariable("activator"));
  EXPECT_EQ(HeldObject(machine->PeekLocalVariable("event")),
            static_cast<IExportable*>(pong.operator IMessage*()));
  EXPECT_EQ(machine->GetReceiveStageCount(), 0);
  EXPECT_EQ(machine->GetPendingReceiveSection(), nullptr);

  // The reply matcher counts a stage up without resetting anything.
  machine->HandleEvent(NewMessage(Code::Answer), &dispatcher);
  // Two Answers take the stage from 0 to 2 though this handler was given a stage count of 0: the
  // counter is not held to the count.
  machine->HandleEvent(NewMessage(Code::Answer), &dispatcher);
  EXPECT_EQ(machine->GetReceiveStage(), 2);
  EXPECT_TRUE(machine->HasLocalVariable("kept"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
