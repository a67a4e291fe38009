// What the traffic rules make of a message before a waiting step sees it: spied copies passed
// over, messages sent on by a Dispatch filter, and messages a source's filter refuses.
#include "modules/tester/trafficrules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kernel/messages/kernelprotocol.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Ping and Pong share the upper part 0x7E0000, which stands for their whole protocol in a filter;
// OtherProtocol lies outside it.
constexpr int Ping = 0x7E0001, Pong = 0x7E0002, OtherProtocol = 0x7F0001;

SmartPointer<IMessage> MessageOf(int code, char const* source, char const* target) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(code, 1, 0));
  message->SetSourceId(source);
  message->SetTargetId(target);
  return message;
}

// A copy that the bus hands to an observer: an OverHearedMessage carrying the message.
SmartPointer<IMessage> Overheard(IMessage* carried) {
  SmartPointer<IMessage> carrier;
  carrier.Attach(MakeCarrierMessage(static_cast<int>(Kernel::Protocol::G1::Codes::OverHearedMessage), carried,
                                    "master"));
  return carrier;
}

// With exclusive set, the listed codes are the ones left out; otherwise they are the only ones
// selected.
SmartPointer<IMessageFilter> FilterOf(bool exclusive, std::initializer_list<int> codes) {
  SmartPointer<IMessageFilter> filter;
  filter.Attach(MakeMessageFilter(codes, exclusive));
  return filter;
}

// Spy matches the carried message's target and SpyOnOutput its source. So x to "in" and "out" to x
// are spied, while the same names in the opposite roles are not.
TEST(TrafficRulesTest, OnlyASpiedModulesCopiesArePassedOver) {
  TrafficRules rules;
  rules.Spy("in");
  rules.SpyOnOutput("out");
  struct {
    char const* name;
    char const* source;
    char const* target;
    bool spied;
  } const cases[] = {
      {"WhatASpiedModuleGets", "x", "in", true},  {"WhatASpiedModuleSends", "out", "x", true},
      {"WhatTheInputSpySends", "in", "x", false}, {"WhatTheOutputSpyGets", "x", "out", false},
      {"AnotherModulesTraffic", "x", "y", false},
  };
  for (auto const& c : cases) {
    SmartPointer<IMessage> const carried = MessageOf(Ping, c.source, c.target);
    SmartPointer<IMessage> const copy = rules.SpiedCopy(Overheard(carried));
    EXPECT_EQ(static_cast<bool>(copy), c.spied) << c.name;
    if (copy) {
      // Compares addresses: SpiedCopy must hand back the carried message itself, not an equal one.
      EXPECT_EQ(copy.operator->(), carried.operator->()) << c.name;
    }
  }
  EXPECT_FALSE(rules.SpiedCopy(MessageOf(Ping, "x", "in"))) << "a message itself is no copy";
  SmartPointer<IMessage> empty;
  // Has the carrier's code but nothing inside, so the code alone must not make it a spied copy.
  empty.Attach(new Message(static_cast<int>(Kernel::Protocol::G1::Codes::OverHearedMessage), 1, 1));
  EXPECT_FALSE(rules.SpiedCopy(empty)) << "a carrier without a message";
}

TEST(TrafficRulesTest, ADispatchFilterSendsTheMessagesItSelectsOn) {
  TrafficRules rules;
  EXPECT_FALSE(rules.DispatchTarget(Ping));
  rules.Dispatch("d", FilterOf(false, {Ping}));
  // An ASSERT, because the next line reads through the result.
  ASSERT_TRUE(rules.DispatchTarget(Ping));
  EXPECT_EQ(*rules.DispatchTarget(Ping), "d");
  EXPECT_FALSE(rules.DispatchTarget(Pong));
  // The last filter of an address counts; a step without one leaves it.
  rules.Dispatch("d", FilterOf(true, {Ping}));
  rules.Dispatch("d", nullptr);
  // The answers for Ping and Pong have swapped since the first filter. That shows the exclusive
  // filter replaced it, and that the null one after it changed nothing.
  EXPECT_FALSE(rules.DispatchTarget(Ping));
  ASSERT_TRUE(rules.DispatchTarget(Pong));
  EXPECT_EQ(*rules.DispatchTarget(Pong), "d");
}

// Filters are looked up by the message's source, so Ping is refused from e but counts from x,
// which has none.
TEST(TrafficRulesTest, ASourcesFilterDecidesWhichOfItsMessagesCount) {
  TrafficRules rules;
  rules.FilterSource("e", FilterOf(true, {Ping}));
  rules.FilterSource("w", FilterOf(false, {0x7E0000}));  // the whole protocol
  struct {
    char const* name;
    int code;
    char const* source;
    bool filteredOut;
  } const cases[] = {
      {"ExcludedBySource", Ping, "e", true},       {"NotExcluded", Pong, "e", false},
      {"InTheIncludedProtocol", Pong, "w", false}, {"OutsideTheIncludedProtocol", OtherProtocol, "w", true},
      {"ASourceWithoutAFilter", Ping, "x", false}, {"AnEmptySource", Ping, "", false},
  };
  // For w, Pong (0x7E0002) falls under 0x7E0000 and counts, while 0x7F0001 does not and is
  // refused.
  for (auto const& c : cases)
    EXPECT_EQ(rules.IsFilteredOut(MessageOf(c.code, c.source, "t")), c.filteredOut) << c.name;

  rules.FilterSource("e", nullptr);
  EXPECT_TRUE(rules.IsFilteredOut(MessageOf(Ping, "e", "t"))) << "no filter given leaves the one there";
  rules.FilterSource("e", FilterOf(false, {0}));  // Any
  EXPECT_FALSE(rules.IsFilteredOut(MessageOf(Ping, "e", "t"))) << "the last filter counts";
  rules.Clear();
  // Uses w because e's filter now lets everything through. The filter of w refused this same code
  // above, so only Clear explains the change.
  EXPECT_FALSE(rules.IsFilteredOut(MessageOf(OtherProtocol, "w", "t")));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
