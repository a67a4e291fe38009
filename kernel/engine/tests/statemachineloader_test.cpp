/*
 * Loads state machines from a registry description and checks the object graph that results:
 * states, transitions, filters and the extra waiting states made for handlers that expect replies.
 * Load runs a StateMachineLoader over the registry and reflection data of the fixture; Get, Target
 * and Accepted then turn the machine's answers into plain values to compare. One test also starts
 * its machine, to see which handler a transition runs. The last test covers descriptions that must
 * be refused, each with the exact text of its exception.
 */
#include "kernel/engine/statemachineloader.h"

#include <gtest/gtest.h>

#include "kernel/api/istate.h"
#include "kernel/core/exceptions.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/timerspool.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::NewMessage;
using Testing::RecordingDispatcher;

// Holds two trees. The first gives each machine its states and transitions, the second the
// handlers, which are found by machine name and then by handler name. OnlyPong can therefore be
// declared for Test.Verified and again for Test.Unaccepted without a clash.
constexpr char Machines[] = R"(<root>: Kernel/StateMachines
Test.Full
  Options
    StartState : "Ready"
  States
    A
      TimeOut
      IsEndState : False
      Transitions : 2
        Probe.Ask : "Ghost"
          CanRaise : 1
            Probe.Answer
            Probe.Other
            Probe.Stray
          Handler : "Declared"
        Probe.Ping : "B"
          CanRaise : 1
    B
      TimeOut : 250
      IsEndState : True
      Transitions : 1
        Probe.Pong : "A"
          Handler : "Undeclared"
    Lonely
Test.NoOptions
  States
    Idle
      Transitions : 1
Test.NoIdle
  States
    Work
      Transitions : 0
Test.Reply
  States
    Idle
      Transitions : 0
        Probe.Ask : "Done"
          Handler : "Request"
        Probe.Ping : "Done"
          Handler : "TwoStages"
    Done
      Transitions : 0
Test.Verified
  States
    Idle
      Transitions : 0
        Default : "Idle"
          Handler : "OnlyPong"
        Probe.Answer : "Idle"
          Handler : "WithDefault"
        Probe.Ask : "Idle"
          Handler : "Dash"
        Probe.Fail : "Idle"
          Handler : "ActionsOnly"
        Probe.Ping : "Idle"
          Handler : "FirstNames"
Test.NoStates
  Options
Test.BadCanRaise
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          CanRaise : 1
            Nowhere.Ping
Test.BadActivator
  States
    Idle
      Transitions : 0
        Nowhere.Ping : "Idle"
Test.Unaccepted
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          Handler : "OnlyPong"
Test.BadVerifyName
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          Handler : "Misspelt"
Test.BadReply
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          Handler : "BadReply"
Test.BadIgnore
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          Handler : "BadIgnore"
Test.Conflict
  States
    Idle
      Transitions : 0
        Probe.Ping : "T"
          Handler : "IgnoredAndAwaited"
<root>: Kernel/StateMachines/Handlers
Test.Full
  Declared : 21
Test.Reply
  Request : 5
    Send : "peer"
      Probe.Ask : 1
      Receive
        a
          Probe.Answer
  TwoStages : 5
    Send : "peer"
      Receive
        a
          Probe.Answer
          Send : "peer"
            Receive
              b
                Probe.Fail
Test.Verified
  OnlyPong : 3
    Verify
      a
        Probe.Pong
  WithDefault : 3
    Verify
      Default
      a
        Probe.Pong
  Dash : 3
    Verify
      a : "-"
        Probe.Pong
  ActionsOnly : 3
    Verify
      a
        Set
          x : "1"
  FirstNames : 3
    Verify
      a
        Probe.Ping
      b
        Nowhere.Ping
Test.Unaccepted
  OnlyPong : 3
    Verify
      a
        Probe.Pong
Test.BadVerifyName
  Misspelt : 3
    Verify
      a
        Nowhere.Ping
Test.BadReply
  BadReply : 5
    Send : "peer"
      Receive
        a
          Nowhere.Answer
Test.BadIgnore
  BadIgnore : 5
    Send : "peer"
      Receive
        Ignore
          Nowhere.Noise
        a
          Probe.Answer
Test.Conflict
  IgnoredAndAwaited : 5
    Send : "peer"
      Receive
        Ignore
          Probe.Answer
        a
          Probe.Answer
)";

class StateMachineLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTimersPool(); }

  // The caller gets only the machine; the local loader pointer is dropped on return. A
  // KernelException passes through to the caller, which the test of damaged descriptions relies
  // on.
  SmartPointer<IStateMachine> Load(char const* name) {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    SmartPointer<IStateMachine> machine;
    machine.Attach(loader->LoadStateMachine(name, fixture.registry, fixture.reflection));
    return machine;
  }

  static SmartPointer<IState> Get(IStateMachine* machine, char const* name) {
    SmartPointer<IState> state;
    state.Attach(machine->GetState(name));
    return state;
  }

  static std::string Target(IState* state, unsigned int code) {
    SmartPointer<IState> target;
    target.Attach(state->HandleEvent(code));
    return target ? target->GetName() : "none";
  }

  // Codes writes the filter as text with hexadecimal codes, so 700004 in these sets is the 7340036
  // of the conflict text in the last test.
  static std::string Accepted(IState* state) {
    SmartPointer<IMessageFilter> filter;
    filter.Attach(state->GetAllowedEvents());
    return Codes(filter);
  }

  // Built anew for each test, because loading can add keys to the registry, as the undeclared
  // handler of Test.Full shows.
  EngineRegistry fixture{Machines};
};

// Ids follow first mention. A is read first and gets 1, its targets Ghost and B get 2 and 3 before
// the key of B is reached, Lonely gets 4, and Ready, named only as the StartState, comes last with
// 5. A TimeOut key without a value gives 0, while a state without the key has -1. Transitions : 1
// on B sets the postpone flag; the 2 on A does not.
TEST_F(StateMachineLoaderTest, StatesTakeTheirValuesAndAreNumberedInTheOrderMet) {
  SmartPointer<IStateMachine> machine = Load("Test.Full");
  EXPECT_FALSE(machine->GetIsStarted());
  struct Case {
    char const* name;
    short id;
    int timeOut;
    bool end;
    bool postpone;
    bool start;
  } const cases[] = {
      {"A", 1, 0, false, false, false},     {"Ghost", 2, -1, false, false, false},
      {"B", 3, 250, true, true, false},     {"Lonely", 4, -1, false, false, false},
      {"Ready", 5, -1, false, false, true},
  };
  for (Case const& c : cases) {
    SmartPointer<IState> state = Get(machine, c.name);
    EXPECT_EQ(state->GetStateId(), c.id) << c.name;
    EXPECT_EQ(state->GetTimeOut(), c.timeOut) << c.name;
    EXPECT_EQ(state->GetIsStopState(), c.end) << c.name;
    EXPECT_EQ(state->GetIsPostponeFilter(), c.postpone) << c.name;
    EXPECT_EQ(state->GetIsStartState(), c.start) << c.name;
  }
}

TEST_F(StateMachineLoaderTest, TransitionsCarryTheirCanRaiseFiltersAndHandlers) {
  SmartPointer<IStateMachine> machine = Load("Test.Full");
  SmartPointer<IState> a = Get(machine, "A");
  EXPECT_EQ(Target(a, Code::Ask), "Ghost");
  EXPECT_EQ(Target(a, Code::Ping), "B");
  EXPECT_EQ(Accepted(a), "{700001,700003}");
  SmartPointer<IMessageFilter> outgoing;
  outgoing.Attach(a->GetAllowedEvents(Code::Ask));
  EXPECT_EQ(Codes(outgoing), "{700004,700000}");
  outgoing.Attach(a->GetAllowedEvents(Code::Ping));
  // A CanRaise key without entries gives an empty filter, which differs from the null filter of a
  // transition without the key, as Pong below shows.
  EXPECT_EQ(Codes(outgoing), "{}");
  SmartPointer<IState> b = Get(machine, "B");
  outgoing.Attach(b->GetAllowedEvents(Code::Pong));
  EXPECT_EQ(Codes(outgoing), "null");

  // A handler that the description lacks leaves its empty key behind.
  RegistryKeyWrapper undeclared = RegistryKeyWrapper::Adopt(
      fixture.registry->Open("Kernel/StateMachines/Handlers/Test.Full/Undeclared", false));
  ASSERT_TRUE(undeclared);
  EXPECT_EQ(undeclared.GetValue<int>(), 0);
  EXPECT_EQ(undeclared->GetSubKeysCount(), 0u);

  // Declared (class 21) runs as a declarative handler instead of the compiled one.
  a->SetIsStartState(true);
  // Loading marks Ready as the start state, and Ready has no transitions. A is marked before Start
  // so that Ask can take the transition to Ghost.
  SmartPointer<RecordingContext> context;
  context.Attach(new RecordingContext());
  machine->Start(context);
  RecordingDispatcher dispatcher;
  machine->HandleEvent(NewMessage(Code::Ask), &dispatcher);
  // dynamic_cast needs a plain pointer and does not trigger the smart pointer's conversion, hence
  // the explicit operator call.
  auto* engine = dynamic_cast<StateMachine*>(machine.operator IStateMachine*());
  ASSERT_TRUE(engine);
  EXPECT_TRUE(engine->HasLocalVariable("activator"));
  std::vector<std::string> const calls = context->Calls();
  // A compiled handler would be recorded with the state ids, 1 for A and 2 for Ghost. The next
  // check proves that the transition did take place, so the zero does not come from an ignored
  // message.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnTransition 1 2"), 0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RegisterTransition A Ghost 700003"), calls.end());
  machine->Stop();
}

// In Test.NoOptions Idle is declared and gets id 1, with its postpone flag from Transitions : 1.
// In Test.NoIdle the loader has to create it after Work, so it gets id 2 and no flag.
TEST_F(StateMachineLoaderTest, WithoutOptionsTheStartStateIsIdle) {
  struct Case {
    char const* machine;
    short idleId;
    bool postpone;
  } const cases[] = {{"Test.NoOptions", 1, true}, {"Test.NoIdle", 2, false}};
  for (Case const& c : cases) {
    SmartPointer<IStateMachine> machine = Load(c.machine);
    SmartPointer<IState> idle = Get(machine, "Idle");
    EXPECT_TRUE(idle->GetIsStartState()) << c.machine;
    EXPECT_EQ(idle->GetStateId(), c.idleId) << c.machine;
    EXPECT_EQ(idle->GetIsPostponeFilter(), c.postpone) << c.machine;
  }
}

// Waiting states are numbered through the whole machine: the single stage of Request takes @st1,
// the two stages of TwoStages take @st2 and @st3. The last stage leads to the target written in
// the transition, here Done. Shift goes to Done from each of the three, so from @st2 it skips the
// stage still open.
TEST_F(StateMachineLoaderTest, ReplyStagesBecomeWaitingStatesAndTheirLinks) {
  SmartPointer<IStateMachine> machine = Load("Test.Reply");
  SmartPointer<IState> idle = Get(machine, "Idle"), done = Get(machine, "Done");
  // One stage: Idle waits in @st1 for Answer or Shift.
  EXPECT_EQ(Target(idle, Code::Ask), "@st1");
  SmartPointer<IState> wait = Get(machine, "@st1");
  EXPECT_TRUE(wait->GetIsPostponeFilter());
  EXPECT_EQ(Target(wait, Code::Answer), "Done");
  EXPECT_EQ(Target(wait, Code::Shift), "Done");
  EXPECT_EQ(Accepted(wait), "{13,700004}");
  EXPECT_EQ(Target(done, Code::Shift), "Done");

  // Two stages: Answer leads on to the second waiting state, Fail from there to Done.
  EXPECT_EQ(Target(idle, Code::Ping), "@st2");
  SmartPointer<IState> first = Get(machine, "@st2"), second = Get(machine, "@st3");
  EXPECT_EQ(Target(first, Code::Answer), "@st3");
  EXPECT_EQ(Target(first, Code::Shift), "Done");
  EXPECT_EQ(Target(second, Code::Fail), "Done");
  EXPECT_EQ(Target(second, Code::Shift), "Done");
  EXPECT_EQ(Accepted(second), "{13,700005}");
  EXPECT_TRUE(second->GetIsPostponeFilter());
}

TEST_F(StateMachineLoaderTest, AVerifySectionMustBeAbleToAcceptItsActivator) {
  // Default, "-", an alternative of actions only, a Default child and a first alternative
  // that names the activator all pass; the second alternative is then never resolved.
  SmartPointer<IStateMachine> machine = Load("Test.Verified");
  SmartPointer<IState> idle = Get(machine, "Idle");
  // Idle has five transitions, yet the one for Default reduces the filter to the single code 0.
  EXPECT_EQ(Accepted(idle), "{0}");
}

// Test.BadVerifyName has the unknown Nowhere.Ping in its first alternative and fails, whereas the
// same name in second place passed in FirstNames above. In Test.Conflict the Ignore entry for
// Answer keeps the machine in @st1 while alternative a sends the same code to T; one state cannot
// have two targets for one code.
TEST_F(StateMachineLoaderTest, EveryDamagedDescriptionFailsWithItsText) {
  struct Case {
    char const* machine;
    char const* text;
  } const cases[] = {
      {"Test.Missing", "Описатель машины состояний Test.Missing поврежден или недоступен! Загрузка прервана"},
      {"Test.NoStates",
       "Описатель машины состояний Test.NoStates поврежден! Состояния не определены. Загрузка прервана"},
      {"Test.BadCanRaise",
       "Ошибка загрузки машины состояний Test.BadCanRaise : Код сообщения в списке CanRaise Nowhere.Ping не "
       "определен!"},
      {"Test.BadActivator",
       "Ошибка загрузки машины состояний Test.BadActivator : Код сообщения-активатора перехода Nowhere.Ping "
       "не "
       "определен!"},
      {"Test.Unaccepted",
       "Ошибка загрузки машины состояний Test.Unaccepted : Декларативный обработчик OnlyPong "
       "сообщения-активатора перехода Probe.Ping не содержит в секции Verify данного сообщения и не обладает "
       "вариантом Default!"},
      {"Test.BadReply",
       "Ошибка загрузки машины состояний Test.BadReply : Код сообщения в секции Verify\\Send\\Receive "
       "Nowhere.Answer не определен!"},
      {"Test.BadIgnore",
       "Ошибка загрузки машины состояний Test.BadIgnore : Код сообщения в секции "
       "Verify\\Send\\Receive\\Ignore "
       "Nowhere.Noise не определен!"},
      {"Test.BadVerifyName",
       "Ошибка загрузки машины состояний Test.BadVerifyName : Код сообщения в списке Verify Nowhere.Ping не "
       "определен!"},
      {"Test.Conflict",
       "Ошибка регистрации перехода (конфликт). Код события: 7340036, текущее состояние: @st1, целевое "
       "состояние: T, уже имеющееся целевое состояние: @st1"},
  };
  for (Case const& c : cases) {
    try {
      Load(c.machine);
      // Without this line a description that loads would pass unnoticed. An exception of another
      // type leaves the try block and fails the test by itself.
      ADD_FAILURE() << c.machine << " loaded";
    } catch (KernelException const& error) {
      EXPECT_STREQ(error.what(), c.text) << c.machine;
    }
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
