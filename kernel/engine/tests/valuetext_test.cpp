/*
 * Checks how values and messages are written as text. ToString puts one value on one line and cuts
 * long texts; MessageToString writes a message's header, a line for each argument and, indented
 * below that line, any message the argument holds. The dump tests share a fixture that fixes the
 * time zone and owns the machine whose descriptions supply message names. Its Sample builds
 * messages with fixed fields and its Header gives the text those fields must produce. The last two
 * tests cover messages that contain themselves and chains that nest too deep.
 */
#include "kernel/engine/valuetext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/engine/selectors.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/printedvalue.h"
#include "kernel/messages/message.h"
#include "kernel/tests/engine_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using EngineTesting::EngineRegistry;

// Builds a value by parsing its written form, which is the short way to get arrays of variants for
// the table below.
SmartPointer<Variant> Literal(char const* text) {
  SmartPointer<Variant> value;
  value.Attach(new Variant());
  value->Parse(text);
  return value;
}

// Copies the given variant into a new object, so a temporary can be passed in and the result
// outlives it.
SmartPointer<Variant> Held(Variant const& value) {
  SmartPointer<Variant> held;
  held.Attach(new Variant(value));
  return held;
}

// Quotes surround a text that stands alone but not the texts inside an array. Three kinds of
// nothing stay distinguishable: an empty variant prints as an empty line, a null object as "null",
// and a null variant pointer as "null pointer". The numbers include ones beyond the range of int,
// to show that unsigned and 64-bit values keep their sign and size.
TEST(ValueText, OneLineFormsByType) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(1, 1));
  SmartPointer<Dictionary> object;
  object.Attach(new Dictionary());

  struct Case {
    SmartPointer<Variant> value;
    char const* text;
  } const cases[] = {
      {Held(Variant()), ""},
      {Held(Variant(true)), "True"},
      {Held(Variant(-5)), "-5"},
      {Held(Variant(4294967295u)), "4294967295"},
      {Held(Variant(-9000000000LL)), "-9000000000"},
      {Held(Variant("abc")), "\"abc\""},
      {Held(Variant("")), "\"\""},
      {Literal("{1, 2}"), "Array[2] : {1, 2}"},
      {Literal("{\"a\", \"b\"}"), "Array[2] : {a, b}"},
      {Literal("{}"), "Array[0] : {}"},
      {Held(Variant(std::vector<unsigned char>{1, 255})), "Array[2] : {1, 255}"},
      {Held(Variant(static_cast<IExportable*>(message))), "Message[]"},
      {Held(Variant(static_cast<IExportable*>(static_cast<ISelector*>(object)))), "<object>"},
      {Held(Variant(static_cast<IExportable*>(nullptr))), "null"},
  };
  for (Case const& c : cases) EXPECT_EQ(ToString(c.value), c.text) << c.text;
  EXPECT_EQ(ToString(nullptr), "null pointer");
}

// The limit applies to the printed form, quotes included, while the bracketed length counts the
// text alone. With 510 letters the form has 512 characters and stays whole. With 511 it would have
// 513, so the closing quote falls away and the length goes in front. With 600 letters the same 512
// characters remain.
TEST(ValueText, LongTextsAreCutBehindTheirLength) {
  struct Case {
    size_t length;
    std::string expected;
  } const cases[] = {
      {510, "\"" + std::string(510, 'x') + "\""},
      {511, "[511 bytes]\"" + std::string(511, 'x')},
      {600, "[600 bytes]\"" + std::string(511, 'x')},
  };
  for (Case const& c : cases)
    EXPECT_EQ(ToString(Held(Variant(std::string(c.length, 'x')))), c.expected) << c.length;

  // An array's text counts whole, header included.
  std::vector<IVariant*> elements;
  // Keeps the elements alive while the list beside it carries plain pointers to them, so it has to
  // last until the array has been printed.
  std::vector<SmartPointer<Variant>> held;
  for (int i = 0; i < 200; ++i) held.push_back(Held(Variant(100 + i)));
  for (auto& value : held) elements.push_back(value);
  std::string const whole = ToString(Held(Variant(elements)));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // length adds up as 14 characters up to the opening brace, 200 numbers of three digits, 199
  // separators of two and the closing brace: 14 + 600 + 398 + 1 = 1013.
  ASSERT_EQ(whole.rfind("[1013 bytes]Array[200] : {100, 101, ", 0), 0u) << whole.substr(0, 60);
  EXPECT_EQ(whole.size(), std::string("[1013 bytes]").size() + Expressions::PrintedTextLimit);

  // Byte vectors are never cut.
  std::string const bytes = ToString(Held(Variant(std::vector<unsigned char>(1000, 7))));
  EXPECT_EQ(bytes.rfind("Array[1000] : {7, 7, ", 0), 0u);
  // The 16 characters of the frame, 1000 single digits and 999 separators of two characters make
  // 3014, far beyond the length at which the array above was cut.
  EXPECT_EQ(bytes.size(), std::string("Array[1000] : {}").size() + 1000 + 2 * 999);
}

// Local time is UTC for the dumps' send times.
class MessageDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the variable.
    if (char const* zone = std::getenv("TZ")) savedZone = zone;
    setenv("TZ", "UTC0", 1);
    // Makes the C library read the changed variable now; without it, local time could still follow
    // the earlier zone.
    tzset();
    machine.Attach(new StateMachine(fixture.reflection));
  }
  void TearDown() override {
    // An unset zone and an empty one mean different things to the C library, so a variable that
    // was absent before is removed again and not set to an empty text.
    if (savedZone)
      setenv("TZ", savedZone->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // A message sent at 2024-01-02 03:04:05.678 UTC.
  static SmartPointer<IMessage> Sample(unsigned int code, int count) {
    // The three constructor arguments are the code, the generation and the number of argument
    // slots. The slots start out unset, and each test fills those it needs.
    SmartPointer<IMessage> message;
    message.Attach(new Message(static_cast<int>(code), 2, count));
    message->SetSourceId("3");
    message->SetTargetId("master");
    message->SetPriority(-4);
    message->SetSendTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(1704164645678LL)));
    return message;
  }

  // The lines that a message from Sample must give, each with the indent in front. The values are
  // repeated here from Sample, so a change to one needs the same change in the other.
  static std::string Header(std::string const& indent, std::string const& name, int count) {
    return indent + "Message: " + name + "\n" + indent + "Generation: 2\n" + indent + "Source: 3\n" + indent +
           "Target: master\n" + indent + "Send time: [2024.01.02 03:04:05.678]\n" + indent +
           "Priority: -4\n" + indent + "Arguments: " + std::to_string(count) + "\n";
  }

  // Holds no value when the variable was not set before the test.
  std::optional<std::string> savedZone;
  EngineRegistry fixture;
  SmartPointer<StateMachine> machine;
};

// The number in angle brackets is the message code in decimal. An unknown code keeps its number
// and gets a question mark for a name: 0x7F0001 prints as "?<8323073>".
TEST_F(MessageDump, HeaderLinesCarryTheIndentAndTheNameFromTheDescriptions) {
  using EngineTesting::Code::Ping;
  EXPECT_EQ(machine->MessageToString("", Sample(Ping, 0)), Header("", "Probe.Ping<7340033>", 0));
  EXPECT_EQ(machine->MessageToString("  ", Sample(Ping, 0)), Header("  ", "Probe.Ping<7340033>", 0));
  // A code that no description knows.
  EXPECT_EQ(machine->MessageToString("", Sample(0x7F0001, 0)), Header("", "?<8323073>", 0));
}

// A message held in an argument shows up twice: as "Message[]" on the argument's own line, then in
// full right below it, two blanks deeper, before the outer message's next argument. An unset slot
// still gets its line, with nothing behind the colon.
TEST_F(MessageDump, ArgumentLinesAndNestedMessages) {
  using EngineTesting::Code::Ping;
  using EngineTesting::Code::Pong;
  SmartPointer<IMessage> inner = Sample(Pong, 1);
  inner->SetArgument(0, Held(Variant("deep")));
  SmartPointer<IMessage> outer = Sample(Ping, 4);
  outer->SetArgument(0, Held(Variant(7)));
  outer->SetArgument(1, Held(Variant(static_cast<IExportable*>(inner))));
  // Slot 2 stays unset; slot 3 holds text.
  outer->SetArgument(3, Held(Variant("x")));

  std::string const expected = Header(">", "Probe.Ping<7340033>", 4) + ">" + " -> Arguments[0] - " +
                               " - : 7\n" + "> -> Arguments[1] -  - : Message[]\n" +
                               Header(">  ", "Probe.Pong<7340034>", 1) +
                               ">   -> Arguments[0] -  - : \"deep\"\n" + "> -> Arguments[2] -  - : \n" +
                               "> -> Arguments[3] -  - : \"x\"\n";
  EXPECT_EQ(machine->MessageToString(">", outer), expected);
}

TEST_F(MessageDump, AMessageThatHoldsItselfEndsInAMarker) {
  using EngineTesting::Code::Ping;
  SmartPointer<IMessage> message = Sample(Ping, 1);
  // The message holds this value and the value holds the message, so neither would be released by
  // counting references alone.
  SmartPointer<Variant> self = Held(Variant(static_cast<IExportable*>(message)));
  message->SetArgumentTo(0, self);

  // The second visit writes one marker line in place of the header, at the indent the nested
  // message would have had.
  std::string const expected = Header("", "Probe.Ping<7340033>", 1) + " -> Arguments[0] -  - : Message[]\n" +
                               "  [the message above again: not repeated]\n";
  EXPECT_EQ(machine->MessageToString("", message), expected);
  // Break the cycle, so the message can go.
  message->SetArgumentTo(0, nullptr);
}

TEST_F(MessageDump, NestingDeeperThanTheLimitEndsInAMarker) {
  using EngineTesting::Code::Ping;
  // A chain of 40 distinct messages, each holding the next.
  std::vector<SmartPointer<IMessage>> chain;
  for (int i = 0; i < 40; ++i) chain.push_back(Sample(Ping, 1));
  // Links all but the last message to its successor. The last one's slot stays unset, so the chain
  // has an end and only the depth limit can stop the dump early.
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    chain[i]->SetArgument(0, Held(Variant(static_cast<IExportable*>(chain[i + 1]))));

  std::string const dump = machine->MessageToString("", chain[0]);
  // Each level adds two blanks, so the first 32 messages stand at indents 0 to 62 and the marker
  // takes the place of the 33rd at 64.
  std::string const marker = std::string(64, ' ') + "[nested too deep: not shown]\n";
  ASSERT_NE(dump.find(marker), std::string::npos);
  // Every message here has a single argument, so no further lines follow the marker on the way
  // back up.
  EXPECT_EQ(dump.substr(dump.size() - marker.size()), marker);
  // 32 message headers were written.
  size_t headers = 0;
  // The colon in the searched text keeps the "Message[]" of the argument lines out of the count.
  for (size_t at = dump.find("Message: "); at != std::string::npos; at = dump.find("Message: ", at + 1))
    ++headers;
  EXPECT_EQ(headers, 32u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
