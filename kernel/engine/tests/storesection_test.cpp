// The Store phase of declarative handlers, run on a real bus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/tests/machinebus.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace MachineBus;

// The machine, with its Order handler's class and sections put in by each test.
std::string StoreMachine(char const* orderHandler) {
  // The pieces are joined as text, so their order matters: orderHandler comes last and continues
  // the handler list of Test.Store, which is why its lines start at two blanks. Default and
  // Wire.Order both run Keep, the handler under test. Wire.Reply runs Show, which sends register A
  // out as a Note so that a test can read it.
  return std::string(R"(
<root>: Kernel/StateMachines
Test.Store
  States
    Idle
      Transitions : 0
        Default : "Idle"
          Handler : "Keep"
        Wire.Fence : "Idle"
          Handler : "Fence"
        Wire.Order : "Idle"
          Handler : "Keep"
        Wire.Reply : "Idle"
          Handler : "Show"
<root>: Kernel/StateMachines/Handlers
Test.Store
  Show : 5
    Send : "rec"
      Wire.Note : 1
        Text : "$A"
)") + FenceHandler +
         orderHandler;
}

// Count 5, Data 10 FF 80, Inner a Note with Text "deep", Items {7, 8, 9}, Name "abc".
class StoreSectionTest : public MachineBusTest {
 protected:
  SmartPointer<IMessage> Order() {
    SmartPointer<IMessage> inner = Build("Wire.Note");
    Variant deep("deep");
    inner->SetArgument(0, &deep);
    SmartPointer<IMessage> order = Build("Wire.Order");
    Variant count(5);
    Variant data(std::vector<unsigned char>{0x10, 0xFF, 0x80});
    Variant innerValue(static_cast<IExportable*>(inner));
    Variant seven(7), eight(8), nine(9);
    Variant items(std::vector<IVariant*>{&seven, &eight, &nine});
    Variant name("abc");
    // SetArgument goes by position, so the values stand in the argument order of Wire.Order: Count
    // 0, Data 1, Inner 2, Items 3, Name 4.
    IVariant* const values[] = {&count, &data, &innerValue, &items, &name};
    for (unsigned int i = 0; i < 5; ++i) order->SetArgument(i, values[i]);
    return order;
  }
};

// The stored values are read back from messages that Send builds, so Store must have finished
// first; even the receiver of Send, $B, is the SourceId just stored. Kind and Name both go to ?x,
// and the Text abc of the Reply shows that Name came later. Data[2] is the byte 0x80, hence 128,
// and Items[Length-1] is Items[2], hence 9.
TEST_F(StoreSectionTest, ArgumentsGoIntoVariablesInTheOrderOfTheirNamesBeforeTheSendSection) {
  Start(StoreMachine(R"(
  Keep : 21
    Store
      Count : "$C"
      Data[2] : "?byte"
      Inner.Text : "?inner"
      Items[Length-1] : "?last"
      Kind : "?x"
      Name : "?x"
      SourceId : "$B"
    Send : "$B"
      Wire.Note : 1
        Text : "?inner"
      Wire.Reply : 1
        Code : "$C"
        Extra : "?byte"
        Text : "?x"
        Value : "?last"
)")
            .c_str(),
        "Test.Store");
  Send(Order());
  Settle();
  auto const received = Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]->GetKind(), WireCode::Note);
  EXPECT_EQ(ArgumentText(received[0], 0), "deep");
  EXPECT_EQ(received[1]->GetKind(), WireCode::Reply);
  EXPECT_STREQ(received[1]->GetSourceId(), "machine");
  EXPECT_EQ(ArgumentText(received[1], 0), "5");
  EXPECT_EQ(ArgumentText(received[1], 1), "128");
  EXPECT_EQ(ArgumentText(received[1], 2), "abc");
  EXPECT_EQ(ArgumentText(received[1], 3), "9");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Full sends an Order with its five arguments, Sparse an Order with none set, and Undescribed a
// message kind that matches no description, so the report names it ?.?. That one reaches Keep
// through the Default transition.
enum class Trigger { Full, Sparse, Undescribed };

// A failing entry ends Store at once and keeps Set and Send from running. Entries before it stay
// in force: with Count, Nope and SourceId, register A holds the 5 from Count and is not
// overwritten by SourceId. An argument that exists but has no value, Name in a Sparse order, is
// stored without error, while a step further to Name.Length fails.
TEST_F(StoreSectionTest, AFailingEntryIsReportedAndEndsTheHandler) {
  struct Case {
    char const* store;  // the entries, indented for the Store key
    Trigger trigger;
    char const* error;   // the one report, or none
    char const* setRan;  // the Reply's Text when Set and Send ran, else none
    char const* registerA;
  } const cases[] = {
      {"      Nope : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Nope for array of message  Wire.Order: index overflow.", nullptr, ""},
      {"      Inner.Nope : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Inner.Nope for array of message  Wire.Note: index overflow.", nullptr, ""},
      {"      Count.X : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Count.X for array of message  Wire.Order: index overflow.", nullptr, ""},
      {"      Kind.Length : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Kind.Length for array of message  Wire.Order: index overflow.", nullptr,
       ""},
      {"      Items[2].Field : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Items[2].Field for array of message  Wire.Order: index overflow.", nullptr,
       ""},
      {"      Count\n", Trigger::Full,
       "8: Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?", nullptr,
       ""},
      {"      Count : \"?\"\n", Trigger::Full,
       "8: Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?", nullptr,
       ""},
      {"      Count : \"$A\"\n      Nope : \"$B\"\n      SourceId : \"$A\"\n", Trigger::Full,
       "11: Could not get argument Nope for array of message  Wire.Order: index overflow.", nullptr, "5"},
      {"      SourceId : \"<$B>\"\n", Trigger::Full, nullptr, "yes", ""},
      {"      Name : \"$A\"\n", Trigger::Sparse, nullptr, "yes", ""},
      {"      Name.Length : \"$A\"\n", Trigger::Sparse,
       "11: Could not get argument Name.Length for array of message  Wire.Order: index overflow.", nullptr,
       ""},
      {"", Trigger::Full, nullptr, "yes", ""},
      {"      SourceId : \"$A\"\n", Trigger::Undescribed,
       "11: Could not get argument SourceId for array of message  ?.?: index overflow.", nullptr, ""},
  };
  for (Case const& c : cases) {
    // The entries are pasted between Store and Set, so each must end in a line break. The Reply
    // carries yes only when Store got through and Set ran.
    std::string const handler = std::string(R"(
  Keep : 53
    Store
)") + c.store + R"(    Set
      ?set : "yes"
    Send : "rec"
      Wire.Reply : 1
        Text : "?set"
)";
    Start(StoreMachine(handler.c_str()).c_str(), "Test.Store");
    if (c.trigger == Trigger::Full) Send(Order());
    if (c.trigger == Trigger::Sparse) Send(Testing::NewMessage(WireCode::Order));
    if (c.trigger == Trigger::Undescribed) Send(0x7F0001);
    // This second message runs Show whatever became of Keep, so it also proves that the machine
    // goes on after a failed handler.
    Send(WireCode::Reply);
    Settle();
    std::vector<std::string> texts;
    // Text is argument 2 of a Reply and argument 0 of a Note.
    for (auto const& message : Received())
      texts.push_back(ArgumentText(message, message->GetKind() == WireCode::Reply ? 2 : 0));
    std::vector<std::string> expected;
    if (c.setRan) expected.push_back(c.setRan);
    expected.push_back(c.registerA);
    EXPECT_EQ(texts, expected) << c.store;
    EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.store;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
