/*
 * Checks how a dispatcher routes messages between named receivers, copies traffic to observers,
 * changes its address book and shuts down. Tests built on Bus connect fake receivers that record
 * during the send itself, so the log can be read as soon as SendMessage returns. Tests built on
 * LiveBus connect recording objects that take messages on threads of their own, so they wait with
 * WaitFor before they look at what arrived. Both fixtures own one dispatcher and clear it when
 * they go out of scope.
 */
#include "kernel/runtime/dispatcher.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/requestdispatcher.h"
#include "kernel/tests/roadfakes.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DeliveryLog;
using Testing::FakeReceiver;
using Testing::NewFilter;
using Testing::NewMessage;
using Testing::RecordingObject;
using Testing::RefCount;

// A dispatcher whose addresses are fake receivers that record every delivery in one log,
// on the sending thread, so that routing and ordering can be read back exactly.
struct Bus {
  SmartPointer<Dispatcher> dispatcher;
  // The receivers keep a pointer to this log, so a Bus has to stay where it was built and must not
  // be copied or moved while they are in use.
  DeliveryLog log;
  // A second reference to each receiver beside the dispatcher's, so that a test can still read
  // stop counts and reference counts after Clear or Disconnect.
  std::vector<SmartPointer<FakeReceiver>> receivers;

  Bus() { dispatcher.Attach(new Dispatcher()); }
  // The body runs before the members are destroyed, so the dispatcher stops its receivers while
  // the log they write to still exists.
  ~Bus() { dispatcher->Clear(); }

  // Connects a new fake receiver under the given name. The raw pointer returned stays valid as
  // long as the Bus, because the receivers vector holds a reference after the local smart pointer
  // is gone.
  FakeReceiver* Add(char const* name) {
    SmartPointer<FakeReceiver> receiver;
    receiver.Attach(new FakeReceiver(name, &log));
    dispatcher->Connect(name, static_cast<IReciverThread*>(receiver));
    receivers.push_back(receiver);
    return receiver;
  }

  // Gives the names in alphabetical order, so that a broadcast can be compared without fixing the
  // order in which receivers are served. Duplicates stay in, so a receiver served twice shows up
  // as a mismatch.
  std::vector<std::string> Sorted() {
    auto names = log.Receivers();
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One row of the routing table: a target, the result expected from SendMessage and who must get
// the message. The sender is "A" in each case.
struct RouteCase {
  char const* name;
  char const* target;
  bool result;
  // Must be written in alphabetical order, because it is compared with the output of Sorted.
  std::vector<std::string> receivers;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(RouteCase const& c, std::ostream* out) {
  *out << c.name;
}

class DispatcherRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(DispatcherRouting, TargetDecidesReceivers) {
  RouteCase const& c = GetParam();
  Bus bus;
  bus.Add("A");
  bus.Add("B");
  // The third argument is the source. It matches a connected name, which is what lets the "*" case
  // show that the sender is left out.
  auto message = NewMessage(0x30001, 0, "A");
  EXPECT_EQ(bus.dispatcher->SendMessage(c.target, message), c.result);
  EXPECT_EQ(bus.Sorted(), c.receivers);
  for (auto const& delivery : bus.log.Entries())
    EXPECT_EQ(static_cast<IMessage*>(delivery.message),
              static_cast<IMessage*>(message));  // one object for all
}

// With A as the sender, "*" reaches B alone, while "" and "*all" reach A too: only the bare star
// excludes the sender. "b" is refused although "B" is connected, so case matters. The last
// argument turns the case name into a test name suffix, which GoogleTest allows to hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DispatcherRouting,
                         ::testing::Values(RouteCase{"EveryoneButSender", "*", true, {"B"}},
                                           RouteCase{"Everyone", "", true, {"A", "B"}},
                                           RouteCase{"StarWithMoreIsEveryone", "*all", true, {"A", "B"}},
                                           RouteCase{"ExactAddress", "B", true, {"B"}},
                                           RouteCase{"OwnAddress", "A", true, {"A"}},
                                           RouteCase{"UnknownAddressDropped", "Z", false, {}},
                                           RouteCase{"AddressIsExactText", "b", false, {}}),
                         [](auto const& info) { return std::string(info.param.name); });

// A broadcast succeeds even when the address book is empty, unlike a send to a named address that
// nobody holds, so its result does not tell whether anyone got the message.
TEST(Dispatcher, BroadcastWithoutReceiversIsTrue) {
  Bus bus;
  EXPECT_TRUE(bus.dispatcher->SendMessage("", NewMessage(1)));
  EXPECT_TRUE(bus.dispatcher->SendMessage("*", NewMessage(1)));
}

TEST(Dispatcher, BroadcastReachesTheAddressBookAsItStandsAtEachSend) {
  // Broadcasts share a list of the receivers: every change of the address book between two
  // of them must show in the second, and Clear must let the receivers go.
  Bus bus;
  bus.Add("A");
  bus.Add("B");
  // Empties the log first, so that each result covers one broadcast and not the sum of all so far.
  auto broadcast = [&] {
    bus.log.Clear();
    EXPECT_TRUE(bus.dispatcher->SendMessage("", NewMessage(0x30001)));
    return bus.Sorted();
  };
  EXPECT_EQ(broadcast(), (std::vector<std::string>{"A", "B"}));
  // Sends again with no change in between, which covers the case where the list made for the
  // broadcast before can be used again.
  EXPECT_EQ(broadcast(), (std::vector<std::string>{"A", "B"}));
  bus.Add("C");
  EXPECT_EQ(broadcast(), (std::vector<std::string>{"A", "B", "C"}));
  bus.dispatcher->DoDisconnect("B");
  EXPECT_EQ(broadcast(), (std::vector<std::string>{"A", "C"}));
  // Index 1 is the receiver added as "B". The vector kept it alive after DoDisconnect, so the very
  // same object can come back under its old name.
  bus.dispatcher->Connect("B", static_cast<IReciverThread*>(bus.receivers[1]));
  EXPECT_EQ(broadcast(), (std::vector<std::string>{"A", "B", "C"}));

  bus.dispatcher->Clear();
  EXPECT_EQ(RefCount(bus.receivers[0]), 1);  // the test's own reference alone
}

TEST(Dispatcher, SendTrafficObserverSeesCopyFirst) {
  Bus bus;
  bus.Add("A");
  bus.Add("B");
  bus.Add("C");
  // The observer comes first and the observed sender second: C gets a copy of what A sends.
  bus.dispatcher->RegisterSendTrafficObserver("C", "A");
  auto sent = NewMessage(0x30001, 4, "A");
  ASSERT_TRUE(bus.dispatcher->SendMessage("B", sent));
  auto entries = bus.log.Entries();
  // One delivery to the observer and one to the target. The order of the entries is meaningful,
  // because fake receivers record on the sending thread.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].receiver, "C");
  EXPECT_EQ(entries[1].receiver, "B");
  IMessage* copy = entries[0].message;
  // The observer does not get the sent message itself but a new one of kind OverHearedMessage. It
  // takes over the priority 4 and the source "A" of the original, while its target is the
  // observer.
  EXPECT_EQ(copy->GetKind(), static_cast<unsigned int>(Protocol::G1::Codes::OverHearedMessage));
  EXPECT_EQ(copy->GetGeneration(), 1);
  EXPECT_EQ(copy->GetPriority(), 4);
  EXPECT_STREQ(copy->GetSourceId(), "A");
  EXPECT_STREQ(copy->GetTargetId(), "C");
  SmartQiPointer<IMessage> carried;
  // Attach takes over the reference that GetArgument_message hands out, so it is released with the
  // smart pointer. The comparison below then shows that the original travels inside the copy as
  // the same object, not as a clone.
  carried.Attach(MessageWrapper(copy).GetArgument_message(0));
  EXPECT_EQ(static_cast<IMessage*>(carried), static_cast<IMessage*>(sent));

  bus.log.Clear();
  bus.dispatcher->SendMessage("A", NewMessage(0x30001, 0, "B"));  // B is not observed
  EXPECT_EQ(bus.log.Receivers(), std::vector<std::string>{"A"});
}

// The observer gets its copy even though no one holds "Z". The false result speaks of the
// addressed target alone and does not mean that nothing was delivered.
TEST(Dispatcher, SendTrafficObserverSeesMessagesForNobody) {
  Bus bus;
  bus.Add("C");
  bus.dispatcher->RegisterSendTrafficObserver("C", "A");
  EXPECT_FALSE(bus.dispatcher->SendMessage("Z", NewMessage(1, 0, "A")));
  EXPECT_EQ(bus.log.Receivers(), std::vector<std::string>{"C"});
}

TEST(Dispatcher, SendTrafficObserverFilterAndRepeatedRegistration) {
  // Filter 0x30001 lets that one code through, so one of the two messages is copied. Filter
  // 0x30000 stands for the whole range: 0x30001 and 0x30002 pass, 0x40001 does not, which gives 2
  // copies. Two equal registrations are not merged, so a single message gives 2 copies as well.
  struct Case {
    char const* name;
    std::vector<int> filter;  // empty: no filter
    int registrations;
    std::vector<int> sent;
    size_t copies;
  } const cases[] = {
      {"OneCode", {0x30001}, 1, {0x30001, 0x30002}, 1},
      {"WholeProtocol", {0x30000}, 1, {0x30001, 0x30002, 0x40001}, 2},
      {"TwiceTwoCopies", {}, 2, {0x30001}, 2},
  };
  for (auto const& c : cases) {
    // A new bus for each case, because registrations add up and would carry over into the next
    // one.
    Bus bus;
    bus.Add("B");
    bus.Add("C");
    // Stays null when the case has no filter, and a null filter lets the observer see everything.
    SmartPointer<IMessageFilter> filter;
    if (!c.filter.empty()) {
      filter.Attach(new MessageFilter());
      for (int code : c.filter) filter->Add(code);
    }
    for (int i = 0; i < c.registrations; ++i) bus.dispatcher->RegisterSendTrafficObserver("C", "A", filter);
    for (int code : c.sent)
      bus.dispatcher->SendMessage("B", NewMessage(static_cast<unsigned int>(code), 0, "A"));
    auto names = bus.log.Receivers();
    EXPECT_EQ(static_cast<size_t>(std::count(names.begin(), names.end(), "C")), c.copies) << c.name;
    // The filter limits the copies for C and nothing else: B gets each message sent, whatever the
    // observer is shown.
    EXPECT_EQ(static_cast<size_t>(std::count(names.begin(), names.end(), "B")), c.sent.size()) << c.name;
  }
}

// Connecting a receiver thread under a held name moves the address to the new thread, whereas
// connecting an object under a held name is refused, as a later test checks.
TEST(Dispatcher, ConnectingAHeldNameByThreadRedirectsWhileOldThreadStays) {
  Bus bus;
  FakeReceiver* first = bus.Add("X");
  SmartPointer<FakeReceiver> second;
  second.Attach(new FakeReceiver("X2", &bus.log));
  bus.dispatcher->Connect("X", static_cast<IReciverThread*>(second));
  bus.dispatcher->Connect("X", static_cast<IReciverThread*>(second));  // the same again: nothing
  bus.dispatcher->SendMessage("X", NewMessage(1));
  EXPECT_EQ(bus.log.Receivers(), std::vector<std::string>{"X2"});
  // The redirected thread and its replacement. The repeated Connect with the same thread has added
  // no third one.
  EXPECT_EQ(bus.dispatcher->GetThreadCount(), 2u);
  bus.dispatcher->Clear();
  EXPECT_EQ(first->stops, 1);  // the old thread was still the dispatcher's to stop
  EXPECT_EQ(second->stops, 1);
}

// A send handle remembers the receivers of the targets it sends to; every send still reaches
// whoever holds the target's address at that moment, however the handle alternates between
// targets and however the address book changes between the sends.
TEST(Dispatcher, AHandleReachesTheCurrentReceiverOfEveryTargetItAlternatesBetween) {
  // One send through the handle, with an optional change of the address book just before it.
  struct Step {
    char const* target;
    char const* replaceWith;  // not null: the target's address is given to a new receiver first
    bool remove;              // the target's address is removed first
    char const* reached;      // null: the send is refused
  };
  // Step 4 reaches B, and step 5 gives the address to B2 right before the next send, so a
  // remembered receiver would be wrong at once. Steps 8 and 13 return to B after other targets and
  // must still find B2. Step 11 removes A, which step 9 had reached, and the send must then be
  // refused instead of going to the remembered receiver.
  Step const steps[] = {
      {"A", nullptr, false, "A"},  {"B", nullptr, false, "B"},    {"A", nullptr, false, "A"},
      {"B", nullptr, false, "B"},  {"B", "B2", false, "B2"},      {"A", nullptr, false, "A"},
      {"C", nullptr, false, "C"},  {"B", nullptr, false, "B2"},   {"A", nullptr, false, "A"},
      {"C", nullptr, false, "C"},  {"A", nullptr, true, nullptr}, {"C", nullptr, false, "C"},
      {"B", nullptr, false, "B2"},
  };
  Bus bus;
  for (char const* name : {"A", "B", "C"}) bus.Add(name);
  SmartPointer<RequestDispatcher> handle;
  handle.Attach(new RequestDispatcher());
  // The handle is bound by hand and "me" is never connected, so it can send but holds no address
  // on the bus.
  handle->InitDispatcher("me", bus.dispatcher);
  std::vector<SmartPointer<FakeReceiver>> replacements;
  int number = 0;
  for (Step const& step : steps) {
    ++number;
    if (step.replaceWith) {
      replacements.emplace_back();
      replacements.back().Attach(new FakeReceiver(step.replaceWith, &bus.log));
      bus.dispatcher->Connect(step.target, static_cast<IReciverThread*>(replacements.back()));
    }
    // A null message takes the target's address out of the address book without stopping its
    // receiver.
    if (step.remove) bus.dispatcher->SendMessage(step.target, nullptr);
    // Cleared after the change and before the send, so the log holds this step's delivery alone.
    bus.log.Clear();
    EXPECT_EQ(handle->SendEvent(step.target, 1, 1, 0), step.reached != nullptr) << "step " << number;
    EXPECT_EQ(bus.log.Receivers(),
              step.reached ? std::vector<std::string>{step.reached} : std::vector<std::string>{})
        << "step " << number;
  }
  // Bound to another bus whose address book has come as far, it reaches that bus's receivers.
  Bus other;
  // Repeats the changes made to the first bus: three connects, one redirection of B and one
  // removal of A. A handle that compared nothing but the number of changes would see no difference
  // and go on sending to the first bus.
  for (char const* name : {"A", "B", "C"}) other.Add(name);
  SmartPointer<FakeReceiver> second;
  second.Attach(new FakeReceiver("B2", &other.log));
  other.dispatcher->Connect("B", static_cast<IReciverThread*>(second));
  other.dispatcher->SendMessage("A", nullptr);
  handle->InitDispatcher("me", other.dispatcher);
  bus.log.Clear();
  for (char const* target : {"C", "B"}) EXPECT_TRUE(handle->SendEvent(target, 1, 1, 0)) << target;
  EXPECT_EQ(other.log.Receivers(), (std::vector<std::string>{"C", "B2"}));
  // Shows that no receiver remembered from the first bus was used after the handle was bound
  // again.
  EXPECT_TRUE(bus.log.Receivers().empty());
  // Unbinds the handle while both buses still exist; the second one, declared later, is destroyed
  // before the handle.
  handle->Disconnect();
}

TEST(Dispatcher, NullMessageRemovesAddressAndWakesHost) {
  Bus bus;
  FakeReceiver* x = bus.Add("X");
  // Read before the send, so that any later increase proves a signal. The check asks for more than
  // before and not for an exact number.
  uint64_t const signals = GetHostSignalCount();
  EXPECT_TRUE(bus.dispatcher->SendMessage("X", nullptr));
  EXPECT_GT(GetHostSignalCount(), signals);
  EXPECT_FALSE(bus.dispatcher->Contains("X"));
  EXPECT_FALSE(bus.dispatcher->SendMessage("X", NewMessage(1)));
  EXPECT_EQ(x->stops, 0);  // leaving by itself: its thread is not stopped
}

TEST(Dispatcher, DisconnectStopsTheThreadAndWakesHostEvenForUnknownName) {
  Bus bus;
  FakeReceiver* x = bus.Add("X");
  uint64_t signals = GetHostSignalCount();
  bus.dispatcher->Disconnect("X");
  EXPECT_EQ(x->stops, 1);
  EXPECT_FALSE(bus.dispatcher->Contains("X"));
  EXPECT_GT(GetHostSignalCount(), signals);
  // Read again, because the signal of the first Disconnect would otherwise satisfy the second
  // check as well.
  signals = GetHostSignalCount();
  bus.dispatcher->Disconnect("nobody");
  EXPECT_GT(GetHostSignalCount(), signals);
}

TEST(Dispatcher, ClearStopsEveryThreadOnceAndRefusesLaterSends) {
  Bus bus;
  FakeReceiver* a = bus.Add("A");
  FakeReceiver* b = bus.Add("B");
  // Registered so that the refused sends below also show that no copy goes to an observer after
  // Clear; their source "A" is the observed one.
  bus.dispatcher->RegisterSendTrafficObserver("B", "A");
  bus.dispatcher->Clear();
  EXPECT_EQ(a->stops, 1);
  EXPECT_EQ(b->stops, 1);
  EXPECT_FALSE(bus.dispatcher->SendMessage("A", NewMessage(1, 0, "A")));
  // A broadcast on an empty bus succeeds, but on a cleared one it is refused like any other send.
  EXPECT_FALSE(bus.dispatcher->SendMessage("", NewMessage(1, 0, "A")));
  EXPECT_TRUE(bus.log.Entries().empty());
  // Clearing twice must not stop a thread again. The Bus destructor depends on this, as it calls
  // Clear once more.
  bus.dispatcher->Clear();
  EXPECT_EQ(a->stops, 1);
}

// The pointer returned carries a reference that belongs to the caller, who must release it. An
// unknown name gives null, and then there is nothing to release.
TEST(Dispatcher, QueryReciverGivesAReference) {
  Bus bus;
  FakeReceiver* x = bus.Add("X");
  int32_t const before = RefCount(x);
  IReciverThread* found = bus.dispatcher->QueryReciver("X");
  EXPECT_EQ(found, static_cast<IReciverThread*>(x));
  EXPECT_EQ(RefCount(x), before + 1);
  found->Release();
  EXPECT_EQ(bus.dispatcher->QueryReciver("Y"), nullptr);
}

// Objects connected with their own receiver threads.
struct LiveBus {
  SmartPointer<Dispatcher> dispatcher;
  LiveBus() { dispatcher.Attach(new Dispatcher()); }
  ~LiveBus() { dispatcher->Clear(); }

  // Connects a new recording object and returns a reference for the test to keep. The cast picks
  // the overload that takes an object rather than a receiver thread. The check is an EXPECT
  // because GoogleTest's ASSERT macros need a function that returns void.
  SmartPointer<RecordingObject> Connect(char const* name) {
    SmartPointer<RecordingObject> object;
    object.Attach(new RecordingObject());
    EXPECT_TRUE(dispatcher->Connect(name, static_cast<ICoreObject*>(object)));
    return object;
  }
};

TEST(Dispatcher, ConnectGivesAddressHandleAndThreadInThatOrder) {
  LiveBus bus;
  auto a = bus.Connect("A");
  auto b = bus.Connect("B");
  EXPECT_STREQ(a->GetUnicalId(), "A");
  EXPECT_EQ(a->connectedCalls, 1);
  EXPECT_STREQ(a->OwnDispatcher()->GetAddress(), "A");
  // No source is passed: the handle fills in its own address, which is checked below as "A".
  ASSERT_TRUE(a->OwnDispatcher()->SendEvent("B", 0x30005, 1, 2));
  ASSERT_TRUE(b->WaitFor(1));
  // The raw pointer outlives the list returned here, because the object's own list still holds the
  // message.
  IMessage* got = b->Received()[0];
  EXPECT_EQ(got->GetKind(), 0x30005u);
  EXPECT_STREQ(got->GetSourceId(), "A");
  EXPECT_STREQ(got->GetTargetId(), "B");
  EXPECT_EQ(got->GetPriority(), 2);
}

TEST(Dispatcher, AnEventSentToAReceiverThreadIsHeldByItsObjectAlone) {
  LiveBus bus;
  auto a = bus.Connect("A");
  auto b = bus.Connect("B");
  // Refused once by an address nobody holds, then sent where the handle remembers the
  // receiver and looked up again after the address book changed.
  EXPECT_FALSE(a->OwnDispatcher()->SendEvent("C", 0x30005, 1, 0));
  ASSERT_TRUE(a->OwnDispatcher()->SendEvent("B", 0x30005, 1, 0));
  ASSERT_TRUE(a->OwnDispatcher()->SendEvent("B", 0x30006, 1, 0));
  auto c = bus.Connect("C");
  ASSERT_TRUE(a->OwnDispatcher()->SendEvent("B", 0x30007, 1, 0));
  ASSERT_TRUE(b->WaitFor(3));
  // Must come before the reference counts are read, since a worker still at work could hold a
  // reference for a moment and make the count vary.
  bus.dispatcher->Clear();  // every worker has let go of what it handed on
  EXPECT_EQ(b->Codes(), (std::vector<unsigned int>{0x30005, 0x30006, 0x30007}));
  // The object's own list and the copy read here.
  for (auto const& got : b->Received()) EXPECT_EQ(RefCount(got), 2) << std::hex << got->GetKind();
  // The event refused while nobody held "C" was dropped, not kept for whoever takes that address
  // later.
  EXPECT_EQ(c->Count(), 0u);
}

TEST(Dispatcher, BroadcastsReachEverySleepingReceiverInTheOrderSent) {
  // Receivers asleep are woken once a broadcast has entered every inbox, most of them by
  // receivers woken before them; none may be left asleep with its message, and each takes
  // the broadcasts in the order they were sent. One receiver is not a receiver thread.
  LiveBus bus;
  std::vector<SmartPointer<RecordingObject>> objects;
  // Each name is unique, R0 to R39, because a held name would be refused.
  for (int i = 0; i < 40; ++i) objects.push_back(bus.Connect(("R" + std::to_string(i)).c_str()));
  DeliveryLog log;
  SmartPointer<FakeReceiver> plain;
  plain.Attach(new FakeReceiver("plain", &log));
  bus.dispatcher->Connect("plain", static_cast<IReciverThread*>(plain));
  std::vector<unsigned int> sent;
  for (int round = 0; round < 3; ++round) {
    // Long enough for every worker to have stopped spinning and gone to sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (unsigned int code = 0x30001; code <= 0x30005; ++code) {
      // Rounds 0 and 2 use "*" and round 1 uses "". The messages have no source, so the star has
      // no sender to leave out and both forms must reach all receivers.
      ASSERT_TRUE(bus.dispatcher->SendMessage(round % 2 ? "" : "*", NewMessage(code)));
      sent.push_back(code);
    }
    // The list of sent codes grows over the rounds, so this waits for 5, then 10, then 15 messages
    // in total. All must have arrived before the next round lets the workers fall asleep again.
    for (auto const& object : objects) ASSERT_TRUE(object->WaitFor(sent.size())) << object->GetUnicalId();
  }
  for (auto const& object : objects) EXPECT_EQ(object->Codes(), sent) << object->GetUnicalId();
  EXPECT_EQ(log.Receivers().size(), sent.size());
}

TEST(Dispatcher, AHandleGaugesWhatAReceiverHasStillToTake) {
  LiveBus bus;
  auto sender = bus.Connect("A");
  std::promise<void> inside, release;
  std::shared_future<void> const released = release.get_future().share();
  SmartPointer<RecordingObject> busy;
  busy.Attach(new RecordingObject());
  // Blocks on the first message and lets the later ones pass. The flag lives inside the lambda,
  // hence mutable, and exchange reads and clears it in one step.
  busy->handler = [&, first = true](IMessage*) mutable {
    if (std::exchange(first, false)) {
      inside.set_value();
      released.wait();
    }
    return false;
  };
  ASSERT_TRUE(bus.dispatcher->Connect("B", static_cast<ICoreObject*>(busy)));
  SmartPointer<RecordingObject> closed;
  closed.Attach(new RecordingObject(false));  // no filter: takes nothing
  ASSERT_TRUE(bus.dispatcher->Connect("C", static_cast<ICoreObject*>(closed)));
  // The gauge is a further interface of the same handle, so it is reached by a cast and not by a
  // separate call.
  auto* const gauge = dynamic_cast<IInboxGauge*>(sender->OwnDispatcher());
  ASSERT_NE(gauge, nullptr);

  ASSERT_TRUE(sender->OwnDispatcher()->SendEvent("B", 0x30001, 1, 0));
  // Waits until B's worker is inside the handler with 0x30001. Without this the worker might not
  // have taken it yet, and the count below could be 5 instead of 4.
  inside.get_future().wait();
  for (unsigned int code = 0x30002; code <= 0x30005; ++code)
    ASSERT_TRUE(sender->OwnDispatcher()->SendEvent("B", code, 1, 0));
  EXPECT_EQ(gauge->GetWaitingCount("B"), 4u) << "the one in hand is taken";
  release.set_value();
  ASSERT_TRUE(busy->WaitFor(5));
  EXPECT_EQ(gauge->GetWaitingCount("B"), 0u);

  // What a receiver's filter refuses it will not take: nothing to wait for.
  for (unsigned int code = 0x30001; code <= 0x30003; ++code)
    ASSERT_TRUE(sender->OwnDispatcher()->SendEvent("C", code, 1, 0));
  // A refused event leaves nothing that WaitFor could wait on, so the count is polled. The
  // deadline turns a count that never falls into a failed check instead of a test that hangs.
  auto const deadline = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (gauge->GetWaitingCount("C") != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(gauge->GetWaitingCount("C"), 0u);
  EXPECT_EQ(gauge->GetWaitingCount("nobody"), 0u);
  sender->OwnDispatcher()->Disconnect();
  EXPECT_EQ(gauge->GetWaitingCount("B"), 0u) << "a handle that has left its bus";
}

TEST(Dispatcher, ConnectRefusesHeldNameAndLeavesTheNewObjectAlone) {
  LiveBus bus;
  auto first = bus.Connect("X");
  SmartPointer<RecordingObject> second;
  second.Attach(new RecordingObject());
  EXPECT_FALSE(bus.dispatcher->Connect("X", static_cast<ICoreObject*>(second)));
  // The refusal comes before the object is touched: it gets neither the connected call nor a
  // handle, and no thread is started for it.
  EXPECT_EQ(second->connectedCalls, 0);
  EXPECT_EQ(second->GetRequestDispatcher(), nullptr);
  EXPECT_EQ(bus.dispatcher->GetThreadCount(), 1u);
  ASSERT_TRUE(bus.dispatcher->SendMessage("X", NewMessage(1)));
  // The address still belongs to the first object, which goes on receiving.
  ASSERT_TRUE(first->WaitFor(1));
}

TEST(Dispatcher, MasterKeepsTheHandleItHasOnAnotherBus) {
  LiveBus parent, child;
  auto owner = parent.Connect("5");
  // The object already has a handle on the parent bus. Connecting it here makes it reachable as
  // "master", yet it keeps the id "5" and gets no second connected call.
  ASSERT_TRUE(child.dispatcher->Connect("master", static_cast<ICoreObject*>(owner)));
  EXPECT_STREQ(owner->GetUnicalId(), "5");
  EXPECT_EQ(owner->connectedCalls, 1);
  ASSERT_TRUE(child.dispatcher->SendMessage("master", NewMessage(0x30001, 0, "9")));
  ASSERT_TRUE(owner->WaitFor(1));
}

TEST(Dispatcher, FailureIsReportedToTheSenderAsModuleFailedOnEvent) {
  LiveBus bus;
  auto sender = bus.Connect("A");
  SmartPointer<RecordingObject> failing;
  failing.Attach(new RecordingObject());
  // The return type is written out because a body that only throws would otherwise make the lambda
  // return void.
  failing->handler = [](IMessage*) -> bool { throw std::runtime_error("no"); };
  ASSERT_TRUE(bus.dispatcher->Connect("B", static_cast<ICoreObject*>(failing)));
  ASSERT_TRUE(sender->OwnDispatcher()->SendEvent("B", 0x30003, 1, 0));
  ASSERT_TRUE(sender->WaitFor(1));
  IMessage* report = sender->Received()[0];
  EXPECT_EQ(report->GetKind(), static_cast<unsigned int>(Protocol::G1::Codes::ModuleFailedOnEvent));
  EXPECT_STREQ(report->GetSourceId(), "B");
  EXPECT_STREQ(report->GetTargetId(), "A");
  MessageWrapper read(report);
  // The report carries the code of the failed event, a text for the kind of exception and the
  // exception's own message, in this order.
  EXPECT_EQ(read.GetArgument_int(0), 0x30003);
  EXPECT_EQ(read.GetArgument_string(1), "std::exception [RT]");
  EXPECT_EQ(read.GetArgument_string(2), "no");
}

TEST(Dispatcher, FailureOfMessageWithoutSourceIsReportedToEveryoneOnce) {
  LiveBus bus;
  auto other = bus.Connect("A");
  SmartPointer<RecordingObject> failing;
  failing.Attach(new RecordingObject());
  // Throws something that is not a std::exception, so the report must also be made for a plain
  // int.
  failing->handler = [](IMessage*) -> bool { throw 7; };
  ASSERT_TRUE(bus.dispatcher->Connect("B", static_cast<ICoreObject*>(failing)));
  constexpr unsigned int Failed = 0x30003, Probe1 = 0x30004, Probe2 = 0x30005;
  constexpr unsigned int Report = Protocol::G1::Codes::ModuleFailedOnEvent;
  ASSERT_TRUE(bus.dispatcher->SendMessage("B", NewMessage(Failed)));  // no source: report to ""
  ASSERT_TRUE(other->WaitFor(1));
  EXPECT_EQ(other->Codes(), std::vector<unsigned int>{Report});
  // The failing object also gets the report, fails on it, and that is not reported again.
  ASSERT_TRUE(bus.dispatcher->SendMessage("B", NewMessage(Probe1, 0, "gone")));
  ASSERT_TRUE(failing->WaitFor(3));
  ASSERT_TRUE(bus.dispatcher->SendMessage("B", NewMessage(Probe2, 0, "gone")));
  ASSERT_TRUE(failing->WaitFor(4));
  // If the failure on Report were reported in turn, that report would also go to everyone and show
  // up here as an extra entry.
  EXPECT_EQ(failing->Codes(), (std::vector<unsigned int>{Failed, Report, Probe1, Probe2}));
  EXPECT_EQ(other->Count(), 1u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
