/*
 * Checks how a RequestDispatcher addresses messages and hands them to its bus, and that it refuses
 * to send before it is initialised and after it disconnects. Most tests build a Handle, whose
 * dispatcher sends as "a1" into a CaptureBus, and then read back the targets and messages the bus
 * recorded. The remaining checks cover the filter: who holds a reference to it, and how setting it
 * affects validity.
 */
#include "kernel/runtime/requestdispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kernel/tests/roadfakes.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::CaptureBus;
using Testing::NewFilter;
using Testing::NewMessage;
using Testing::RefCount;

struct Handle {
  SmartPointer<CaptureBus> bus;
  SmartPointer<RequestDispatcher> handle;
  Handle() {
    bus.Attach(new CaptureBus());
    handle.Attach(new RequestDispatcher());
    handle->InitDispatcher("a1", bus);
  }
};

TEST(RequestDispatcher, SendStampsTargetAndFillsOnlyEmptySource) {
  struct Case {
    char const* source;
    char const* expectedSource;
  } const cases[] = {{"a", "a"}, {"", "a1"}};
  for (auto const& c : cases) {
    Handle h;
    auto message = NewMessage(0x40001, 0, c.source);
    // A stale target, so that the check for "x" proves the send overwrote it. The source differs:
    // "a" survives, and only "" becomes "a1".
    message->SetTargetId("old");
    EXPECT_TRUE(h.handle->SendMessage("x", message));
    EXPECT_STREQ(message->GetSourceId(), c.expectedSource);
    EXPECT_STREQ(message->GetTargetId(), "x");
    ASSERT_EQ(h.bus->Targets().size(), 1u);
    EXPECT_EQ(h.bus->Targets()[0], "x");
    // The bus must receive the very object that was sent, not a copy.
    EXPECT_EQ(static_cast<IMessage*>(h.bus->Messages()[0]), static_cast<IMessage*>(message));
  }
}

TEST(RequestDispatcher, PassingOnADeliveredMessageUnchangedWritesNothing) {
  // Receivers read a delivered message without a lock; sending it on to the same target
  // must not write its addresses again.
  Handle h;
  auto message = NewMessage(0x40001, 0, "a");
  // This first send writes the target, so it has to finish before the reader thread starts. From
  // then on target and source already hold their final values.
  ASSERT_TRUE(h.handle->SendMessage("x", message));
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      EXPECT_STREQ(message->GetTargetId(), "x");
      EXPECT_STREQ(message->GetSourceId(), "a");
    }
  });
  for (int i = 0; i < 2000; ++i) h.handle->SendMessage("x", message);
  done.store(true);
  reader.join();
}

TEST(RequestDispatcher, SendPassesTheBusAnswer) {
  Handle h;
  // The test above covers a true answer; false here rules out a fixed result.
  h.bus->answer = false;
  EXPECT_FALSE(h.handle->SendMessage("x", NewMessage(1)));
}

TEST(RequestDispatcher, SendEventBuildsMessageWithoutArguments) {
  Handle h;
  EXPECT_TRUE(h.handle->SendEvent("", 0x40001, 1, 5));
  ASSERT_EQ(h.bus->Messages().size(), 1u);
  IMessage* sent = h.bus->Messages()[0];
  EXPECT_EQ(sent->GetKind(), 0x40001u);
  EXPECT_EQ(sent->GetGeneration(), 1);
  EXPECT_EQ(sent->GetPriority(), 5);
  EXPECT_EQ(sent->GetArgumentsCount(), 0u);
  EXPECT_STREQ(sent->GetSourceId(), "a1");
  EXPECT_STREQ(sent->GetTargetId(), "");
  EXPECT_EQ(h.bus->Targets()[0], "");
}

TEST(RequestDispatcher, DisconnectLeavesBusAndEndsSending) {
  Handle h;
  // Set only so that the null filter checked below shows that Disconnect dropped it.
  h.handle->SetFilter(NewFilter({0}));
  h.handle->Disconnect();
  ASSERT_EQ(h.bus->Targets().size(), 1u);
  EXPECT_EQ(h.bus->Targets()[0], "a1");
  // Leaving reaches the bus as a null message addressed to the object's own id.
  EXPECT_EQ(static_cast<IMessage*>(h.bus->Messages()[0]), nullptr);
  EXPECT_EQ(h.handle->GetFilter(), nullptr);

  auto message = NewMessage(1, 0, "");
  EXPECT_FALSE(h.handle->SendMessage("x", message));
  // A refused send must leave the message untouched, so neither address is stamped.
  EXPECT_STREQ(message->GetSourceId(), "");
  EXPECT_STREQ(message->GetTargetId(), "");
  EXPECT_FALSE(h.handle->SendEvent("x", 1, 1, 0));
  h.handle->Disconnect();  // a second leave sends nothing
  EXPECT_EQ(h.bus->Targets().size(), 1u);
}

TEST(RequestDispatcher, UninitialisedHandleSendsNothing) {
  SmartPointer<RequestDispatcher> handle;
  handle.Attach(new RequestDispatcher());
  EXPECT_FALSE(handle->SendMessage("x", NewMessage(1)));
  EXPECT_FALSE(handle->SendEvent("x", 1, 1, 0));
  EXPECT_FALSE(handle->IsValid());
  EXPECT_FALSE(handle->GetIsPostponeFilter());
}

TEST(RequestDispatcher, SameFilterTwiceAddsOneReferenceAndClearsValidityEachTime) {
  Handle h;
  auto filter = NewFilter({0x30001});
  int32_t const before = RefCount(filter);
  for (int round = 0; round < 2; ++round) {
    h.handle->Reset();
    EXPECT_TRUE(h.handle->IsValid());
    h.handle->SetFilter(filter);
    // Reset has just made the handle valid, so this shows that SetFilter clears validity even when
    // the same filter is already held. In round two the count stays at before + 1; a missed
    // release of the old reference would give before + 2.
    EXPECT_FALSE(h.handle->IsValid());
    EXPECT_EQ(RefCount(filter), before + 1);
  }
  h.handle->SetFilter(nullptr);
  EXPECT_EQ(RefCount(filter), before);
  EXPECT_EQ(h.handle->GetFilter(), nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
