#include "kernel/core/variantlist.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "kernel/core/variant.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

SmartPointer<VariantList> ListOf(std::initializer_list<Variant> values) {
  SmartPointer<VariantList> list;
  list.Attach(VariantList::Make(static_cast<std::uint32_t>(values.size())));
  std::uint32_t i = 0;
  for (Variant const& value : values) (*list)[i++] = value;
  return list;
}

TEST(VariantList, AsTheArrayOfAValueReadsAsTheListItWasFilledWith) {
  SmartPointer<VariantList> empty;
  empty.Attach(VariantList::Make(2));
  Variant blanks;
  blanks.TakeArray(empty);
  SmartPointer<IVariant> blank;
  blank.Attach(empty->GetItem(1));
  EXPECT_EQ(blank->GetType(), VariantType::Empty);

  SmartPointer<VariantList> nested = ListOf({Variant(7), Variant("deep")});
  Variant inner;
  inner.TakeArray(nested);
  SmartPointer<VariantList> list = ListOf({Variant(1), Variant("two"), inner, blanks});
  Variant value;
  value.TakeArray(list);
  EXPECT_EQ(value.GetType(), VariantType::Array);
  EXPECT_EQ(Testing::DescribeLiteral(&value),
            R"(Array{Int32 1, String "two", Array{Int32 7, String "deep"}, Array{Empty, Empty}})");
  EXPECT_EQ(list->GetCount(), 4);
  for (int index : {-1, 4}) EXPECT_EQ(list->GetItem(index), nullptr) << index;
  // An item is set in place: the value shows it, as it would with any list it holds.
  (*list)[0] = Variant("one");
  EXPECT_EQ(Testing::DescribeLiteral(&value),
            R"(Array{String "one", String "two", Array{Int32 7, String "deep"}, Array{Empty, Empty}})");
}

// A reference to an item holds the list: the item stays valid, and keeps its value and the
// values below it, after the list and the array have been released elsewhere.
TEST(VariantList, AnItemHeldKeepsTheListAlive) {
  SmartPointer<IVariant> item;
  {
    SmartPointer<VariantList> nested = ListOf({Variant("inner")});
    Variant inner;
    inner.TakeArray(nested);
    SmartPointer<VariantList> list = ListOf({Variant("outer"), inner});
    auto* value = new Variant();
    value->TakeArray(list);
    item.Attach(list->GetItem(1));
    std::thread([value] { value->Release(); }).join();
  }
  SmartPointer<IEnumeration<IVariant*>> items;
  items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(item));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->GetCount(), 1);
  SmartPointer<IVariant> deepest;
  deepest.Attach(items->GetItem(0));
  EXPECT_EQ(Variant::ConvertTo<std::string>(deepest), "inner");
  std::thread([&] { item.Release(); }).join();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
