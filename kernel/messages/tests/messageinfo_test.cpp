/*
 * Checks the descriptors that tell how a message is built: an argument has an index, a type and a
 * default value, a generation collects arguments by name, and a message descriptor keeps
 * generations by number together with the kind and priority. Lookups run from the message
 * descriptor to the generation and fall back to the header field names. Creating a message goes
 * the same way and copies the defaults into its slots. Reference counts are probed along the way,
 * because default values and generations are shared through counted pointers.
 */
#include "kernel/runtime/messageinfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {
namespace {

// The argument takes its own reference to the default value, so callers may pass a temporary that
// dies at the end of the call. A null value means the argument has no default.
SmartPointer<IArgumentInfo> MakeArgument(int index, char const* name, VariantType type, IVariant* value) {
  auto argument = Adopt<IArgumentInfo>(new ArgumentInfo(index));
  argument->SetName(name);
  argument->SetType(type);
  argument->SetDefaultValue(value);
  return argument;
}

// GetArgument returns a counted reference, which Adopt takes over without adding another, so the
// temporary releases it when it dies.
SmartPointer<IVariant> ArgumentValue(IMessage* message, unsigned int index) {
  return Adopt(message->GetArgument(index));
}

TEST(CheckSystemParamIdTest, HeaderFieldNamesGiveTheirPseudoIndexes) {
  struct Case {
    char const* name;
    int index;
  } const cases[] = {
      {"SourceId", -2}, {"TargetId", -3}, {"Generation", -4}, {"Kind", -5},      {"ArgumentsCount", -6},
      {"Priority", -7}, {"SendTime", -8}, {"sourceid", -1},   {"SourceId ", -1}, {"", -1},
  };
  // Names match exactly, including case and trailing blanks. Pseudo indexes start at -2, which
  // leaves -1 free to mean that the name is no header field.
  for (Case const& c : cases) EXPECT_EQ(CheckSystemParamId(c.name), c.index) << c.name;
}

TEST(ArgumentInfoTest, DefaultValueIsHeldWithOneReferenceAndReplacedOnce) {
  auto first = Adopt<IVariant>(new Variant(1));
  auto second = Adopt<IVariant>(new Variant(2));
  auto argument = Adopt(new ArgumentInfo(3));
  EXPECT_EQ(argument->GetIndex(), 3);
  EXPECT_EQ(argument->GetType(), VariantType::Empty);
  EXPECT_EQ(argument->GetDefaultValue(), nullptr);

  argument->SetDefaultValue(first);
  argument->SetDefaultValue(first);  // the value already held: no second reference
  // AddRef returns the new count, so the probe adds a reference that the following Release has to
  // give back, or the count checked later would be one too high.
  EXPECT_EQ(first->AddRef(), 3);     // ours, the argument's and this probe's
  first->Release();

  argument->SetDefaultValue(second);
  EXPECT_EQ(first->AddRef(), 2);  // the argument let go of the first value
  first->Release();
  // The getter hands out a counted reference too, hence Adopt rather than a plain pointer.
  auto held = Adopt(argument->GetDefaultValue());
  EXPECT_EQ(held, second.operator IVariant*());
}

class DescriptorTest : public ::testing::Test {
 protected:
  // Generation 1: Code (Int32, default 7), Name (String default "n"), Alias sharing Code's index.
  SmartPointer<IGenerationInfo> MakeGeneration() {
    auto generation = Adopt<IGenerationInfo>(new GenerationInfo());
    generation->AddArgument(MakeArgument(0, "Code", VariantType::Int32, Adopt<IVariant>(new Variant(7))));
    generation->AddArgument(MakeArgument(1, "Name", VariantType::Empty, Adopt<IVariant>(new Variant("n"))));
    // Three entries use only the indexes 0 and 1. A message made from this generation still gets
    // three slots, so slot 2 is one that no entry fills.
    generation->AddArgument(MakeArgument(0, "Alias", VariantType::Int32, Adopt<IVariant>(new Variant(7))));
    return generation;
  }
};

TEST_F(DescriptorTest, ArgumentLookupsFallBackToHeaderFields) {
  auto generation = MakeGeneration();
  struct Case {
    char const* name;
    int index;
    VariantType type;
  } const cases[] = {
      {"Code", 0, VariantType::Int32},      {"Name", 1, VariantType::Empty},
      {"Alias", 0, VariantType::Int32},     {"SourceId", -2, VariantType::Empty},
      {"Priority", -7, VariantType::Empty}, {"Nothing", -1, VariantType::Empty},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(generation->QueryArgumentIndex(c.name), c.index) << c.name;
    // The type Empty does not tell a miss from a hit: "Name" is a known argument declared Empty,
    // and "SourceId" and "Nothing" give Empty as well. The index tells them apart.
    EXPECT_EQ(generation->QueryArgumentType(c.name), c.type) << c.name;
  }
  EXPECT_EQ(generation->PeekArgument("Nothing"), nullptr);
}

TEST_F(DescriptorTest, AddArgumentKeepsTheFirstOfAName) {
  auto generation = MakeGeneration();
  // The second "Code" is ignored as a whole; neither its index 5 nor its Boolean type reaches the
  // entry already there.
  generation->AddArgument(MakeArgument(5, "Code", VariantType::Boolean, nullptr));
  EXPECT_EQ(generation->QueryArgumentIndex("Code"), 0);
  EXPECT_EQ(generation->QueryArgumentType("Code"), VariantType::Int32);
}

TEST_F(DescriptorTest, MakeMessageFillsDefaultsIntoFreshValues) {
  auto generation = MakeGeneration();
  auto first = Adopt(generation->MakeMessage(0x50003, 1));
  auto second = Adopt(generation->MakeMessage(0x50003, 1));
  EXPECT_EQ(first->GetKind(), 0x50003u);
  EXPECT_EQ(first->GetGeneration(), 1);
  EXPECT_EQ(first->GetPriority(), 0);
  // One slot per entry, aliases included; the slot no index reaches stays Empty.
  ASSERT_EQ(first->GetArgumentsCount(), 3u);
  EXPECT_EQ(Variant::ConvertTo<int>(ArgumentValue(first, 0)), 7);
  EXPECT_EQ(Variant::ConvertTo<std::string>(ArgumentValue(first, 1)), "n");
  EXPECT_EQ(ArgumentValue(first, 2)->GetType(), VariantType::Empty);

  // Neither the descriptor nor another message shares a made message's values.
  auto descriptorDefault = Adopt(generation->PeekArgument("Name")->GetDefaultValue());
  EXPECT_NE(ArgumentValue(first, 1).operator IVariant*(), descriptorDefault.operator IVariant*());
  // Two messages from one generation hold separate default values, so changing an argument in one
  // message leaves the other alone.
  EXPECT_NE(ArgumentValue(first, 1).operator IVariant*(), ArgumentValue(second, 1).operator IVariant*());
}

TEST_F(DescriptorTest, TimePointDefaultNowIsTheCreationTimeAndNoDefaultIsTheEpoch) {
  auto generation = Adopt<IGenerationInfo>(new GenerationInfo());
  generation->AddArgument(MakeArgument(0, "At", VariantType::TimePoint, Adopt<IVariant>(new Variant("Now"))));
  generation->AddArgument(
      MakeArgument(1, "Since", VariantType::TimePoint,
                   Adopt<IVariant>(new Variant(std::chrono::system_clock::time_point()))));
  generation->AddArgument(MakeArgument(2, "Text", VariantType::Empty, Adopt<IVariant>(new Variant("Now"))));
  using std::chrono::system_clock;
  // The second round shows that "Now" is evaluated for each message. Had the first message stored
  // its time in the descriptor, the second stamp would lie before the second round's lower bound.
  for (int round = 0; round < 2; ++round) {
    // The clock is read on both sides of the call, so the stamp can be checked as a range without
    // knowing its exact value.
    system_clock::time_point const before = system_clock::now();
    auto message = Adopt(generation->MakeMessage(1, 1));
    system_clock::time_point const after = system_clock::now();
    auto at = ArgumentValue(message, 0);
    ASSERT_EQ(at->GetType(), VariantType::TimePoint);
    auto const stamp = Variant::ConvertTo<system_clock::time_point>(at);
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(Variant::ConvertTo<system_clock::time_point>(ArgumentValue(message, 1)),
              system_clock::time_point());
    // Only a TimePoint argument reads "Now" as the time.
    EXPECT_EQ(Variant::ConvertTo<std::string>(ArgumentValue(message, 2)), "Now");
  }
}

TEST_F(DescriptorTest, AnIndexBeyondTheSlotsFailsTheMessage) {
  auto generation = Adopt<IGenerationInfo>(new GenerationInfo());
  // One entry gives one slot, so 0 is the sole valid index and 4 lies outside. The message fails
  // even though the argument has no default value to store.
  generation->AddArgument(MakeArgument(4, "Far", VariantType::Int32, nullptr));
  EXPECT_THROW(Adopt(generation->MakeMessage(1, 1)), OutOfRangeException);
}

TEST_F(DescriptorTest, UndescribedGenerationsGiveHeaderFieldsAndEmptyMessages) {
  auto info = Adopt(new MessageInfo());
  info->SetKind(0x20005);
  info->SetPriority(3);
  // Describing generation 2 must not make 0 and 1 count as described, although they are lower
  // numbers.
  info->AddGeneration(2, MakeGeneration());
  struct Case {
    unsigned int generation;
    bool described;
  } const cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {MaxMessageGeneration, false}};
  for (Case const& c : cases) {
    EXPECT_EQ(info->HasGeneration(c.generation), c.described) << c.generation;
    EXPECT_EQ(Adopt(info->QueryGeneration(c.generation)) != nullptr, c.described) << c.generation;
    EXPECT_EQ(info->QueryArgumentIndex(c.generation, "Name"), c.described ? 1 : -1) << c.generation;
    // Header fields belong to every message, so their names resolve even where the generation has
    // no description.
    EXPECT_EQ(info->QueryArgumentIndex(c.generation, "SourceId"), -2) << c.generation;
    EXPECT_EQ(info->QueryArgumentType(c.generation, "Code"),
              c.described ? VariantType::Int32 : VariantType::Empty);
    EXPECT_EQ(info->PeekArgument(c.generation, "Code") != nullptr, c.described) << c.generation;
    EXPECT_EQ(Adopt(info->QueryArgument(c.generation, "Code")) != nullptr, c.described) << c.generation;
  }

  // Without a description the second parameter sets the number of slots, here 3, while kind and
  // priority still come from the descriptor.
  auto undescribed = Adopt(info->CreateMessage(1, 3));
  EXPECT_EQ(undescribed->GetKind(), 0x20005u);
  EXPECT_EQ(undescribed->GetGeneration(), 1);
  EXPECT_EQ(undescribed->GetPriority(), 3);
  ASSERT_EQ(undescribed->GetArgumentsCount(), 3u);
  for (unsigned int i = 0; i < 3; ++i)
    EXPECT_EQ(ArgumentValue(undescribed, i)->GetType(), VariantType::Empty);

  // A described generation ignores the count and fills its defaults.
  auto described = Adopt(info->CreateMessage(2, 9));
  // The 3 comes from the generation's entries, the alias included, and not from the 9 passed in.
  EXPECT_EQ(described->GetArgumentsCount(), 3u);
  EXPECT_EQ(described->GetPriority(), 3);
  EXPECT_EQ(Variant::ConvertTo<int>(ArgumentValue(described, 0)), 7);
}

TEST_F(DescriptorTest, AddGenerationReplacesItsSlotAndRefusesNumbersBeyondTheCap) {
  auto info = Adopt(new MessageInfo());
  auto first = MakeGeneration();
  auto second = Adopt<IGenerationInfo>(new GenerationInfo());
  info->AddGeneration(1, first);
  info->AddGeneration(1, second);
  EXPECT_EQ(Adopt(info->QueryGeneration(1)), second.operator IGenerationInfo*());
  EXPECT_EQ(first->AddRef(), 2);  // ours and the probe's: the descriptor released it
  // This gives back the probe's reference; the same object is added again further down, so its
  // count has to stay balanced.
  first->Release();

  // A huge generation number from a description must not allocate a huge vector.
  info->AddGeneration(0x7FFFFFFF, first);
  // This is the largest unsigned value, so adding one to it wraps to 0. A limit check has to
  // compare the number itself and not a size computed from it.
  info->AddGeneration(0xFFFFFFFF, first);
  info->AddGeneration(MaxMessageGeneration + 1, first);
  EXPECT_FALSE(info->HasGeneration(0x7FFFFFFF));
  EXPECT_FALSE(info->HasGeneration(MaxMessageGeneration + 1));
  // The cap is inclusive: MaxMessageGeneration itself is accepted, and the next number is refused.
  info->AddGeneration(MaxMessageGeneration, first);
  EXPECT_TRUE(info->HasGeneration(MaxMessageGeneration));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
