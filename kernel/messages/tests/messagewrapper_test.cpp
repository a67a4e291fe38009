/*
 * Checks the wrapper that gives typed access to the arguments of a message it holds by counted
 * reference. Setters turn a plain value into a new variant and store it in a slot; getters fetch
 * the slot, or a header field for a pseudo index, and convert it. The tests follow values through
 * both directions, count references to see who owns what, and then run one table of members
 * against a bad index and against a wrapper without a message. Those two failures are told apart
 * by exception type and text.
 */
#include "kernel/messages/messagewrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "kernel/core/exceptions.h"
#include "testing/basics.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DescribeLiteral;
using Testing::RefCount;
using TimePoint = std::chrono::system_clock::time_point;

// Reads the slot from the message itself and not through a typed getter, since a getter's
// conversion would hide which type was stored.
std::string ArgumentOf(MessageWrapper const& wrapper, unsigned int index) {
  SmartPointer<IVariant> value;
  value.Attach(wrapper.GetMessage()->GetArgument(index));
  return DescribeLiteral(value);
}

// The name is more than a label: IndexBeyondTheSlots derives the expected exception from its
// prefix, so a new row has to start with "SetArgument_" or "GetArgument_" if it takes an index.
struct Member {
  char const* name;
  std::function<void(MessageWrapper&)> call;
};

// Every member that needs a message, each called with index 5.
std::vector<Member> AllMembers() {
  return {
      {"SetArgument_int", [](MessageWrapper& w) { w.SetArgument_int(5, 1); }},
      {"SetArgument_bool", [](MessageWrapper& w) { w.SetArgument_bool(5, true); }},
      {"SetArgument_string", [](MessageWrapper& w) { w.SetArgument_string(5, "x"); }},
      {"SetArgument_timestamp_t", [](MessageWrapper& w) { w.SetArgument_timestamp_t(5, TimePoint()); }},
      {"SetArgument_StringList", [](MessageWrapper& w) { w.SetArgument_StringList(5, {"a"}); }},
      {"SetArgument_ByteVector", [](MessageWrapper& w) { w.SetArgument_ByteVector(5, {1}); }},
      {"SetArgument_VariantVector",
       [](MessageWrapper& w) { w.SetArgument_VariantVector(5, ExportableEnumeration<IVariant>()); }},
      {"SetArgument_message", [](MessageWrapper& w) { w.SetArgument_message(5, nullptr); }},
      {"SetArgument_variant", [](MessageWrapper& w) { w.SetArgument_variant(5, nullptr); }},
      {"SetArgument_byte", [](MessageWrapper& w) { w.SetArgument_byte(5, 1); }},
      {"SetArgument_ByteVector raw", [](MessageWrapper& w) { w.SetArgument_ByteVector(5, nullptr, 0); }},
      {"GetArgument_int", [](MessageWrapper& w) { w.GetArgument_int(5); }},
      {"GetArgument_bool", [](MessageWrapper& w) { w.GetArgument_bool(5); }},
      {"GetArgument_byte", [](MessageWrapper& w) { w.GetArgument_byte(5); }},
      {"GetArgument_string", [](MessageWrapper& w) { w.GetArgument_string(5); }},
      {"GetArgument_message", [](MessageWrapper& w) { w.GetArgument_message(5); }},
      {"GetArgument_VariantVector", [](MessageWrapper& w) { w.GetArgument_VariantVector(5); }},
      {"GetArgument_StringList", [](MessageWrapper& w) { w.GetArgument_StringList(5); }},
      {"GetArgument_ByteVector", [](MessageWrapper& w) { w.GetArgument_ByteVector(5); }},
      {"GetArgument_timestamp_t", [](MessageWrapper& w) { w.GetArgument_timestamp_t(5); }},
      {"GetSourceId", [](MessageWrapper& w) { w.GetSourceId(); }},
  };
}

TEST(MessageWrapperTest, NewMessageFromCodeGenerationAndCount) {
  MessageWrapper wrapper(7, 1, 2);
  IMessage* message = wrapper.GetMessage();
  ASSERT_NE(message, nullptr);
  // The wrapper holds the sole reference, which also shows that GetMessage lends its pointer
  // without adding one. The caller must not release it.
  EXPECT_EQ(RefCount(message), 1);
  EXPECT_EQ(message->GetKind(), 7u);
  EXPECT_EQ(message->GetGeneration(), 1);
  EXPECT_EQ(message->GetArgumentsCount(), 2u);
  // Slots start out Empty, and Empty converts to an empty text and to 0 instead of throwing.
  EXPECT_EQ(wrapper.GetArgument_string(0), "");
  EXPECT_EQ(wrapper.GetArgument_int(0), 0);
  EXPECT_STREQ(wrapper.GetSourceId(), "");
}

TEST(MessageWrapperTest, WrapsAReceivedMessageWithItsOwnReference) {
  SmartPointer<IMessage> received;
  received.Attach(new Message(3, 2, 1));
  received->SetSourceId("17");
  {
    MessageWrapper wrapper(received);
    EXPECT_EQ(RefCount(received), 2);
    EXPECT_STREQ(wrapper.GetSourceId(), "17");
  }
  // The wrapper's destructor released its own reference and left the caller's untouched.
  EXPECT_EQ(RefCount(received), 1);
}

TEST(MessageWrapperTest, TypedSettersStoreTheirValueTypes) {
  MessageWrapper wrapper(1, 1, 9);
  ExportableEnumeration<IVariant> elements;
  SmartPointer<Variant> element;
  element.Attach(new Variant(4));
  elements.Add(element);
  SmartPointer<IMessage> inner;
  inner.Attach(new Message(2, 1));

  wrapper.SetArgument_int(0, -7);
  wrapper.SetArgument_bool(1, true);
  wrapper.SetArgument_string(2, "abc");
  // The description prints the time as nanoseconds since the epoch, so 1.5 seconds appears as
  // 1500000000.
  wrapper.SetArgument_timestamp_t(3, TimePoint(std::chrono::nanoseconds(1500000000)));
  wrapper.SetArgument_StringList(4, {"a", "b"});
  wrapper.SetArgument_ByteVector(5, {1, 2, 255});
  wrapper.SetArgument_VariantVector(6, elements);
  wrapper.SetArgument_message(7, inner);
  // A null message is stored as an Exportable holding null and not as an Empty slot, so the
  // argument keeps its type.
  wrapper.SetArgument_message(8, nullptr);

  char const* const expected[] = {
      "Int32 -7",
      "Boolean True",
      "String \"abc\"",
      "TimePoint 1500000000",
      "Array{String \"a\", String \"b\"}",
      "ByteVector{1, 2, 255}",
      "Array{Int32 4}",
      "Exportable(object)",
      "Exportable(null)",
  };
  for (unsigned int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ArgumentOf(wrapper, i), expected[i]);
    // The message holds the only reference to each new value.
    SmartPointer<IVariant> value;
    value.Attach(wrapper.GetMessage()->GetArgument(i));
    // The slot's reference and the one just attached make 2. A setter that failed to release its
    // new variant would show 3.
    EXPECT_EQ(RefCount(value), 2);
  }
  EXPECT_EQ(RefCount(inner), 2);

  // Neither the list nor the caller's element is shared with the message.
  SmartPointer<Variant> later;
  later.Attach(new Variant(5));
  // The list grows and its first element changes after being stored, yet slot 6 must still read
  // {Int32 4}. The setter therefore has to copy the elements as well as the list.
  elements.Add(later);
  *element = 40;
  EXPECT_EQ(ArgumentOf(wrapper, 6), "Array{Int32 4}");

  wrapper.SetArgument_StringList(4, {});
  // An empty list replaces the old value and stays an Array, distinct from an Empty slot.
  EXPECT_EQ(ArgumentOf(wrapper, 4), "Array{}");
}

TEST(MessageWrapperTest, SetArgumentVariantStoresACopy) {
  MessageWrapper wrapper(1, 1, 1);
  SmartPointer<Variant> value;
  value.Attach(new Variant(1));
  wrapper.SetArgument_variant(0, value);
  *value = 2;
  EXPECT_EQ(ArgumentOf(wrapper, 0), "Int32 1");
  // The caller's variant has no second holder, so later writes to it cannot reach the message.
  EXPECT_EQ(RefCount(value), 1);
}

TEST(MessageWrapperTest, GettersConvertArgumentsAndPseudoIndexes) {
  MessageWrapper wrapper(0x30005, 4, 6);
  wrapper.SetArgument_int(0, 7);
  wrapper.SetArgument_int(1, 300);
  wrapper.SetArgument_string(2, "True");
  wrapper.SetArgument_StringList(3, {"x", "y"});
  wrapper.SetArgument_ByteVector(4, {9, 8});
  wrapper.GetMessage()->SetSourceId("console");

  EXPECT_EQ(wrapper.GetArgument_int(0), 7);
  EXPECT_EQ(wrapper.GetArgument_string(0), "7");
  // A byte keeps the low eight bits of the number: 300 - 256 = 44. No range error is raised.
  EXPECT_EQ(wrapper.GetArgument_byte(1), 44);
  EXPECT_TRUE(wrapper.GetArgument_bool(2));
  EXPECT_EQ(wrapper.GetArgument_StringList(3), (std::list<std::string>{"x", "y"}));
  EXPECT_EQ(wrapper.GetArgument_VariantVector(3).GetCount(), 2);
  EXPECT_EQ(wrapper.GetArgument_ByteVector(4), (std::vector<unsigned char>{9, 8}));
  // Pseudo indexes go through the same getter as slots but read the header, here the generation 4
  // given to the constructor.
  EXPECT_EQ(wrapper.GetArgument_int(MessageField::Generation), 4);
  EXPECT_EQ(wrapper.GetArgument_int(MessageField::ArgumentsCount), 6);
  EXPECT_EQ(wrapper.GetArgument_int(MessageField::Kind), 0x30005);
  EXPECT_EQ(wrapper.GetArgument_string(MessageField::SourceId), "console");
  // An empty slot reads as Empty.
  EXPECT_FALSE(wrapper.GetArgument_bool(5));
  EXPECT_TRUE(wrapper.GetArgument_StringList(5).empty());
}

TEST(MessageWrapperTest, MessageArgumentComesBackWithAReference) {
  MessageWrapper wrapper(1, 1, 2);
  SmartPointer<IMessage> inner;
  inner.Attach(new Message(2, 1));
  wrapper.SetArgument_message(0, inner);
  wrapper.SetArgument_message(1, nullptr);

  SmartQiPointer<IMessage> back;
  // The getter returns a counted reference that the caller has to release; Attach hands that duty
  // to the smart pointer.
  back.Attach(wrapper.GetArgument_message(0));
  EXPECT_TRUE(back == static_cast<IMessage*>(inner));
  EXPECT_EQ(RefCount(inner), 3);  // ours, the argument's and the returned one
  EXPECT_EQ(wrapper.GetArgument_message(1), nullptr);
  // An object has no integer form, so this throws, unlike an Empty slot, which reads as 0.
  EXPECT_THROW(wrapper.GetArgument_int(0), BadCastException);
}

TEST(MessageWrapperTest, AccessorsOfTheGeneratedClasses) {
  MessageWrapper wrapper(1, 1, 4);
  wrapper.SetPriority(9);
  unsigned char const bytes[] = {0x80, 0xFF};
  wrapper.SetArgument_ByteVector(0, bytes, sizeof bytes);
  // 0xE9 is 233, above the range of a signed char. It has to come back as 233 and not
  // sign-extended to -23.
  wrapper.SetArgument_byte(1, 0xE9);
  wrapper.SetArgument_timestamp_t(2, TimePoint(std::chrono::milliseconds(5000)));

  IMessage* message = wrapper;
  EXPECT_EQ(message, wrapper.GetMessage());
  EXPECT_EQ(message->GetPriority(), 9);
  EXPECT_EQ(ArgumentOf(wrapper, 0), "ByteVector{128, 255}");
  EXPECT_EQ(wrapper.GetArgument_byte(1), 0xE9);
  EXPECT_EQ(wrapper.GetArgument_timestamp_t(2), TimePoint(std::chrono::milliseconds(5000)));

  // The variant reader hands over the slot's value, Empty for an empty slot, and nothing
  // beyond the slots.
  SmartPointer<IVariant> value;
  value.Attach(wrapper.GetArgument_variant(1));
  ASSERT_TRUE(value);
  EXPECT_EQ(Variant::ConvertTo<int>(value), 0xE9);
  value.Attach(wrapper.GetArgument_variant(3));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetType(), VariantType::Empty);
  // Here an index past the last slot gives null, while the typed getters throw. This is why the
  // variant reader has no row in AllMembers.
  EXPECT_EQ(wrapper.GetArgument_variant(4), nullptr);
}

TEST(MessageWrapperTest, MessageGetterGivesNothingForAnObjectThatIsNoMessage) {
  SmartPointer<ExportableEnumeration<IVariant>> list;
  list.Attach(new ExportableEnumeration<IVariant>());
  MessageWrapper wrapper(1, 1, 1);
  SmartPointer<IVariant> holder;
  holder.Attach(new Variant(static_cast<IExportable*>(list)));
  // Storing through the message skips the wrapper's typed setters, none of which takes an
  // arbitrary object directly.
  wrapper.GetMessage()->SetArgumentTo(0, holder);
  EXPECT_EQ(wrapper.GetArgument_message(0), nullptr);
  // The holder is still alive here, so a count of 2 also means the slot shares that variant; a
  // copy of it would hold a third reference.
  EXPECT_EQ(RefCount(list), 2) << "ours and the argument's; the rejected one was released";
}

TEST(MessageWrapperTest, IndexBeyondTheSlots) {
  for (auto const& member : AllMembers()) {
    SCOPED_TRACE(member.name);
    MessageWrapper wrapper(1, 1, 2);
    // Slot 1 is the last valid one and serves as a marker: a failed call must neither add slots
    // nor disturb it.
    wrapper.SetArgument_int(1, 3);
    std::string name = member.name;
    // GetSourceId takes no index and would succeed here. It is in the table for the test with the
    // empty wrapper.
    if (name == "GetSourceId") continue;
    try {
      member.call(wrapper);
      ADD_FAILURE() << "no exception";
    } catch (OutOfRangeException const& error) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix. Setters fail with the kernel's own exception, getters with the standard one.
      EXPECT_EQ(name.rfind("SetArgument_", 0), 0u);
      EXPECT_STREQ(error.what(), "Индекс выходит за границы массива");
    } catch (std::out_of_range const& error) {
      EXPECT_EQ(name.rfind("GetArgument_", 0), 0u);
      EXPECT_STREQ(error.what(), "index");
    }
    EXPECT_EQ(wrapper.GetMessage()->GetArgumentsCount(), 2u);
    EXPECT_EQ(ArgumentOf(wrapper, 1), "Int32 3");
  }
}

TEST(MessageWrapperTest, EmptyWrapperRefusesEveryMember) {
  for (auto const& member : AllMembers()) {
    SCOPED_TRACE(member.name);
    // Wrapping null is allowed and GetMessage simply returns it. The failure comes with the first
    // member that needs a message.
    MessageWrapper wrapper(static_cast<IMessage*>(nullptr));
    EXPECT_EQ(wrapper.GetMessage(), nullptr);
    try {
      member.call(wrapper);
      ADD_FAILURE() << "no exception";
    } catch (NullReferenceException const& error) {
      // Each row passes index 5 or none, yet all give this one error, so the check for a message
      // comes before any check of the index.
      EXPECT_STREQ(error.what(), "Обращение по неинициализированному указателю p");
    }
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
