// The matcher of Receive and Verify sections against one message: which alternative wins,
// what it assigns and stores, what it reports and when it raises Shift.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/wholematch.h"
#include "kernel/engine/statemachine.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/tests/talk_testing.h"
#include "testing/basics.h"
#include "testing/registryfixture.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using namespace TalkTesting;
using Testing::MergeTreeText;
using Testing::NewMessage;
using Testing::RecordingDispatcher;

// Each key under Test/Sections is one section that a test runs by name. Its alternatives carry the
// sender they take as their value: "*" takes anyone, and "-" has the alternative decided by
// variables instead of the message. The order of writing is part of the data: Order lists b before
// a and Fallback lists Default first, so a matcher that simply followed the text would give other
// outcomes than the tests expect.
constexpr char Sections[] = R"(<root>: Test/Sections
Order
  b : "*"
    Talk.Reply
    Store
      SourceId : "?b"
  a : "*"
    Talk.Reply
    Store
      SourceId : "?a"
Fallback
  Default
    Store
      Kind : "?default"
  a : "*"
    Talk.Ask
Sender
  a : "C"
  b : "B"
    Talk.Default : 5
    Store
      SourceId : "?b"
FromAnyone
  a : "B"
    Store
      SourceId : "?a"
  b : "*"
    Talk.Ask
    Talk.Reply
    Store
      Text : "?b"
AnyGeneration
  a : "*"
    Talk.Reply : 0
    Store
      Generation : "?a"
FirstGeneration
  a : "*"
    Talk.Reply : 1
    Store
      Generation : "?a"
  Default
    Store
      Kind : "?default"
MissingGeneration
  a : "*"
    Talk.Reply : 3
NegativeGeneration
  a : "*"
    Talk.Default : -1
MessageNotDescribed
  a : "*"
    Talk.Nothing
Arguments
  a : "*"
    Talk.Reply
      N : "<range: [1, 9]>"
        SetTo : "?a"
      Text : "*"
        SetTo : "?b"
Discarded
  a : "*"
    Talk.Reply
      N : "*"
        SetTo : "?a"
      Text : "other"
  Default
    Store
      Kind : "?default"
Typed
  a : "*"
    Talk.Reply
      N : 7
        SetTo : "?a"
Flags
  a : "*"
    Talk.Reply
      Mode : "*"
        IsSet
          <Mode.Loud>
          xx
        IsNotSet
          <Mode.Slow>
      N : "*"
        SetTo : "?a"
UnknownFlag
  a : "*"
    Talk.Reply
      Mode : "*"
        IsSet
          <Mode.Deaf>
      N : "*"
        SetTo : "?a"
FlagThenMissing
  a : "*"
    Talk.Reply
      Mode : "*"
        IsSet
          <Mode.Slow>
      Zzz : "*"
EmptyIsSet
  a : "*"
    Talk.Reply
      Mode : "*"
        IsSet
EmptyIsNotSet
  a : "*"
    Talk.Reply
      Mode : "*"
        IsNotSet
Regexp
  a : "*"
    Talk.Reply
      Text : "<regexp:h.>"
        SetTo : "?a"
LongText
  a : "*"
    Talk.Reply
      Text : "<regexp:((h)|(i))*>"
        SetTo : "?a"
BackReference
  a : "*"
    Talk.Reply
      Text : "<regexp:(h)\\1*>"
        SetTo : "?a"
BadRegexp
  a : "*"
    Talk.Reply
      Text : "<regexp:(>"
BadRegexpOnVariable
  a : "-"
    ?word : "<regexp:(>"
Indirect
  a : "*"
    Talk.Reply
      N : "?test"
        SetTo : "?a"
Variables
  a : "-"
    ?x : "?y"
  Default
    Store
      Kind : "?default"
NoConditions
  a : "-"
  Default
    Store
      Kind : "?default"
Nothing
  a : "*"
    Talk.Ask
StoreUnknown
  a : "*"
    Talk.Reply
    Store
      N : "?a"
      Zzz : "?b"
StoreNoVariable
  a : "*"
    Talk.Reply
    Store
      N
DefaultStore
  Default
    Store
      N : "?a"
)";

// What one match did: the reports and events it sent, then the local variables it set.
std::string Summary(RecordingDispatcher const& dispatcher, StateMachine* machine) {
  std::string text;
  for (auto const& sent : dispatcher.Sent()) {
    IMessage* message = sent.message;
    // Kind 18 is a report, with its code in argument 0 and its text in argument 1. Every other
    // kind is written as an event with its priority, which is how Shift shows up in an outcome.
    if (message->GetKind() == 18) {
      SmartPointer<IVariant> code, report;
      code.Attach(message->GetArgument(0));
      report.Attach(message->GetArgument(1));
      text += "error " + Variant::ConvertTo<std::string>(code) + " to " + sent.target + ": " +
              Variant::ConvertTo<std::string>(report) + "; ";
    } else {
      text += "event " + std::to_string(message->GetKind()) + " to " + sent.target + " priority " +
              std::to_string(message->GetPriority()) + "; ";
    }
  }
  // The sections write these names with a leading question mark, but the lookup goes without it. A
  // section that assigns a variable of another name leaves no trace in the outcome until the name
  // is added here.
  for (char const* name : {"a", "b", "default"}) {
    // A variable that was never set is left out, while one that is set but has no value prints as
    // "null", so an outcome tells the two apart.
    if (!machine->HasLocalVariable(name)) continue;
    IVariant* value = machine->PeekLocalVariable(name);
    text += std::string(name) + "=" + (value ? Variant::ConvertTo<std::string>(value) : "null") + "; ";
  }
  return text;
}

class ReceiveSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MergeTreeText(fixture.registry, Sections);
    machine.Attach(new StateMachine(fixture.reflection));
  }

  RegistryKeyWrapper Section(char const* name) {
    return RegistryKeyWrapper::Adopt(
        fixture.registry->Open((std::string("Test/Sections/") + name).c_str(), false));
  }

  // Matches message against the section with a fresh machine state and send handle.
  std::string Run(char const* section, IMessage* message, uint8_t stage = 0, uint8_t stages = 0) {
    // The reset has to come before the loop over locals, because it starts the variables afresh
    // for this message and the test's own values must still be there when the section is matched.
    machine->ResetLocalVariables(message);
    machine->SetReceiveStage(stage);
    machine->SetReceiveStageCount(stages);
    // The list stays filled from one Run to the next, so a test that wants other variables assigns
    // the whole list again.
    for (auto const& [name, value] : locals) machine->SetVariable(name, value);
    RecordingDispatcher dispatcher;
    RegistryKeyWrapper key = section ? Section(section) : RegistryKeyWrapper();
    if (section) {
      // Without this check a misspelt section name would go unnoticed: a missing section is
      // matched as an empty one and gives the same empty outcome as many of the cases.
      EXPECT_TRUE(key) << section;
    }
    machine->ProcessReceiveSection(message, key, &dispatcher);
    return Summary(dispatcher, machine);
  }

  struct Case {
    char const* section;
    // Holding a reference here keeps a message that was built inside the table alive until its
    // case runs, and lets several cases share one message.
    SmartPointer<IMessage> message;
    std::string outcome;
  };

  // The cases run at stage 0 of 0, where a miss raises no Shift. An empty outcome therefore means
  // either a match that stores nothing or no match at all; a Default that stores Kind, as in
  // Fallback, tells the two apart.
  void Expect(std::vector<Case> const& cases) {
    for (Case const& c : cases) EXPECT_EQ(Run(c.section, c.message), c.outcome) << c.section;
  }

  // Members are destroyed in reverse order of declaration, so the machine goes before the fixture
  // whose reflection it was built with.
  EngineRegistry fixture{TalkProtocol};
  SmartPointer<StateMachine> machine;
  std::vector<std::pair<std::string, std::string>> locals;
};

SmartPointer<IMessage> Ask(char const* source) {
  SmartPointer<IMessage> message = NewMessage(TalkCode::Ask);
  message->SetSourceId(source);
  return message;
}

// In Order both alternatives fit the reply, and a wins although b is written first. In Fallback,
// Default would sort before a by its bytes, yet an Ask from B gives an empty outcome, so a was
// tried first. FirstGeneration asks for generation 1: a reply of generation 1 stores a=1, one of
// generation 2 falls to Default. AnyGeneration writes 0 and takes generation 4.
TEST_F(ReceiveSectionTest, AlternativesAreTriedInNameOrderAndDefaultLast) {
  SmartPointer<IMessage> reply = NewReply("B", 0, 7, "hi");
  // 7471107 is 0x720003, the Kind of the reply, with the protocol in the high 16 bits and the
  // message in the low ones.
  Expect({
      {"Order", reply, "a=B; "},
      {"Fallback", reply, "default=7471107; "},
      {"Fallback", Ask("B"), ""},
      // A sender it does not name passes an alternative by; a whole protocol takes every
      // message of it, whatever the generation written.
      {"Sender", reply, "b=B; "},
      {"Sender", Ask("C"), ""},
      // An alternative that names no message takes whatever its sender sends, without Store.
      {"FromAnyone", reply, ""},
      {"FromAnyone", NewReply("C", 0, 7, "hi"), "b=hi; "},
      {"AnyGeneration", NewReply("B", 0, 7, "hi", 4), "a=4; "},
      {"FirstGeneration", reply, "a=1; "},
      {"FirstGeneration", NewReply("B", 0, 7, "hi", 2), "default=7471107; "},
  });
}

// In Discarded, N matches "*" and would give a=7, but Text is "hi" and not "other", so the entry
// fails as a whole, a stays unset and Default wins. In Arguments, N = 10 lies outside 1 to 9 and b
// is not set either, although Text matches. Regexp has to cover the whole text: "h." takes "hi"
// and refuses "hip".
TEST_F(ReceiveSectionTest, ArgumentChecksAssignOnlyWhenTheWholeEntryMatches) {
  Expect({
      {"Arguments", NewReply("B", 0, 7, "hi"), "a=7; b=hi; "},
      {"Arguments", NewReply("B", 0, 10, "hi"), ""},
      {"Discarded", NewReply("B", 0, 7, "hi"), "default=7471107; "},
      {"Typed", NewReply("B", 0, 7, "hi"), "a=7; "},
      {"Typed", NewReply("B", 0, 8, "hi"), ""},
      {"Regexp", NewReply("B", 0, 7, "hi"), "a=hi; "},
      {"Regexp", NewReply("B", 0, 7, "hip"), ""},
  });
}

// A matcher that recursed once for each character would need 200000 nested calls here. The two
// patterns cover an alternation with groups under a star and a repeated back reference.
TEST_F(ReceiveSectionTest, LongTextsAreMatchedWithoutRunningOutOfStack) {
  std::string const many(200000, 'h');
  EXPECT_EQ(Run("LongText", NewReply("B", 0, 7, many.c_str())), "a=" + many + "; ");
  // The group takes the first h and the repeated reference takes the other two; the short text
  // shows that the pattern itself works before the long one is tried.
  EXPECT_EQ(Run("BackReference", NewReply("B", 0, 7, "hhh")), "a=hhh; ");
  EXPECT_EQ(Run("BackReference", NewReply("B", 0, 7, many.c_str())), "a=" + many + "; ");
}

// Flags wants Loud set and Slow clear. Mode 3 is 1 + 2 and passes, since the extra bit 1 is not
// asked about; mode 6 is 2 + 4 and fails on Slow; mode 1 lacks Loud. For UnknownFlag the mode is
// -1, with every bit set, so the miss comes from the unknown name and not from a clear bit, and it
// is not reported.
TEST_F(ReceiveSectionTest, FlagsMustAllBeSetOrAllClear) {
  // Loud is 2, Slow 4; a two-character flag key is passed over.
  Expect({
      {"Flags", NewReply("B", 2, 7, "hi"), "a=7; "},
      {"Flags", NewReply("B", 3, 7, "hi"), "a=7; "},
      {"Flags", NewReply("B", 6, 7, "hi"), ""},
      {"Flags", NewReply("B", 1, 7, "hi"), ""},
      {"UnknownFlag", NewReply("B", -1, 7, "hi"), ""},
  });
}

// The text found in the variable is applied as a test to N = 7 and not compared with it: oneof 6,
// 7 takes it and range 1 to 2 does not. What SetTo stores is the argument, 7, and not the text of
// the test.
TEST_F(ReceiveSectionTest, AValueTestReachedThroughAVariableCutsTheTestItself) {
  locals = {{"?test", "<oneof: 6, 7>"}};
  EXPECT_EQ(Run("Indirect", NewReply("B", 0, 7, "hi")), "a=7; ");
  locals = {{"?test", "<range: [1, 2]>"}};
  EXPECT_EQ(Run("Indirect", NewReply("B", 0, 7, "hi")), "");
  locals = {{"?test", "<CheckBit: 1, 1>"}};
  EXPECT_EQ(Run("Indirect", NewReply("B", 0, 7, "hi")), "a=7; ");
}

// The alternative a stores nothing, so an empty outcome means that it won, and default=7471107
// that it was passed over. An unset ?x counts as a mismatch, whereas an alternative without
// conditions matches at once.
TEST_F(ReceiveSectionTest, VariableAlternativesTestVariablesAndLeaveTheRegistryAlone) {
  SmartPointer<IMessage> reply = NewReply("B", 0, 7, "hi");
  locals = {{"?x", "3"}, {"?y", "3"}};
  EXPECT_EQ(Run("Variables", reply), "");
  locals = {{"?x", "3"}, {"?y", "4"}};
  EXPECT_EQ(Run("Variables", reply), "default=7471107; ");
  locals = {{"?y", "4"}};
  EXPECT_EQ(Run("Variables", reply), "default=7471107; ");
  EXPECT_EQ(Run("NoConditions", reply), "");
  // The expected value was evaluated on a copy: the description still holds its text.
  EXPECT_EQ(Section("Variables")["a/?x"].GetValue<std::string>(), "?y");
}

// Shift goes out only while the stage is below the stage count: 0 of 1 raises it, while 1 of 1, 2
// of 1 and 0 of 0 stay silent.
TEST_F(ReceiveSectionTest, WithoutMatchOrDefaultShiftIsRaisedOnlyBeforeTheLastStage) {
  SmartPointer<IMessage> reply = NewReply("B", 0, 7, "hi");
  std::string const shift = "event 19 to 7 priority 2147483640; ";
  EXPECT_EQ(Run("Nothing", reply, 0, 1), shift);
  EXPECT_EQ(Run("Nothing", reply, 1, 1), "");
  EXPECT_EQ(Run("Nothing", reply, 2, 1), "");
  EXPECT_EQ(Run("Nothing", reply, 0, 0), "");
  // A section that is not there is matched as an empty one.
  EXPECT_EQ(Run(nullptr, reply, 0, 2), shift);
  // A report ends the match: no Shift follows it.
  EXPECT_EQ(Run("MessageNotDescribed", reply, 0, 1).find("event"), std::string::npos);
}

TEST_F(ReceiveSectionTest, FaultsAreReportedToMasterAndEndTheMatch) {
  // The wording of a regular expression error is taken from the matcher itself, so the expected
  // reports do not depend on the text of a particular library.
  std::string const regexError = MatchWhole("(", "").error;
  // Mode 2 leaves Slow, which is 4, clear. FlagThenMissing therefore fails at its flag first, and
  // the report about Zzz shows that checking went on.
  SmartPointer<IMessage> reply = NewReply("B", 2, 7, "hi");
  // Gives BadRegexpOnVariable a value to test; its report shows hi but no argument name, because
  // none is involved.
  locals = {{"?word", "hi"}};
  // No protocol describes this kind, so its name comes out as ?.? in the report.
  SmartPointer<IMessage> undescribed = NewMessage(0x7F0001);
  undescribed->SetSourceId("B");
  Expect({
      {"MissingGeneration", reply,
       "error 1 to master: В теле обработчика задано неверное значение поколения для сообщения: Talk.Reply. "
       "Несовместимость протоколов или ошибка в теле обработчика? ; "},
      {"NegativeGeneration", reply,
       "error 2 to master: В теле обработчика задано неверное значение поколения для сообщения: "
       "Talk.Default. "
       "Отрицательное значение поколения является недопустимым!; "},
      {"MessageNotDescribed", reply,
       "error 1 to master: Не удалось вычислить код для сообщения Talk.Nothing! Несовместимость протоколов "
       "или "
       "ошибка в теле обработчика?; "},
      // A flag that fails leaves the later arguments to be checked, and reported.
      {"FlagThenMissing", reply,
       "error 11 to master: Could not get argument Zzz for array of message  Talk.Reply: index overflow.; "},
      {"EmptyIsSet", reply, "error 9 to master: Требуется указать как минимум один флаг в секции IsSet; "},
      {"EmptyIsNotSet", reply,
       "error 10 to master: Требуется указать как минимум один флаг в секции IsNotSet; "},
      {"BadRegexp", reply,
       "error 13 to master: Input script error detected! Regular expression error. Exception:\n " +
           regexError +
           "\n(Error occured while checking argument Text (value:hi) with regular expression ((); "},
      {"BadRegexpOnVariable", reply,
       "error 13 to master: Input script error detected! Regular expression error. Exception:\n " +
           regexError + "\n(Error occured while checking argument (value:hi) with regular expression ((); "},
      // Stores before a fault stay.
      {"StoreUnknown", reply,
       "error 11 to master: Could not get argument Zzz for array of message  Talk.Reply: index overflow.; "
       "a=7; "},
      {"StoreNoVariable", reply,
       "error 8 to master: Не удалось установить значение в переменную! Переменная в инструкции SetTo не "
       "указана?; "},
      // A message that no protocol describes has no arguments to store.
      {"DefaultStore", undescribed,
       "error 11 to master: Could not get argument N for array of message  ?.?: index overflow.; "},
  });
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
