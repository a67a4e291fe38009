// The handlers that verify the message that started them, after storing some of its
// arguments and setting variables: their phases, their prologues and how they end.

#include <gtest/gtest.h>

#include <string>

#include "kernel/api/istate.h"
#include "kernel/engine/statemachine.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/engine/timerspool.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/tests/talk_testing.h"
#include "testing/basics.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using namespace TalkTesting;
using Testing::NewMessage;
using Testing::RecordingDispatcher;

// A machine with one declared state, where each message code starts a handler of its own, so a
// test picks a handler by the message it sends. The first part maps codes to handlers and the
// second defines them. Nesting is given by the indentation, so lines must keep their depth.
constexpr char Machine[] = R"(<root>: Kernel/StateMachines
Test.Verifying
  States
    Idle
      Transitions : 0
        Probe.Ping : "Idle"
          Handler : "Staged"
        Talk.Ask : "Idle"
          Handler : "FastKeeps"
        Talk.Ask2 : "Idle"
          Handler : "EmptyStore"
        Talk.Go : "Idle"
          Handler : "FastEvent"
        Talk.Late : "Idle"
          Handler : "Matcher"
        Talk.Noise : "Idle"
          Handler : "NormalE"
        Talk.Reply : "Idle"
          Handler : "Full"
        Talk.Reply2 : "Idle"
          Handler : "BrokenStore"
<root>: Kernel/StateMachines/Handlers
Test.Verifying
  Full : 51
    Store
      N : "?n"
    Set
      ?limit : "?n"
    Verify
      Default
        Store
          Kind : "?fallback"
      small : "*"
        Talk.Reply
          N : "<range: [1, ?limit]>"
        Store
          Text : "?verified"
  BrokenStore : 51
    Store
      Kind : "?kind"
      Zzz : "?z"
    Set
      ?set : "x"
    Verify
      any : "*"
        Set
          ?verified : "yes"
  EmptyStore : 19
    Store
      Kind
    Verify
      any : "*"
        Set
          ?verified : "yes"
  FastKeeps : 50
    Store
    Set
      ?fast : "yes"
    Verify
      any : "-"
  FastEvent : 178
    Verify
      any : "-"
  NormalE : 131
    Verify
      any : "-"
  Matcher : 7
  Staged : 3
    Verify
      waiting : "-"
        ?never : "x"
        Send : "peer"
          Receive
            a
              Probe.Pong
)";

class VerifyHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SmartPointer<StateMachineLoader> loader;
    loader.Attach(new StateMachineLoader());
    SmartPointer<IStateMachine> loaded;
    loaded.Attach(loader->LoadStateMachine("Test.Verifying", fixture.registry, fixture.reflection));
    // The tests read local variables and receive stages from the machine itself, so they need the
    // concrete class and not the interface the loader returns. A failed cast gives null, which the
    // next line reports before the machine is used.
    machine = dynamic_cast<StateMachine*>(loaded.operator IStateMachine*());
    ASSERT_TRUE(machine);
    context.Attach(new RecordingContext());
    machine->Start(context);
  }
  void TearDown() override {
    // The machine is stopped before the timers pool is shut down.
    machine->Stop();
    StopTimersPool();
  }

  // Handles message and answers what was reported and which of the names are local
  // variables now, as "error <code>: <text>; " and "<name>=<text>; ".
  std::string Handle(IMessage* message) {
    // Drops what earlier messages reported, so the answer covers this message alone.
    dispatcher.Clear();
    machine->HandleEvent(message, &dispatcher);
    std::string text;
    for (auto const& sent : dispatcher.Sent()) {
      SmartPointer<IVariant> code, report;
      code.Attach(sent.message->GetArgument(0));
      report.Attach(sent.message->GetArgument(1));
      // Kind 18 is an error report with its code in argument 0 and its text in argument 1.
      // Anything else sent is noted by kind and target only.
      if (sent.message->GetKind() == 18)
        text += "error " + Variant::ConvertTo<std::string>(code) + ": " +
                Variant::ConvertTo<std::string>(report) + "; ";
      else
        text += "event " + std::to_string(sent.message->GetKind()) + " to " + sent.target + "; ";
    }
    // A fixed list of names gives the answer a fixed order. "activator" and "event" are not in it;
    // the tests compare those by identity through Local.
    for (char const* name : {"n", "limit", "verified", "fallback", "kind", "z", "set", "fast"}) {
      // A missing variable and one that holds null both peek as null, so whether it is listed
      // depends on the separate check for its existence.
      IVariant* value = machine->PeekLocalVariable(name);
      if (machine->HasLocalVariable(name))
        text += std::string(name) + "=" + (value ? Variant::ConvertTo<std::string>(value) : "null") + "; ";
    }
    return text;
  }

  // Gives the object inside a local variable, so a test can check that it is the very message it
  // sent and not one with equal content. A variable without a value gives null.
  IExportable* Local(char const* name) {
    IVariant* value = machine->PeekLocalVariable(name);
    return value ? HeldObject(value) : nullptr;
  }

  // The protocol and the machine text are joined because the handlers refer to the protocol's
  // message names. The joined string is a temporary that lives only until the constructor has
  // returned.
  EngineRegistry fixture{(std::string(TalkProtocol) + Machine).c_str()};
  SmartPointer<StateMachine> machine;
  SmartPointer<RecordingContext> context;
  RecordingDispatcher dispatcher;
};

// A message from "B" for handlers that are chosen by code alone.
SmartPointer<IMessage> Event(unsigned int code) {
  SmartPointer<IMessage> message = NewMessage(code);
  message->SetSourceId("B");
  return message;
}

// With N at 7, Store sets n, Set copies it to limit, and Verify tests 7 against the range from 1
// to 7; the matching alternative then stores the text in verified. With N at 0 the range runs from
// 1 to 0 and holds nothing, so Default stores the message code in fallback. That verified is
// missing from the second answer shows the reset.
TEST_F(VerifyHandlersTest, StoreThenSetThenVerify) {
  // Set sees what Store stored, and Verify what Set set.
  EXPECT_EQ(Handle(NewReply("B", 0, 7, "hi")), "n=7; limit=7; verified=hi; ");
  // A message that no alternative takes goes to Default; locals start afresh each time.
  EXPECT_EQ(Handle(NewReply("B", 0, 0, "hi")), "n=0; limit=0; fallback=7471107; ");
}

// Entries run in order and the first failure ends the handler: Kind is stored, the unknown name
// Zzz raises error 11, and neither set nor verified appears.
TEST_F(VerifyHandlersTest, AFailingStoreEntryEndsTheHandler) {
  // The first entry stays stored; neither Set nor Verify runs.
  EXPECT_EQ(Handle(Event(TalkCode::Reply2)),
            "error 11: Could not get argument Zzz for array of message  Talk.Reply2: index overflow.; "
            "kind=7471109; ");
  // Here the Store entry names an argument but no variable to put it in. The expected Russian text
  // says that the value could not be set and asks whether the variable is missing; it is compared
  // character by character.
  EXPECT_EQ(
      Handle(Event(TalkCode::Ask2)),
      "error 8: Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?; ");
}

// The steps build on each other: every message meets the locals that the one before it left
// behind, so their order is part of the test.
TEST_F(VerifyHandlersTest, FastHandlersKeepTheLocalsAndEKeepsTheEvent) {
  SmartPointer<IMessage> reply = NewReply("B", 0, 7, "hi");
  Handle(reply);
  // Taken as a plain address for comparison; reply keeps the message alive through the later
  // steps.
  IExportable* const activator = reply.operator IMessage*();
  EXPECT_EQ(Local("activator"), activator);

  // Fast: the previous handler's locals, "activator" among them, stay.
  EXPECT_EQ(Handle(Event(TalkCode::Ask)), "n=7; limit=7; verified=hi; fast=yes; ");
  EXPECT_EQ(Local("activator"), activator);
  EXPECT_FALSE(machine->HasLocalVariable("event"));

  // Fast with E: "event" is its own message as well.
  SmartPointer<IMessage> go = Event(TalkCode::Go);
  // "activator" still refers to the first reply afterwards, while "event" refers to this message,
  // so the two can differ within one handler.
  Handle(go);
  EXPECT_EQ(Local("activator"), activator);
  EXPECT_EQ(Local("event"), static_cast<IExportable*>(go.operator IMessage*()));

  // A normal Verify handler with the E bit is the plain one: locals reset, no "event".
  SmartPointer<IMessage> noise = Event(TalkCode::Noise);
  // The empty answer shows that n, limit, verified and fast are all gone.
  EXPECT_EQ(Handle(noise), "");
  EXPECT_EQ(Local("activator"), static_cast<IExportable*>(noise.operator IMessage*()));
  EXPECT_FALSE(machine->HasLocalVariable("event"));
}

TEST_F(VerifyHandlersTest, ClassesWithoutAMemberMatchTheReplyStage) {
  SmartPointer<IMessage> late = Event(TalkCode::Late);
  // Sets the stage by hand to a value other than the start, so the next check shows that the
  // handler moves on by one from where it stood, from 4 to 5.
  machine->SetReceiveStage(4);
  Handle(late);
  EXPECT_EQ(machine->GetReceiveStage(), 5);
  EXPECT_EQ(Local("event"), static_cast<IExportable*>(late.operator IMessage*()));
}

// The waiting alternative sends to "peer" and needs a Probe.Pong back, which a Ping does not
// provide. The stage stays at 0 and an event of kind 19 goes out.
TEST_F(VerifyHandlersTest, AVerifyThatTakesNothingBeforeItsLastStageRaisesShift) {
  EXPECT_EQ(Handle(NewMessage(Code::Ping)), "event 19 to 7; ");
  EXPECT_EQ(machine->GetReceiveStage(), 0);
  EXPECT_EQ(machine->GetReceiveStageCount(), 1);
  // The transition names Idle as its target, yet the machine now stands in a state that its
  // description does not list.
  EXPECT_STREQ(machine->PeekCurrentState()->GetName(), "@st1");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
