// The range test under both readings: each row a test text and a value, with the verdict of
// the engine's reading and of the tester's.

#include "kernel/expressions/rangetest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "kernel/expressions/tests/tablecontext.h"

namespace Corvantis::Framework::Kernel::Expressions {
namespace {

using V = RangeVerdict;

char const* Name(RangeVerdict verdict) {
  switch (verdict) {
    case V::Inside:
      return "Inside";
    case V::Outside:
      return "Outside";
    case V::NoVerdict:
      return "NoVerdict";
  }
  return "?";
}

struct RangeCase {
  char const* test;
  int value;
  RangeVerdict engine;
  RangeVerdict tester;
};

TEST(RangeTest, GivesTheVerdictOfEachReading) {
  RangeCase const cases[] = {
      {"<range: [1, 5]>", 1, V::Inside, V::Inside},
      {"<range: [1, 5]>", 5, V::Inside, V::Inside},
      {"<range: [1, 5]>", 6, V::Outside, V::Outside},
      {"<range: (1, 5)>", 1, V::Outside, V::Outside},
      {"<range: (1, 5)>", 5, V::Outside, V::Outside},
      {"<range: (5, 5]>", 5, V::Outside, V::Outside},
      {"<range: [10, ..]>", INT_MAX, V::Inside, V::Inside},
      {"<range: [.., 0)>", INT_MIN, V::Inside, V::Inside},
      {"<range: (.., 0]>", INT_MIN, V::Outside, V::Outside},
      {"<range: [1, 5], [10, 20]>", 12, V::Inside, V::Inside},
      {"<range: [1, 5], [10, 20]>", 7, V::Outside, V::Outside},
      // Bounds are evaluated.
      {"<range: [<five>, <five>]>", 5, V::Inside, V::Inside},
      // Bounds beyond 32 bits give the limit they pass.
      {"<range: [4294967296, ..]>", INT_MAX, V::Inside, V::Inside},
      {"<range: [.., -4294967296]>", INT_MIN, V::Inside, V::Inside},
      // A pair without its brackets ends the test without a verdict, even before a pair that
      // would hold the value.
      {"<range: 1, 5>", 3, V::NoVerdict, V::NoVerdict},
      {"<range: 1, 5], [2, 4]>", 3, V::NoVerdict, V::NoVerdict},
      {"<range: [1]>", 1, V::NoVerdict, V::NoVerdict},
      {"<range:>", 0, V::NoVerdict, V::NoVerdict},
      {"<r", 0, V::NoVerdict, V::NoVerdict},
      // A last item without its partner is not read.
      {"<range: [1, 5], [7>", 3, V::Inside, V::Inside},
      {"<range: [1, 5], [7>", 8, V::Outside, V::Outside},
      // The engine keeps an empty item, which is a malformed bound; the tester drops it.
      {"<range: [1,,5]>", 1, V::NoVerdict, V::Inside},
      {"<range: [1,5],,>", 9, V::Outside, V::Outside},
      // The engine does not split inside quotes.
      {"<range: [\"1,2\", 5]>", 3, V::Inside, V::NoVerdict},
  };
  for (RangeCase const& c : cases) {
    for (auto [dialect, expected, reading] :
         {std::tuple{&EngineDialect, c.engine, "engine"}, std::tuple{&TesterDialect, c.tester, "tester"}}) {
      TableContext context(*dialect);
      Variant value(c.value);
      RangeVerdict const verdict = CheckRangeList(c.test, &value, context);
      EXPECT_EQ(Name(verdict), std::string(Name(expected))) << reading << ": " << c.test << " on " << c.value;
    }
  }
}

TEST(RangeTest, ReadsTheValueAsANumberFirst) {
  TableContext context(TesterDialect);
  Variant text("3");
  EXPECT_EQ(CheckRangeList("<range: [1, 5]>", &text, context), V::Inside);
  Variant object(static_cast<IExportable*>(nullptr));
  EXPECT_THROW(CheckRangeList("<r", &object, context), BadCastException);
}

TEST(ValueTestBody, LiesBetweenTheHeadAndTheLastCharacter) {
  std::string body = "unchanged";
  EXPECT_TRUE(ValueTestBody("<oneof:1,2>", 7, body));
  EXPECT_EQ(body, "1,2");
  EXPECT_TRUE(ValueTestBody("<oneof:>", 7, body));
  EXPECT_EQ(body, "");
  EXPECT_FALSE(ValueTestBody("<oneof:", 7, body));
  EXPECT_EQ(body, "");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Expressions
