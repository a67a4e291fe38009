/*
 * Wraps fake receivers in an ObserverThread or an InterceptorThread and reads from a DeliveryLog
 * who received what, and in which order. The observer is tested mainly through a Dispatcher, the
 * interceptor by direct calls to ProcessMessage. In both cases the message under test travels as
 * argument 0 of a carrier message, and the tests take it out again to compare pointers. The fakes
 * are given the address of the log, so the log has to outlive them.
 */
#include "kernel/runtime/observerthread.h"

#include <gtest/gtest.h>

#include <ostream>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/interceptorthread.h"
#include "kernel/runtime/requestdispatcher.h"
#include "kernel/tests/roadfakes.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DeliveryLog;
using Testing::FakeReceiver;
using Testing::NewFilter;
using Testing::NewMessage;

// The local pointer takes over the reference from GetArgument_message and drops it on return. The
// result is therefore borrowed: use it only while the carrier is alive.
IMessage* Carried(IMessage* carrier) {
  SmartQiPointer<IMessage> carried;
  carried.Attach(MessageWrapper(carrier).GetArgument_message(0));
  return carried;  // still held by the carrier
}

// The observed object X and the observer O as fake receivers, with the wrapper under X.
struct Observed {
  // Declared first and so destroyed last, because both receivers are given its address.
  DeliveryLog log;
  SmartPointer<FakeReceiver> observer, observed;
  SmartPointer<Dispatcher> dispatcher;
  SmartPointer<ObserverThread> wrapper;

  explicit Observed(IMessageFilter* filter = nullptr) {
    observer.Attach(new FakeReceiver("O", &log));
    observed.Attach(new FakeReceiver("X", &log));
    dispatcher.Attach(new Dispatcher());
    dispatcher->Connect("O", static_cast<IReciverThread*>(observer));
    dispatcher->Connect("X", static_cast<IReciverThread*>(observed));
    wrapper.Attach(new ObserverThread(observer, observed, filter));
    // The second Connect under "X" puts the wrapper in the place of the observed object. From here
    // on the bus reaches the object only through the wrapper.
    dispatcher->Connect("X", static_cast<IReciverThread*>(wrapper));
  }
  // The body runs before the members are destroyed, so the bus is cleared while the receivers, the
  // wrapper and the log still exist.
  ~Observed() { dispatcher->Clear(); }
};

TEST(ObserverThread, AnnouncesOnlyFilteredCodesAndCarriesTheVeryMessage) {
  // The filter lists 0x30001 alone. The message 0x30002 still reaches X, but O hears nothing of
  // it.
  Observed bus(NewFilter({0x30001}));
  auto ignored = NewMessage(0x30002, 0, "S");
  bus.dispatcher->SendMessage("X", ignored);
  EXPECT_EQ(bus.log.Receivers(), std::vector<std::string>{"X"});

  bus.log.Clear();
  auto announced = NewMessage(0x30001, 6, "S");
  bus.dispatcher->SendMessage("X", announced);
  auto entries = bus.log.Entries();
  // A fatal check, since both entries are indexed below.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].receiver, "O");
  EXPECT_EQ(entries[1].receiver, "X");
  IMessage* announcement = entries[0].message;
  EXPECT_EQ(announcement->GetKind(), static_cast<unsigned int>(Protocol::G1::Codes::OverHearedMessage));
  // Source and priority are taken over from the observed message, while the target is the observer
  // and not X.
  EXPECT_STREQ(announcement->GetSourceId(), "S");
  EXPECT_STREQ(announcement->GetTargetId(), "O");
  EXPECT_EQ(announcement->GetPriority(), 6);
  EXPECT_EQ(Carried(announcement), static_cast<IMessage*>(announced));
  EXPECT_EQ(static_cast<IMessage*>(entries[1].message), static_cast<IMessage*>(announced));
}

TEST(ObserverThread, StarFromObservedDoesNotComeBackAndStarFromObserverReachesIt) {
  Observed bus;
  EXPECT_STREQ(bus.wrapper->GetReciverId(), "X");
  // The single O entry is the star's direct delivery. Had the wrapper handled the message too, O
  // would appear a second time and X after it.
  bus.dispatcher->SendMessage("*", NewMessage(1, 0, "X"));
  EXPECT_EQ(bus.log.Receivers(), std::vector<std::string>{"O"});
  bus.log.Clear();
  // With O as the source, the star is not delivered to O directly, so the one O entry comes from
  // the wrapper.
  bus.dispatcher->SendMessage("*", NewMessage(1, 0, "O"));
  auto names = bus.log.Receivers();
  EXPECT_EQ(names, (std::vector<std::string>{"O", "X"}));  // announced to O, then passed on
}

TEST(ObserverThread, AfterStopNothingIsAnnouncedOrPassedOn) {
  Observed bus;
  // The test does not disconnect the wrapper, so the send below still addresses X by name and the
  // empty log is the effect of Stop.
  bus.wrapper->Stop();
  EXPECT_FALSE(bus.wrapper->GetIsStarted());
  EXPECT_EQ(bus.wrapper->GetReciver(), nullptr);
  bus.dispatcher->SendMessage("X", NewMessage(1, 0, "S"));
  EXPECT_TRUE(bus.log.Entries().empty());
}

TEST(ObserverThread, MissingObserverPassesOnAndMissingObservedAnnounces) {
  DeliveryLog log;
  SmartPointer<FakeReceiver> x;
  x.Attach(new FakeReceiver("X", &log));
  SmartPointer<ObserverThread> noObserver, noObserved;
  // Both wrappers share one receiver, once as the observed and once as the observer. The kind of
  // the logged message tells the roles apart: 1 is the message itself, OverHearedMessage is the
  // announcement.
  noObserver.Attach(new ObserverThread(nullptr, x));
  noObserved.Attach(new ObserverThread(x, nullptr));
  noObserver->ProcessMessage(NewMessage(1));
  EXPECT_EQ(log.Receivers(), std::vector<std::string>{"X"});
  EXPECT_EQ(static_cast<IMessage*>(log.Entries()[0].message)->GetKind(), 1u);
  log.Clear();
  noObserved->ProcessMessage(NewMessage(1));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(static_cast<IMessage*>(log.Entries()[0].message)->GetKind(),
            static_cast<unsigned int>(Protocol::G1::Codes::OverHearedMessage));
}

// One row of the filter table. The codes and the exclusive flag are used only when withFilter is
// set.
struct InterceptCase {
  char const* name;
  bool withFilter;
  std::vector<int> codes;
  bool exclusive;
  int sent;
  bool wrapped;
};

void PrintTo(InterceptCase const& c, std::ostream* out) {
  *out << c.name;
}

class InterceptorThreadFilter : public ::testing::TestWithParam<InterceptCase> {};

TEST_P(InterceptorThreadFilter, WrapsWhatTheFilterPasses) {
  InterceptCase const& c = GetParam();
  DeliveryLog log;
  SmartPointer<FakeReceiver> tester;
  tester.Attach(new FakeReceiver("T", &log));
  SmartPointer<RequestDispatcher> handle;
  handle.Attach(new RequestDispatcher());
  if (c.withFilter) {
    SmartPointer<IMessageFilter> filter;
    filter.Attach(new MessageFilter());
    for (int code : c.codes) filter->Add(code);
    filter->SetIsExclusive(c.exclusive);
    handle->SetFilter(filter);
  }
  SmartPointer<InterceptorThread> wrapper;
  wrapper.Attach(new InterceptorThread(tester, handle));
  auto sent = NewMessage(static_cast<unsigned int>(c.sent), 3, "S");
  wrapper->ProcessMessage(sent);
  auto entries = log.Entries();
  // A dropped message must leave no entry at all, neither wrapped nor plain. The check is fatal
  // because the first entry is read next.
  ASSERT_EQ(entries.size(), c.wrapped ? 1u : 0u);
  if (!c.wrapped) return;
  IMessage* wrapped = entries[0].message;
  EXPECT_EQ(wrapped->GetKind(), static_cast<unsigned int>(Protocol::G1::Codes::InterceptedMessage));
  EXPECT_EQ(wrapped->GetPriority(), 3);
  EXPECT_STREQ(wrapped->GetSourceId(), "S");
  EXPECT_STREQ(wrapped->GetTargetId(), "T");
  EXPECT_EQ(Carried(wrapped), static_cast<IMessage*>(sent));
}

// An exclusive filter holds back the codes it lists: with 0x20005 listed, 0x20005 is dropped and
// 0x20006 is wrapped. In a filter that is not exclusive the code 0 lets every code through, here
// 0x70001. The row names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InterceptorThreadFilter,
    ::testing::Values(InterceptCase{"NoFilterWrapsAll", false, {}, false, 0x20005, true},
                      InterceptCase{"ExclusiveDrops", true, {0x20005}, true, 0x20005, false},
                      InterceptCase{"ExclusivePasses", true, {0x20005}, true, 0x20006, true},
                      InterceptCase{"AllCodes", true, {0}, false, 0x70001, true}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(InterceptorThread, WithoutInterceptorOrAfterStopDropsEverything) {
  SmartPointer<InterceptorThread> empty;
  empty.Attach(new InterceptorThread(nullptr, nullptr));
  empty->ProcessMessage(NewMessage(1));  // nobody to hand it to: dropped
  // The id is an empty string and not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(empty->GetReciverId(), "");
  EXPECT_EQ(empty->GetReciver(), nullptr);

  DeliveryLog log;
  SmartPointer<FakeReceiver> tester;
  tester.Attach(new FakeReceiver("T", &log));
  SmartPointer<InterceptorThread> wrapper;
  wrapper.Attach(new InterceptorThread(tester, nullptr));
  wrapper->Stop();
  wrapper->ProcessMessage(NewMessage(1));
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(tester->stops, 0);  // the interceptor's own thread is not stopped
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
