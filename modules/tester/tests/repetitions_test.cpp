// When the next repetition of a Repeat goes into the script, under which names, and how
// nested Repeats take turns.
#include "modules/tester/repetitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// The prefixes handed out while the head of the script is always a step of no repetition.
std::vector<std::string> Prefixes(Repetitions& repetitions) {
  std::vector<std::string> prefixes;
  std::string const other = "Z";
  while (auto next = repetitions.Next(&other)) prefixes.push_back(next->prefix);
  return prefixes;
}

TEST(RepetitionsTest, IndexesAreWideEnoughToSortInOrder) {
  struct {
    long long count;
    char const* first;
    char const* last;
  } const cases[] = {{1, "R_0_", "R_0_"},
                     {10, "R_00_", "R_09_"},
                     {12, "R_00_", "R_11_"},
                     {1000, "R_000_", "R_999_"},
                     {1001, "R_0000_", "R_1000_"}};
  for (auto const& c : cases) {
    Repetitions repetitions;
    repetitions.Begin("R", "", c.count, {});
    std::vector<std::string> const prefixes = Prefixes(repetitions);
    ASSERT_EQ(prefixes.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(prefixes.front(), c.first) << c.count;
    EXPECT_EQ(prefixes.back(), c.last) << c.count;
  }
  Repetitions none;
  none.Begin("R", "", 0, {});
  EXPECT_FALSE(none.Next(nullptr)) << "no repetitions: nothing begins";
}

TEST(RepetitionsTest, TheNextRepetitionWaitsUntilTheStepsOfThisOneHaveLeft) {
  Repetitions repetitions;
  repetitions.Begin("R", "i", 2, {});
  auto first = repetitions.Next(nullptr);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->variable, "i");
  std::string const running = "R_0_a";
  EXPECT_FALSE(repetitions.Next(&running));
  std::string const after = "S";
  auto second = repetitions.Next(&after);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->prefix, "R_1_");
  EXPECT_FALSE(repetitions.Next(nullptr)) << "all done at the end of the script";
  EXPECT_FALSE(repetitions.Next(nullptr));
}

TEST(RepetitionsTest, TheInnermostRepeatRunsItsRepetitionsFirst) {
  Repetitions repetitions;
  repetitions.Begin("S", "", 2, {});
  ASSERT_EQ(repetitions.Next(nullptr)->prefix, "S_0_");
  // A Repeat inside the first repetition begins while its steps are at the head.
  repetitions.Begin("S_0_r", "", 2, {});
  std::string head = "S_0_r";
  std::vector<std::string> order;
  for (int turn = 0; turn < 10; ++turn) {
    auto next = repetitions.Next(&head);
    if (!next) {
      if (head == "end") break;
      head = "end";  // the steps of the running repetition have run
      continue;
    }
    order.push_back(next->prefix);
    head = next->prefix + "a";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"S_0_r_0_", "S_0_r_1_", "S_1_"}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
