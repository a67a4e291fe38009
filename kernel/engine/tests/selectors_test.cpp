/*
 * Tests the two selectors, which map a key to a stored value or a default, and the argument list
 * of a lambda. The selector tests go through Transform with keys of several types, since a
 * dictionary compares text forms and an enum selector unsigned numbers. Reference counts are
 * checked along the way, because selectors share the stored objects with their callers.
 */
#include "kernel/engine/selectors.h"

#include <gtest/gtest.h>

#include "kernel/core/variant.h"
#include "kernel/engine/lambda.h"
#include "testing/basics.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DescribeLiteral;
using Testing::RefCount;

SmartPointer<Variant> Value(Variant const& value) {
  SmartPointer<Variant> held;
  held.Attach(new Variant(value));
  return held;
}

// Both references end with this call, so it can be used between checks of reference counts.
std::string Apply(ISelector* selector, Variant const& key) {
  SmartPointer<Variant> k = Value(key);
  SmartPointer<IVariant> found;
  found.Attach(selector->Transform(k));
  return DescribeLiteral(found);
}

TEST(Selectors, DictionaryMatchesTextFormsAndKeepsTheFirstValueOfAKey) {
  SmartPointer<Dictionary> dictionary;
  dictionary.Attach(new Dictionary());
  SmartPointer<Variant> first = Value(Variant("one"));
  SmartPointer<Variant> second = Value(Variant("two"));
  SmartPointer<Variant> fallback = Value(Variant(9));
  dictionary->RegisterTransform("1", first);
  dictionary->RegisterTransform("1", second);
  dictionary->RegisterTransform("x", nullptr);

  // One reference is the test's and one the dictionary's. The second value for the same key was
  // not taken, so its count stays at 1.
  EXPECT_EQ(RefCount(first), 2);
  EXPECT_EQ(RefCount(second), 1);
  // The key is the text form: the Int32 1 finds the key "1".
  EXPECT_EQ(Apply(dictionary, Variant(1)), "String \"one\"");
  EXPECT_EQ(Apply(dictionary, Variant("1")), "String \"one\"");
  EXPECT_EQ(Apply(dictionary, Variant("x")), "null");

  dictionary->SetDefaultValue(fallback);
  EXPECT_EQ(Apply(dictionary, Variant("missing")), "Int32 9");
  EXPECT_EQ(RefCount(fallback), 2);
  // The stored object itself is handed out, with a reference for the caller.
  SmartPointer<Variant> key = Value(Variant("1"));
  SmartPointer<IVariant> found;
  found.Attach(dictionary->Transform(key));
  EXPECT_EQ(static_cast<IVariant*>(found), static_cast<IVariant*>(first));
  // Has to come before the last counts, or the caller's reference would keep first at 2.
  found.Release();

  dictionary.Release();
  EXPECT_EQ(RefCount(first), 1);
  EXPECT_EQ(RefCount(fallback), 1);
}

TEST(Selectors, EnumSelectorMatchesUnsignedNumbers) {
  SmartPointer<EnumSelector> selector;
  selector.Attach(new EnumSelector());
  // The temporary pointer is gone after this statement, so the value lives on only through the
  // selector's own reference.
  selector->RegisterTransform(0xFFFFFFFFu, Value(Variant("minus one")));
  selector->RegisterTransform(5u, Value(Variant("five")));
  selector->SetDefaultValue(Value(Variant()));

  // As an unsigned 32-bit number -1 is 0xFFFFFFFF, the same key as 4294967295.
  EXPECT_EQ(Apply(selector, Variant(-1)), "String \"minus one\"");
  EXPECT_EQ(Apply(selector, Variant(4294967295u)), "String \"minus one\"");
  EXPECT_EQ(Apply(selector, Variant("5")), "String \"five\"");
  EXPECT_EQ(Apply(selector, Variant(6)), "Empty");
  // Clearing the default leaves a miss without a value.
  selector->SetDefaultValue(nullptr);
  EXPECT_EQ(Apply(selector, Variant(6)), "null");
}

// Brackets replace the list and trim the names, so "first" is gone after "< a ,b >". A plain text
// is appended as one name, even when it is empty, which makes four.
TEST(Selectors, LambdaReplacesItsListFromBracketsAndAppendsPlainNames) {
  Lambda lambda;
  lambda.SetArguments("first");
  lambda.SetArguments("< a ,b >");
  ASSERT_EQ(lambda.GetArgumentsCount(), 2u);
  EXPECT_EQ(lambda.GetArgumentName(0), "a");
  EXPECT_EQ(lambda.GetArgumentName(1), "b");
  lambda.SetArguments("c");
  lambda.SetArguments("");
  ASSERT_EQ(lambda.GetArgumentsCount(), 4u);
  EXPECT_EQ(lambda.GetArgumentName(2), "c");
  EXPECT_EQ(lambda.GetArgumentName(3), "");
  // Index 4 is past the end and also gives an empty name, so only the count tells it from the
  // empty name at 3.
  EXPECT_EQ(lambda.GetArgumentName(4), "");
  lambda.SetArguments("<>");
  EXPECT_EQ(lambda.GetArgumentsCount(), 0u);

  lambda.SetForm("<inc: ?a>");
  EXPECT_EQ(lambda.GetForm(), "<inc: ?a>");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
