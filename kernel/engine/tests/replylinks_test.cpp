// The waiting states and transitions that the loader builds for the Receive sections of
// handlers: shared next states, Default, Ignore, Continue, deferred alternatives and Verify
// alternatives with replies of their own.

#include <gtest/gtest.h>

#include "kernel/api/istate.h"
#include "kernel/api/istatemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/tests/engine_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;

// Idle leads to T on Ask (WithDefault, 2 stages), Ping (Shapes, 2 stages) and Pong (Checked,
// 1 stage), in that order of their names.
constexpr char Machines[] = R"(<root>: Kernel/StateMachines
Test.Links
  States
    Idle
      Transitions : 0
        Probe.Ask : "T"
          Handler : "WithDefault"
        Probe.Ping : "T"
          Handler : "Shapes"
        Probe.Pong : "T"
          Handler : "Checked"
    T
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Test.Links
  WithDefault : 5
    Send : "peer"
      Receive
        Default
          Send : "peer"
            Receive
              q
                Probe.Fail
        a
          Probe.Answer
        b
          Other.Ping
  Shapes : 5
    Send : "peer"
      Receive
        Ignore
          Probe.Noise
        a
          Probe.Answer
          Probe.Fail
          Continue
          Send : "peer"
            Receive
              x
                Probe.Ask
        b
          Other.Ping
        c : "-"
          Send : "peer"
            Receive
              y
                Probe.Pong
        d
          Probe.Default
  Checked : 3
    Verify
      Default
        Send : "peer"
          Receive
            z
              Probe.Answer
      v
        Probe.Pong
        Send : "peer"
          Receive
            w
              Probe.Fail
)";

class ReplyLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    machine.Attach(loader->LoadStateMachine("Test.Links", fixture.registry, fixture.reflection));
  }
  void TearDown() override { StopTimersPool(); }

  // The state that a message of code leads to from the named state, "none" without one.
  std::string Target(char const* from, unsigned int code) {
    SmartPointer<IState> state;
    state.Attach(machine->GetState(from));
    SmartPointer<IState> target;
    target.Attach(state->HandleEvent(code));
    return target ? target->GetName() : "none";
  }

  struct Link {
    char const* from;
    unsigned int code;
    char const* to;
  };
  void Expect(std::initializer_list<Link> links) {
    for (Link const& link : links)
      EXPECT_EQ(Target(link.from, link.code), link.to) << link.from << " on " << std::hex << link.code;
  }

  EngineRegistry fixture{Machines};
  SmartPointer<IStateMachine> machine;
};

TEST_F(ReplyLinksTest, ADefaultBeforeTheLastStageGivesEveryReplyItsOneNextState) {
  Expect({
      {"Idle", Code::Ask, "@st1"},
      {"@st1", Code::Answer, "@st2"},
      {"@st1", Code::OtherPing, "@st2"},
      {"@st1", Code::Noise, "@st2"},
      {"@st1", Code::Shift, "T"},
      {"@st2", Code::Fail, "T"},
      {"@st2", Code::Shift, "T"},
      {"@st2", Code::Answer, "none"},
  });
}

TEST_F(ReplyLinksTest, AlternativesShareNextStatesByMessageAndProtocol) {
  Expect({
      {"Idle", Code::Ping, "@st3"},
      // Ignore: the waiting state takes the message and stays.
      {"@st3", Code::Noise, "@st3"},
      // Two messages of one alternative, and the protocol's Default of a later one, share a
      // next state; a message of another protocol gets its own.
      {"@st3", Code::Answer, "@st4"},
      {"@st3", Code::Fail, "@st4"},
      {"@st3", Code::Probe, "@st4"},
      {"@st3", Code::Pong, "@st4"},
      {"@st3", Code::OtherPing, "@st5"},
      {"@st3", Code::Shift, "T"},
      {"@st4", Code::Shift, "T"},
      {"@st5", Code::Shift, "T"},
      // Continue leads back to waiting for the same section.
      {"@st4", Code::ResetWait, "@st3"},
      {"@st5", Code::ResetWait, "none"},
      // The last stage: a's own reply from its next state; the deferred "-" alternative's
      // reply from every next state of the section.
      {"@st4", Code::Ask, "T"},
      {"@st4", Code::Pong, "T"},
      {"@st5", Code::Pong, "T"},
      {"@st5", Code::Ask, "none"},
      {"T", Code::Shift, "T"},
  });
}

TEST_F(ReplyLinksTest, VerifyAlternativesWaitForTheirOwnReplies) {
  Expect({
      {"Idle", Code::Pong, "@st6"},
      {"@st6", Code::Answer, "T"},
      {"@st6", Code::Fail, "T"},
      {"@st6", Code::Shift, "T"},
      {"@st6", Code::Pong, "none"},
  });
  SmartPointer<IState> waiting;
  waiting.Attach(machine->GetState("@st6"));
  EXPECT_TRUE(waiting->GetIsPostponeFilter());
}

TEST_F(ReplyLinksTest, IntermediateStateNamesStartAgainInEveryLoad) {
  SmartPointer<StateMachineLoader> loader;
  loader.Attach(new StateMachineLoader());
  SmartPointer<IStateMachine> again;
  again.Attach(loader->LoadStateMachine("Test.Links", fixture.registry, fixture.reflection));
  SmartPointer<IState> idle;
  idle.Attach(again->GetState("Idle"));
  SmartPointer<IState> first;
  first.Attach(idle->HandleEvent(Code::Ask));
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->GetName(), "@st1");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
