/*
 * Checks how a message filter decides whether a code passes, first through a table of sets and
 * codes, then through direct calls for order, lookup and clearing. A code carries its protocol in
 * the upper 16 bits and its message number in the lower 16, so an entry with a zero lower half
 * stands for a whole protocol. The table builds a fresh filter per row, so no entries carry over
 * between rows.
 */
#include "kernel/messages/messagefilter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel {
namespace {

struct CheckCase {
  char const* name;
  std::vector<int> set;
  bool exclusive;
  int code;
  bool passes;
};

void PrintTo(CheckCase const& c, std::ostream* out) {
  *out << c.name;
}

class MessageFilterCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MessageFilterCheck, Verdict) {
  CheckCase const& c = GetParam();
  SmartPointer<IMessageFilter> filter;
  filter.Attach(new MessageFilter());
  for (int code : c.set) filter->Add(code);
  // The flag inverts the verdict: with {0x50003} held, code 0x50003 passes when it is false and is
  // refused when it is true.
  filter->SetIsExclusive(c.exclusive);
  EXPECT_EQ(filter->Check(c.code), c.passes);
}

// The value exceeds the range of int, so the cast makes it negative. Clearing its lower half gives
// 0x80010000, which equals TopBitProtocol, while 0x00010002 masks to 0x00010000 and does not
// match.
int const TopBit = static_cast<int>(0x80010002u);
int const TopBitProtocol = static_cast<int>(0x80010000u);

// Zero acts differently by mode. In a plain set it lets through codes of other protocols such as
// 0x230005, but in an exclusive set it refuses protocol 0 alone: 18 is refused and 0x10001 passes.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageFilterCheck,
    ::testing::Values(
        CheckCase{"ProtocolEntryCoversItsMessages", {0x50000}, false, 0x50001, true},
        CheckCase{"ProtocolEntryCoversLastMessage", {0x50000}, false, 0x5FFFF, true},
        CheckCase{"ProtocolEntryCoversItself", {0x50000}, false, 0x50000, true},
        CheckCase{"ProtocolEntryRefusesOtherProtocol", {0x50000}, false, 0x40001, false},
        CheckCase{"MessageEntryDoesNotCoverSibling", {0x50001}, false, 0x50007, false},
        CheckCase{"ZeroPassesEveryProtocol", {0}, false, 0x230005, true},
        CheckCase{"ZeroPassesKernelCodes", {0}, false, 4, true},
        CheckCase{"EmptySetPassesNothing", {}, false, 0x30001, false},
        CheckCase{"EmptyExclusivePassesEverything", {}, true, 0x30001, true},
        CheckCase{"ExclusiveRefusesItsEntry", {0x50003}, true, 0x50003, false},
        CheckCase{"ExclusivePassesOthers", {0x50003}, true, 0x50004, true},
        CheckCase{"ExclusiveProtocolRefusesWholeProtocol", {0x50000}, true, 0x50004, false},
        CheckCase{"ExclusiveZeroRefusesKernelProtocol", {0}, true, 18, false},
        CheckCase{"ExclusiveZeroPassesOtherProtocols", {0}, true, 0x10001, true},
        CheckCase{"TopBitCodeMatchesItsMaskedProtocol", {TopBitProtocol}, false, TopBit, true},
        CheckCase{"TopBitProtocolDoesNotCoverPositiveTwin", {TopBitProtocol}, false, 0x00010002, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(MessageFilter, AddKeepsFirstPositionAndInsertionOrder) {
  MessageFilter filter;
  filter.Add(0x30002);
  filter.Add(0x10001);
  // A duplicate is dropped, so the count stays 2 and the code keeps index 0.
  filter.Add(0x30002);
  EXPECT_EQ(filter.GetCount(), 2);
  EXPECT_EQ(filter.GetItem(0), 0x30002);
  EXPECT_EQ(filter.GetItem(1), 0x10001);
  EXPECT_EQ(filter.IndexOf(0x30002, 5), 0);  // the start argument is not consulted
  EXPECT_EQ(filter.IndexOf(0x10001, 0), 1);
  EXPECT_THROW(filter.GetItem(2), OutOfRangeException);
  EXPECT_THROW(filter.GetItem(-1), OutOfRangeException);
}

TEST(MessageFilter, IndexOfIgnoresProtocolEntryWhileContainsUsesIt) {
  MessageFilter filter;
  filter.Add(0x50000);
  EXPECT_EQ(filter.IndexOf(0x50007, 0), -1);
  EXPECT_TRUE(filter.Contains(0x50007));
  EXPECT_FALSE(filter.Contains(0x60007));
}

TEST(MessageFilter, ClearKeepsExclusiveFlag) {
  MessageFilter filter;
  filter.Add(0x50003);
  filter.SetIsExclusive(true);
  EXPECT_FALSE(filter.Check(0x50003));
  filter.Clear();
  EXPECT_EQ(filter.GetCount(), 0);
  EXPECT_TRUE(filter.GetIsExclusive());
  // With the flag still set, the empty set refuses nothing, so the code refused before Clear now
  // passes.
  EXPECT_TRUE(filter.Check(0x50003));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
