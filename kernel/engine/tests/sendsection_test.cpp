// The Send and Raise sections of declarative handlers, run on a real bus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/machinebus.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace MachineBus;
using Lines = std::vector<std::string>;

// An Order runs "Go" (class 53: Store, Set, then the section of the case); a Note that the
// machine raises to itself runs "Echo", which tells rec.
std::string SendMachine(std::string const& section) {
  // Class 57 raises where 53 sends.
  char const* const go = section.rfind("    Raise", 0) == 0 ? "\n  Go : 57" : "\n  Go : 53";
  return std::string(R"(
<root>: Kernel/StateMachines
Test.Send
  States
    Idle
      Transitions : 0
        Wire.Fence : "Idle"
          Handler : "Fence"
        Wire.Note : "Idle"
          Handler : "Echo"
        Wire.Order : "Idle"
          Handler : "Go"
<root>: Kernel/StateMachines/Handlers
Test.Send
  Echo : 5
    Send : "rec"
      Wire.Reply : 1
        Text : "raised"
)") + FenceHandler +
         go + R"(
    Store
      Kind : "?kind"
    Set
      ?five : 5
      ?name : "Wire.Note"
      ?text : "Text"
)" + section;
}

class SendSectionTest : public MachineBusTest {
 protected:
  // "<message name> <argument texts, separated by commas>".
  std::string Describe(IMessage* message) {
    std::string line = fixture->reflection->QueryMessageName(message->GetKind());
    for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i)
      line += (i ? "," : " ") + ArgumentText(message, i);
    return line;
  }
  Lines Delivered() {
    Lines lines;
    for (auto const& message : Received()) lines.push_back(Describe(message));
    return lines;
  }
};

TEST_F(SendSectionTest, MessagesAreBuiltSentAndReportedAsTheSectionSays) {
  struct Case {
    char const* section;  // indented for the handler key
    Lines delivered;
    Lines errors;
  } const cases[] = {
      // Message keys leave in byte order; a String argument takes an Int32 unchanged.
      {"    Send : \"rec\"\n      Wire.Reply : 1\n        Text : \"?five\"\n      Wire.Note : 1\n        "
       "Text : "
       "\"first\"\n",
       {"Wire.Note first", "Wire.Reply 0,,5,"},
       {}},
      // The enumeration of the message's protocol; an Int32 argument takes a UInt32.
      {"    Send : \"rec\"\n      Wire.Reply : 1\n        Code : \"<Level.High>\"\n        Value : "
       "\"?kind\"\n",
       {"Wire.Reply 9,,,7602177"},
       {}},
      {"    Send : \"rec\"\n      Wire.Reply : 1\n        Code : \"?kind\"\n", {"Wire.Reply 7602177,,,"}, {}},
      // Message and argument names through references.
      {"    Send : \"rec\"\n      ?name : 1\n        ?text : \"named\"\n", {"Wire.Note named"}, {}},
      // An unknown message ends its list; the next target key still sends.
      {"    Send\n      a : \"rec\"\n        Wire.Note : 1\n        Wire.Nothing : 1\n        Wire.Reply : "
       "1\n      b : "
       "\"rec\"\n        Wire.Reply : 1\n",
       {"Wire.Note ", "Wire.Reply 0,,,"},
       {"1: Ошибка определения кода сообщения Wire.Nothing"}},
      {"    Send : \"rec\"\n      Wire.Note : 0\n",
       {},
       {"2: Задано неверное значение поколения для сообщения Wire.Note. Несовместимость протоколов или "
        "опечатка?"}},
      {"    Send : \"rec\"\n      Wire.Note : 2\n",
       {},
       {"1: Задано неверное значение поколения для сообщения: Wire.Note. Несовместимость протоколов или "
        "опечатка?"}},
      {"    Send : \"rec\"\n      Wire.Note : 1\n        Nope : 1\n",
       {},
       {"3: Ошибка определения индекса аргумента по имени: Nope. Несовместимость протоколов или опечатка?"}},
      {"    Send : \"rec\"\n      Wire.Reply : 1\n        Code : \"5\"\n",
       {},
       {"14: Инициализация аргумента (Code) сообщения Wire.Reply значением несоответствующего типа (5, "
        "реальный "
        "тип: String (3), допуск: Int32 (1) ), Обработчик: Send"}},
      {"    Send\n      t : \"rec\"\n        Wire.Reply : 1\n          Code : \"<oneof: 1>\"\n",
       {},
       {"14: Инициализация аргумента (Code) сообщения Wire.Reply значением несоответствующего типа (, "
        "реальный "
        "тип: Empty (0), допуск: Int32 (1) ), Обработчик: t"}},
      // SetTo keeps the very value for later messages; a refused name stops the message.
      {"    Send\n      a : \"rec\"\n        Wire.Reply : 1\n          Text : \"abc\"\n            SetTo : "
       "\"?kept\"\n  "
       "    b : \"rec\"\n        Wire.Note : 1\n          Text : \"?kept\"\n",
       {"Wire.Reply 0,,abc,", "Wire.Note abc"},
       {}},
      {"    Send : \"rec\"\n      Wire.Note : 1\n        Text : \"abc\"\n          SetTo : \"\"\n",
       {},
       {"8: Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?"}},
      // Targets: missing ones, pauses and conditions.
      {"    Send : \"nobody\"\n      Wire.Note : 1\n",
       {},
       {"15: Попытка отправки сообщения модулю (nobody), который не существует!"}},
      {"    Send : \"rec, 0\"\n      Wire.Note : 1\n", {"Wire.Note "}, {}},
      {"    Send : \"rec, -1\"\n      Wire.Note : 1\n",
       {},
       {"17: Указано ошибочное значение паузы перед отправкой"}},
      {"    Send : \"rec, ?missing\"\n      Wire.Note : 1\n",
       {},
       {"17: Указано ошибочное значение паузы перед отправкой"}},
      {"    Send : \"rec, 20, False\"\n      Wire.Note : 1\n", {}, {}},
      {"    Send : \"rec, 0, ?missing\"\n      Wire.Note : 1\n", {}, {}},
      {"    Send : \"rec, -5, True\"\n      Wire.Note : 1\n", {"Wire.Note "}, {}},
      {"    Send : \"rec,\"\n      Wire.Note : 1\n",
       {},
       {"15: Попытка отправки сообщения модулю (rec,), который не существует!"}},
      {"    Send : \" rec, 0\"\n      Wire.Note : 1\n",
       {},
       {"15: Попытка отправки сообщения модулю ( rec), который не существует!"}},
      {"    Send : \"rec, 0, True, 1\"\n      Wire.Note : 1\n",
       {},
       {"15: Попытка отправки сообщения модулю (rec, 0, True, 1), который не существует!"}},
      // A handler without its Send section sends nothing and reports nothing.
      {"", {}, {}},
      // Raise sends to the machine's own object; the key's value is not read.
      {"    Raise : \"nobody\"\n      Wire.Note : 1\n", {"Wire.Reply 0,,raised,"}, {}},
  };
  for (Case const& c : cases) {
    Start(SendMachine(c.section).c_str(), "Test.Send");
    Send(WireCode::Order);
    Settle();
    EXPECT_EQ(Delivered(), c.delivered) << c.section;
    EXPECT_EQ(Errors(), c.errors) << c.section;
  }
}

TEST_F(SendSectionTest, AForwardedMessageLeavesAsACopyWithTheMachineAsItsSource) {
  Start(SendMachine("    Send : \"rec\"\n      ?activator : 1\n").c_str(), "Test.Send");
  SmartPointer<IMessage> order = Build("Wire.Order");
  Variant name("abc");
  order->SetArgument(4, &name);
  Send(order);
  Settle();
  auto const received = Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(static_cast<IMessage*>(received[0]), static_cast<IMessage*>(order));
  EXPECT_EQ(Describe(received[0]), "Wire.Order 0,,,,abc");
  EXPECT_STREQ(received[0]->GetSourceId(), "machine");
  EXPECT_STREQ(received[0]->GetTargetId(), "rec");
  // What the machine received stays as it was delivered.
  EXPECT_STREQ(order->GetSourceId(), "rec");
  EXPECT_STREQ(order->GetTargetId(), "machine");
  EXPECT_EQ(Errors(), Lines{});
}

// The machine keeps what it read of a section between messages; a change of the registry in
// between is what the next message is built from.
TEST_F(SendSectionTest, AChangedSectionIsSentAsTheRegistryHoldsItNow) {
  Start(SendMachine("    Send : \"rec\"\n      Wire.Note : 1\n        Text : \"first\"\n").c_str(),
        "Test.Send");
  auto const key = [&](std::string const& below) {
    std::string const path =
        "Kernel/StateMachines/Handlers/Test.Send/Go/Send" + (below.empty() ? "" : "/" + below);
    return RegistryKeyWrapper::Adopt(fixture->registry->Open(path.c_str(), false));
  };
  Send(WireCode::Order);
  Settle();
  // A changed value, then a new message entry, then a removed one.
  key("Wire.Note/Text").SetValue<std::string>("second");
  Send(WireCode::Order);
  Settle();
  key("").CreateKey("Wire.Reply", 1);
  Send(WireCode::Order);
  Settle();
  key("")->RemoveSubKey("Wire.Note");
  Send(WireCode::Order);
  Settle();
  EXPECT_EQ(Delivered(), (Lines{"Wire.Note first", "Wire.Note second", "Wire.Note second", "Wire.Reply 0,,,",
                                "Wire.Reply 0,,,"}));
  EXPECT_EQ(Errors(), Lines{});
}

// What the machine keeps of a section includes the descriptors of its messages; when the
// reflection lets go of its registry, a message is no longer described, and once it loads
// one again the message is built again.
TEST_F(SendSectionTest, AMessageIsDescribedAsTheReflectionDescribesItNow) {
  // A Note runs "Echo", which sends a Reply to rec.
  Start(SendMachine("").c_str(), "Test.Send");
  Send(WireCode::Note);
  Settle();
  size_t const reports = owner->Received().size();
  fixture->reflection->Clear();
  Send(WireCode::Note);
  ASSERT_TRUE(owner->WaitFor(reports + 1));
  fixture->reflection->Load(fixture->registry);
  Send(WireCode::Note);
  Settle();
  EXPECT_EQ(Delivered(), (Lines{"Wire.Reply 0,,raised,", "Wire.Reply 0,,raised,"}));
  EXPECT_EQ(Errors(), Lines{"1: Ошибка определения кода сообщения Wire.Reply"});
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
