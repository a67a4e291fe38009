/*
 * Pins the mapping from a class byte to the StateMachine member that handles a message, once
 * through HandlerMemberName and once through the member pointer from MemberForClass. Members is
 * the expected table for both tests. The first walks all 256 bytes by name, and the second
 * compares pointers pairwise, so a byte with the right name but the wrong function still fails.
 */
#include "kernel/engine/handlerclasses.h"

#include <gtest/gtest.h>

#include <map>

#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {
namespace {

// Every class byte that has a member of its own; all others select MatchMessageHandler.
std::map<int, std::string> const Members = {
    {2, "FastVerifyHandler"},
    {3, "VerifyHandler"},
    {4, "FastSendHandler"},
    {5, "SendHandler"},
    {8, "FastRaiseHandler"},
    {9, "RaiseHandler"},
    {16, "FastStoreHandler"},
    {17, "StoreHandler"},
    {18, "FastVerifyStoreHandler"},
    {19, "VerifyStoreHandler"},
    {20, "FastSendStoreHandler"},
    {21, "SendStoreHandler"},
    {24, "FastRaiseStoreHandler"},
    {25, "RaiseStoreHandler"},
    {32, "FastSetHandler"},
    {33, "SetHandler"},
    {34, "FastVerifySetHandler"},
    {35, "VerifySetHandler"},
    {36, "FastSendSetHandler"},
    {37, "SendSetHandler"},
    {40, "FastRaiseSetHandler"},
    {41, "RaiseSetHandler"},
    {48, "FastStoreSetHandler"},
    {49, "StoreSetHandler"},
    {50, "FastVerifyStoreSetHandler"},
    {51, "VerifyStoreSetHandler"},
    {52, "FastSendStoreSetHandler"},
    {53, "SendStoreSetHandler"},
    {56, "FastRaiseStoreSetHandler"},
    {57, "RaiseStoreSetHandler"},
    {130, "FastVerifyHandlerE"},
    {131, "VerifyHandler"},
    {132, "FastSendHandlerE"},
    {136, "FastRaiseHandlerE"},
    {144, "FastStoreHandlerE"},
    {146, "FastVerifyStoreHandlerE"},
    {147, "VerifyStoreHandler"},
    {148, "FastSendStoreHandlerE"},
    {152, "FastRaiseStoreHandlerE"},
    {160, "FastSetHandlerE"},
    {162, "FastVerifySetHandlerE"},
    {163, "VerifySetHandler"},
    {164, "FastSendSetHandlerE"},
    {168, "FastRaiseSetHandlerE"},
    {176, "FastStoreSetHandlerE"},
    {178, "FastVerifyStoreSetHandlerE"},
    {179, "VerifyStoreSetHandler"},
    {180, "FastSendStoreSetHandlerE"},
    {184, "FastRaiseStoreSetHandlerE"},
    {255, "ShiftMessageHandler"},
};

TEST(HandlerClasses, EveryClassByteSelectsItsMember) {
  int matchers = 0;
  // An int counter is needed here: a uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int value = 0; value < 256; ++value) {
    auto found = Members.find(value);
    std::string const expected = found == Members.end() ? "MatchMessageHandler" : found->second;
    EXPECT_EQ(HandlerMemberName(static_cast<uint8_t>(value)), expected) << value;
    if (expected == "MatchMessageHandler") ++matchers;
  }
  // The table holds 50 bytes, so 256 - 50 = 206 must fall back. Adding or dropping an entry in
  // Members changes this number too.
  EXPECT_EQ(matchers, 206);
}

TEST(HandlerClasses, ValuesOfOneMemberShareOneFunction) {
  for (auto const& [value, name] : Members) {
    for (auto const& [other, otherName] : Members) {
      // Two bytes may share a function only if the table gives them one name. 3 and 131 are both
      // VerifyHandler and must compare equal, while 2 and 130 differ by the E ending and must not.
      bool const same = StateMachine::MemberForClass(static_cast<unsigned char>(value)) ==
                        StateMachine::MemberForClass(static_cast<unsigned char>(other));
      EXPECT_EQ(same, name == otherName) << value << " " << other;
    }
  }
  // Samples of the fallback, which the table can't cover: 6 is 2 + 4 and 12 is 4 + 8, sums of
  // bytes that have members alone but not together. 133 is 128 + 5, and unlike 131 it does not
  // fall back on the member of its low bits.
  for (int value : {0, 1, 6, 12, 64, 128, 129, 133, 254})
    EXPECT_TRUE(StateMachine::MemberForClass(static_cast<unsigned char>(value)) ==
                &StateMachine::MatchMessageHandler)
        << value;
  EXPECT_TRUE(StateMachine::MemberForClass(255) == &StateMachine::ShiftMessageHandler);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
