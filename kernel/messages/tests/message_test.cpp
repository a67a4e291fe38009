/*
 * Checks Message through its interface: header fields, argument slots, pseudo-indexes, resizing,
 * cloning and reading from several threads. Small helpers build messages and values and turn an
 * argument into text, so that its type and value are compared in one step. Ownership is checked in
 * two ways: by reference counts, and by values that write their id to a log when they are
 * destroyed. Several tests start from one stamped message whose header fields all differ from the
 * defaults.
 */
#include "kernel/messages/message.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/core/exceptions.h"
#include "testing/basics.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DescribeLiteral;
using Testing::RefCount;
using TimePoint = std::chrono::system_clock::time_point;

// Attach adopts the first reference, so a test starts with a count of 1.
SmartPointer<IMessage> NewMessage(int kind, int generation, int count) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(kind, generation, count));
  return message;
}

SmartPointer<Variant> NewValue(int value) {
  SmartPointer<Variant> variant;
  variant.Attach(new Variant(value));
  return variant;
}

std::string ArgumentOf(IMessage* message, unsigned int index) {
  SmartPointer<IVariant> value;
  // GetArgument hands over a reference, which is adopted here so that reading leaves no count
  // behind. A null argument is described as "null".
  value.Attach(message->GetArgument(index));
  return DescribeLiteral(value);
}

// A value that records its destruction, to see which slots a message releases and when.
class Probe : public Variant {
 public:
  // The id is also the value, so the probe in slot 0 reads as "Int32 0". The log is held by
  // reference and must outlive the probe.
  Probe(int id, std::vector<int>& log) : Variant(id), id(id), log(log) {}
  ~Probe() override { log.push_back(id); }

 private:
  int id;
  std::vector<int>& log;
};

// An IVariant that is not a Variant: a copy of it is Empty.
class ForeignValue : public Exportable<IVariant> {
 public:
  // Claims Int32, so an Empty result shows that the copy does not rely on the reported type.
  VariantType GetType() const override { return VariantType::Int32; }
};

// The digits run down to single nanoseconds, so a loss of precision on the way would show.
constexpr long long SendTime = 1457150649123456789LL;

// A message of code 9, generation 3, priority 5 with two slots, the second one filled.
SmartPointer<IMessage> StampedMessage() {
  auto message = NewMessage(9, 3, 2);
  message->SetPriority(5);
  message->SetSourceId("src");
  message->SetTargetId("dst");
  // Passing nanoseconds straight to the time point compiles just where the system clock counts
  // that finely.
  message->SetSendTime(TimePoint(std::chrono::nanoseconds(SendTime)));
  message->SetArgumentTo(1, NewValue(77));
  return message;
}

TEST(MessageTest, IndexesReadSlotsAndHeaderFields) {
  auto message = StampedMessage();
  struct Case {
    int index;
    char const* expected;
  } const cases[] = {
      {0, "Empty"},
      {1, "Int32 77"},
      {2, "null"},
      {-1, "null"},
      {-2, "String \"src\""},
      {-3, "String \"dst\""},
      {-4, "Int32 3"},
      {-5, "UInt32 9"},
      {-6, "Int32 2"},
      {-7, "Int32 5"},
      {-8, "TimePoint 1457150649123456789"},
      {-9, "null"},
      {1000, "null"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.index);
    // The cast wraps a negative index to the top of the unsigned range: -6 becomes 4294967290.
    // That is how pseudo-indexes stay clear of slot numbers; 2 is the first index past the two
    // slots and gives null, as do -1 and -9, which name no field.
    EXPECT_EQ(ArgumentOf(message, static_cast<unsigned int>(c.index)), c.expected);
  }
  EXPECT_EQ(MessageField::ArgumentsCount, static_cast<unsigned int>(-6));
}

TEST(MessageTest, NewMessageHeader) {
  auto before = std::chrono::system_clock::now();
  auto message = NewMessage(0x50009, 2, 3);
  auto after = std::chrono::system_clock::now();
  EXPECT_EQ(message->GetKind(), 0x50009u);
  EXPECT_EQ(message->GetGeneration(), 2);
  EXPECT_EQ(message->GetPriority(), 0);
  EXPECT_EQ(message->GetArgumentsCount(), 3u);
  EXPECT_STREQ(message->GetSourceId(), "");
  EXPECT_STREQ(message->GetTargetId(), "");
  // The send time is stamped by the constructor, so it lies between the two clock readings.
  EXPECT_GE(message->GetSendTime(), before);
  EXPECT_LE(message->GetSendTime(), after);

  SmartPointer<IMessage> bare;
  // The kind is read back unsigned, so -1 comes out as 0xFFFFFFFF.
  bare.Attach(new Message(-1, 1));
  EXPECT_EQ(bare->GetKind(), 0xFFFFFFFFu);
  EXPECT_EQ(bare->GetArgumentsCount(), 0u);

  std::string source = "from";
  SmartPointer<IMessage> event;
  event.Attach(new Message(0x50009, 2, -4, source.c_str(), "to"));
  // Changing the string after construction shows that the message copied the text and did not keep
  // the pointer.
  source = "other";
  EXPECT_EQ(event->GetKind(), 0x50009u);
  EXPECT_EQ(event->GetGeneration(), 2);
  EXPECT_EQ(event->GetPriority(), -4);
  EXPECT_EQ(event->GetArgumentsCount(), 0u);
  EXPECT_STREQ(event->GetSourceId(), "from");
  EXPECT_STREQ(event->GetTargetId(), "to");
  EXPECT_GE(event->GetSendTime(), after);
  EXPECT_THROW(Message(1, 1, 0, nullptr, "to"), NullReferenceException);
  EXPECT_THROW(Message(1, 1, 0, "from", nullptr), NullReferenceException);
}

TEST(MessageTest, EmptySlotGivesNewEmptyValueEachTime) {
  auto message = NewMessage(1, 1, 3);
  for (unsigned int i = 0; i < 3; ++i) {
    SmartPointer<IVariant> first, second;
    first.Attach(message->GetArgument(i));
    second.Attach(message->GetArgument(i));
    ASSERT_TRUE(first != nullptr);
    EXPECT_EQ(first->GetType(), VariantType::Empty);
    EXPECT_NE(static_cast<IVariant*>(first), static_cast<IVariant*>(second));
    // A count of 1 shows that the message keeps no reference to the Empty value it made, so the
    // slot itself stays empty.
    EXPECT_EQ(RefCount(first), 1);
  }
}

TEST(MessageTest, SetArgumentCopiesAndSetArgumentToShares) {
  auto message = NewMessage(1, 1, 2);
  auto copied = NewValue(1);
  auto shared = NewValue(1);
  message->SetArgument(0, copied);
  message->SetArgumentTo(1, shared);
  // SetArgument leaves the caller's count at 1, while SetArgumentTo adds the message's reference
  // and makes it 2.
  EXPECT_EQ(RefCount(copied), 1);
  EXPECT_EQ(RefCount(shared), 2);
  *copied = 7;
  *shared = 7;
  // Assigning 7 to the caller's value changes that object alone, so the copy in slot 0 still reads
  // 1. Slot 1 holds the very object that was changed.
  EXPECT_EQ(ArgumentOf(message, 0), "Int32 1");
  EXPECT_EQ(ArgumentOf(message, 1), "Int32 7");

  // The copy shares the value's holder rather than the caller's object.
  SmartPointer<IVariant> stored;
  stored.Attach(message->GetArgument(0));
  EXPECT_NE(static_cast<IVariant*>(stored), static_cast<IVariant*>(copied));
}

TEST(MessageTest, NullAndForeignValues) {
  auto message = NewMessage(1, 1, 3);
  SmartPointer<IVariant> foreign;
  foreign.Attach(new ForeignValue());
  message->SetArgumentTo(0, nullptr);
  message->SetArgument(1, nullptr);
  message->SetArgument(2, foreign);
  EXPECT_EQ(ArgumentOf(message, 0), "Empty");
  EXPECT_EQ(ArgumentOf(message, 1), "Empty");
  EXPECT_EQ(ArgumentOf(message, 2), "Empty");
  // The message copied the foreign value as Empty and kept no reference to the original.
  EXPECT_EQ(RefCount(foreign), 1);
}

TEST(MessageTest, SettersRefuseIndexesBeyondTheSlots) {
  auto message = StampedMessage();
  auto value = NewValue(5);
  // 2 is the first index past the slots. The field indexes can be read through GetArgument but
  // cannot be written as arguments.
  unsigned int const refused[] = {2, 3, MessageField::SourceId, MessageField::SendTime};
  for (unsigned int index : refused) {
    SCOPED_TRACE(index);
    for (bool share : {false, true}) {
      try {
        share ? message->SetArgumentTo(index, value) : message->SetArgument(index, value);
        // Reached just when the setter returned normally, which would otherwise go unnoticed.
        ADD_FAILURE() << "no exception";
      } catch (OutOfRangeException const& error) {
        EXPECT_STREQ(error.what(), "Индекс выходит за границы массива");
      }
    }
  }
  // The refused sharing calls must not leave a reference behind, and the slots and the header keep
  // what they held.
  EXPECT_EQ(RefCount(value), 1);
  EXPECT_EQ(message->GetArgumentsCount(), 2u);
  EXPECT_EQ(ArgumentOf(message, 1), "Int32 77");
  EXPECT_EQ(ArgumentOf(message, MessageField::SourceId), "String \"src\"");
}

TEST(MessageTest, ResizingReleasesExactlyTheCutSlotsInOrder) {
  std::vector<int> released;
  {
    auto message = NewMessage(1, 1, 4);
    for (int i = 0; i < 4; ++i) {
      SmartPointer<Variant> probe;
      probe.Attach(new Probe(i, released));
      // The local pointer goes at the end of each round, so the message then holds the last
      // reference and cutting a slot destroys its probe at once.
      message->SetArgumentTo(static_cast<unsigned int>(i), probe);
    }
    message->SetArgumentsCount(1);
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
    // Growing again gives empty slots; the values cut before do not come back.
    message->SetArgumentsCount(4);
    EXPECT_EQ(message->GetArgumentsCount(), 4u);
    EXPECT_EQ(ArgumentOf(message, 0), "Int32 0");
    EXPECT_EQ(ArgumentOf(message, 3), "Empty");

    // Replacing an occupant releases it once the new one is in place.
    SmartPointer<Variant> replacement;
    replacement.Attach(new Probe(9, released));
    message->SetArgumentTo(0, replacement);
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 0}));
  }
  // Probe 9 outlives the inner pointer, which is destroyed before the message, and goes with the
  // message itself. Each id appears once, so nothing is released twice.
  EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 0, 9}));
}

TEST(MessageTest, ReduceReleasesTheDroppedSlotsAndNeverGrows) {
  // The count afterwards is the smaller of start and 5. A start of 2 leaves two slots for either
  // end, and a start of 5 or 7 finds nothing to drop.
  struct Case {
    unsigned int start, end;
    unsigned int countAfter;
    std::vector<int> released;
  } const cases[] = {
      {2, 5, 2, {2, 3, 4}},
      // The slots beyond end go too, released rather than lost.
      {2, 3, 2, {2, 3, 4}},
      {0, 5, 0, {0, 1, 2, 3, 4}},
      {5, 5, 5, {}},
      {7, 9, 5, {}},
  };
  for (Case const& c : cases) {
    std::vector<int> released;
    Message message(1, 1, 5);
    for (int i = 0; i < 5; ++i) {
      SmartPointer<Variant> probe;
      probe.Attach(new Probe(i, released));
      message.SetArgumentTo(static_cast<unsigned int>(i), probe);
    }
    message.Reduce(c.start, c.end);
    EXPECT_EQ(message.GetArgumentsCount(), c.countAfter) << c.start << ".." << c.end;
    EXPECT_EQ(released, c.released) << c.start << ".." << c.end;
    // Clearing comes after the comparison, since it adds the ids of the kept slots to the log.
    message.Clear();
  }
}

TEST(MessageTest, ClearKeepsTheHeader) {
  auto message = StampedMessage();
  message->Clear();
  EXPECT_EQ(message->GetArgumentsCount(), 0u);
  EXPECT_EQ(message->GetKind(), 9u);
  EXPECT_EQ(message->GetGeneration(), 3);
  EXPECT_EQ(message->GetPriority(), 5);
  EXPECT_STREQ(message->GetSourceId(), "src");
  EXPECT_STREQ(message->GetTargetId(), "dst");
  EXPECT_EQ(message->GetSendTime().time_since_epoch().count(), SendTime);
  // With no slots left, index 0 is out of range and gives null, where an empty slot would give
  // Empty.
  EXPECT_EQ(ArgumentOf(message, 0), "null");
}

TEST(MessageTest, AddressesAreCopiedAndNullIsRefused) {
  auto message = NewMessage(1, 1, 0);
  std::string text = "first";
  message->SetTargetId(text.c_str());
  text = "other";
  EXPECT_STREQ(message->GetTargetId(), "first");
  EXPECT_THROW(message->SetTargetId(nullptr), NullReferenceException);
  EXPECT_THROW(message->SetSourceId(nullptr), NullReferenceException);
  // A refused null leaves the earlier address in place.
  EXPECT_STREQ(message->GetTargetId(), "first");
}

TEST(MessageTest, QueryPointerAdoptsOnlyMessages) {
  std::vector<int> released;
  SmartQiPointer<IMessage> pointer;
  // A Probe is exportable but no message, so the pointer stays null and drops the one reference it
  // was given, which destroys the probe.
  pointer.Attach(static_cast<IExportable*>(new Probe(1, released)));
  EXPECT_TRUE(!pointer);
  EXPECT_EQ(released, std::vector<int>{1});  // the reference handed over is not lost

  IMessage* message = new Message(4, 1);
  pointer.Attach(static_cast<IExportable*>(message));
  EXPECT_TRUE(pointer == message);
  EXPECT_EQ(RefCount(message), 1);
  // Assigning the message already held must neither destroy it on the way nor leave an extra
  // reference.
  pointer <<= static_cast<IExportable*>(message);
  EXPECT_EQ(RefCount(message), 1);
  EXPECT_TRUE(pointer == message);
}

TEST(MessageTest, CloneHasItsOwnHeaderAndArgumentsSharingTheValues) {
  auto original = StampedMessage();
  SmartPointer<IMessage> copy;
  copy.Attach(CloneMessage(original));
  ASSERT_TRUE(copy != nullptr);
  EXPECT_EQ(RefCount(copy), 1);
  EXPECT_EQ(copy->GetKind(), 9u);
  EXPECT_EQ(copy->GetGeneration(), 3);
  EXPECT_EQ(copy->GetPriority(), 5);
  EXPECT_STREQ(copy->GetSourceId(), "src");
  EXPECT_STREQ(copy->GetTargetId(), "dst");
  EXPECT_EQ(copy->GetSendTime().time_since_epoch().count(), SendTime);
  EXPECT_EQ(copy->GetArgumentsCount(), 2u);
  EXPECT_EQ(ArgumentOf(copy, 0), "Empty");

  SmartPointer<IVariant> a, b;
  a.Attach(original->GetArgument(1));
  b.Attach(copy->GetArgument(1));
  EXPECT_NE(static_cast<IVariant*>(a), static_cast<IVariant*>(b));
  // The two Variants are different objects with the same holder, so cloning duplicates the slots
  // but not the values in them. The casts are valid because the slot was filled with a Variant.
  EXPECT_EQ(static_cast<Variant*>(static_cast<IVariant*>(a))->GetHolder(),
            static_cast<Variant*>(static_cast<IVariant*>(b))->GetHolder());

  copy->SetTargetId("elsewhere");
  // Putting a new value into the clone's slot replaces its own Variant, so the original still
  // reads 77.
  copy->SetArgumentTo(1, NewValue(1));
  EXPECT_STREQ(original->GetTargetId(), "dst");
  EXPECT_EQ(ArgumentOf(original, 1), "Int32 77");

  EXPECT_EQ(CloneMessage(nullptr), nullptr);
}

// A delivered message is read by every receiver at once. Reading it, and stamping it with the
// address it already has, must not write to it (the thread sanitizer build checks this).
TEST(MessageTest, DeliveredMessageIsReadByManyThreads) {
  auto message = StampedMessage();
  std::vector<std::thread> readers;
  // Each thread counts in its own element, so the counters need no lock. They are read after the
  // joins.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs; the rest
    // outlives the threads and is captured by reference.
    readers.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // These repeat the addresses that StampedMessage set, the case in which a setter must
        // leave the message untouched.
        message->SetTargetId("dst");
        message->SetSourceId("src");
        if (std::string(message->GetTargetId()) != "dst") ++failures[t];
        if (ArgumentOf(message, 0) != "Empty") ++failures[t];
        if (ArgumentOf(message, 1) != "Int32 77") ++failures[t];
        if (ArgumentOf(message, MessageField::Kind) != "UInt32 9") ++failures[t];
        SmartPointer<IMessage> copy;
        // Cloning reads the header and both slots and shares the value's holder, so its count is
        // also used from four threads at once.
        copy.Attach(CloneMessage(message));
        if (copy->GetArgumentsCount() != 2) ++failures[t];
      }
    });
  }
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
  // Every clone and argument read has given back what it took, leaving the test's own reference.
  EXPECT_EQ(RefCount(message), 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
