/*
 * Checks how a handler description is read from the registry: which section a name stands for, how
 * many reply stages its nested sections hold, and what the handler object tells about its key. The
 * handler trees come from one text, loaded into a new EngineRegistry by each test that needs them.
 * A key is opened there, wrapped in a StateMachineHandler and asked through IStateMachineHandler.
 * A handler made without a key is legal and has expectations of its own.
 */
#include "kernel/engine/statemachinehandler.h"

#include <gtest/gtest.h>

#include "kernel/core/identifierparser.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/engine_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;

// Matching is exact in case and blanks, and whatever is no keyword counts as a message name, so a
// misspelt section such as set gives Message instead of an error. Continue is a second spelling of
// Set.
TEST(SectionTypes, NamesAreRecognisedExactly) {
  struct Case {
    char const* name;
    SectionType type;
  } const cases[] = {
      {"Set", SectionType::Set},         {"Continue", SectionType::Set},
      {"Send", SectionType::Send},       {"Store", SectionType::Store},
      {"Default", SectionType::Default}, {"Ignore", SectionType::Ignore},
      {"Raise", SectionType::Raise},     {"set", SectionType::Message},
      {"Set ", SectionType::Message},    {"Receive", SectionType::Message},
      {"", SectionType::Message},        {"Probe.Ping", SectionType::Message},
  };
  for (Case const& c : cases) EXPECT_EQ(GetSectionType(c.name), c.type) << '"' << c.name << '"';
}

TEST(IdentifierParser, FirstOccurrenceWinsAndUnknownNamesGiveTheFallback) {
  enum class Word { Zero, One, Two, Unknown };
  static std::pair<char const*, Word> const table[] = {
      {"one", Word::One}, {"two", Word::Two}, {"one", Word::Zero}, {"deux", Word::Two}};
  IdentifierParser<Word, Word::Unknown> const parser(table);
  EXPECT_EQ(parser["one"], Word::One);
  EXPECT_EQ(parser["deux"], Word::Two);
  EXPECT_EQ(parser["One"], Word::Unknown);
  EXPECT_EQ(parser.Recognize("three", Word::Zero), Word::Zero);
  EXPECT_EQ(parser.Recognize(std::string("two"), Word::Zero), Word::Two);
}

// Handler keys below one root, each a case of the stage count.
constexpr char Handlers[] = R"(<root>: Handlers
TwoStages : 5
  Send : "1"
    Receive
      a
        Send : "1"
          Receive
            x
      b
VerifyNesting : 3
  Verify
    a
      Send : "1"
        Receive
          x
  Send : "1"
    Receive
      y
        Send : "1"
          Receive
            z
VerifyFlat : 3
  Verify
    a
SendFlat : 5
  Send : "1"
    Probe.Ping : 1
RaiseOne : 9
  Raise
    Receive
      a
SendBeforeRaise : 5
  Send
    Receive
      a
  Raise
    Receive
      b
        Raise
          Receive
            c
AlternativeWithBoth : 5
  Send
    Receive
      a
        Send
          Receive
            x
        Raise
          Receive
            y
              Send
                Receive
                  z
Bare
Twenty : 21
Text : "1"
)";

// A stage is a Receive reached through Send or Raise, and a further one nests in an alternative of
// the one before. Where several sections could be followed, one decides: VerifyNesting gives the 1
// found under Verify, not the 2 under its own Send, and AlternativeWithBoth gives 2 by way of
// Send, not 3 by way of Raise.
TEST(StateMachineHandler, CountsTheNestedReceiveStages) {
  EngineRegistry fixture(Handlers);
  struct Case {
    char const* handler;
    unsigned int stages;
  } const cases[] = {
      {"TwoStages", 2}, {"VerifyNesting", 1}, {"VerifyFlat", 0},      {"SendFlat", 0},
      {"RaiseOne", 1},  {"Bare", 0},          {"SendBeforeRaise", 1}, {"AlternativeWithBoth", 2},
  };
  for (Case const& c : cases) {
    SmartPointer<IRegistryKey> key;
    key.Attach(fixture.registry->Open((std::string("Handlers/") + c.handler).c_str(), false));
    // StateMachineHandler accepts a null key and then counts 0, so without this check a mistyped
    // handler name would pass in the cases that expect 0.
    ASSERT_TRUE(key) << c.handler;
    SmartPointer<IStateMachineHandler> handler;
    handler.Attach(new StateMachineHandler(key));
    EXPECT_EQ(handler->CountReceiveStages(), c.stages) << c.handler;
  }
  SmartPointer<IStateMachineHandler> keyless;
  keyless.Attach(new StateMachineHandler(nullptr));
  EXPECT_EQ(keyless->CountReceiveStages(), 0u);
}

TEST(StateMachineHandler, KeyAccessClassByteAndActivatorAnswer) {
  EngineRegistry fixture(Handlers);
  struct Case {
    char const* handler;
    bool activator;
  } const cases[] = {{"Twenty", false}, {"RaiseOne", false}, {"Bare", true}, {"Text", true}};
  for (Case const& c : cases) {
    SmartPointer<IRegistryKey> key;
    key.Attach(fixture.registry->Open((std::string("Handlers/") + c.handler).c_str(), false));
    SmartPointer<IStateMachineHandler> handler;
    handler.Attach(new StateMachineHandler(key));
    EXPECT_EQ(handler->IsActivator(), c.activator) << c.handler;
    SmartPointer<IRegistryKey> descriptor;
    descriptor.Attach(handler->GetDescriptor());
    EXPECT_EQ(descriptor, static_cast<IRegistryKey*>(key));
  }

  SmartPointer<IRegistryKey> key;
  key.Attach(fixture.registry->Open("Handlers/TwoStages", false));
  SmartPointer<IStateMachineHandler> handler;
  handler.Attach(new StateMachineHandler(key));
  // The key's value is 5, yet the class stays 0 until SetHandlerClass is called, so the
  // constructor does not take it from there.
  EXPECT_EQ(handler->GetHandlerClass(), 0u);
  handler->SetHandlerClass(2);
  EXPECT_EQ(handler->GetHandlerClass(), 2u);
  SmartPointer<IRegistryKey> send;
  send.Attach(handler->GetSubKey("Send"));
  ASSERT_TRUE(send);
  EXPECT_STREQ(send->GetName(), "Send");
  SmartPointer<IRegistryKey> nested;
  nested.Attach(handler->GetSubKey("Send/Receive"));
  // Send has a Receive child, but GetSubKey looks for a direct child by name and does not follow a
  // path.
  EXPECT_FALSE(nested);

  SmartPointer<IStateMachineHandler> keyless;
  keyless.Attach(new StateMachineHandler(nullptr));
  EXPECT_TRUE(keyless->IsActivator());
  SmartPointer<IRegistryKey> none;
  none.Attach(keyless->GetSubKey("Send"));
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
