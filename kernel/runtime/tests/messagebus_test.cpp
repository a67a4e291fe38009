// The message bus: addresses of new objects, interceptors, observers, platform endpoints,
// queries, and Stop / Terminate.

#include "kernel/runtime/messagebus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/stopbound.h"
#include "kernel/tests/busfixture.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace Testing;

// Create copies the returned text into a std::string, so a test can keep an address across later
// calls. Made(n) gives the objects in order of creation, starting at 0.
class MessageBusTest : public BusFixture {
 protected:
  std::string Create(char const* type, char const* address) { return bus->CreateInstance(type, 0, address); }
};

struct CreateStep {
  char const* type;
  char const* address;  // null asks for a generated one
  char const* result;   // the address returned, or the text of the exception
  bool throws;
};

TEST_F(MessageBusTest, CreateInstanceAddressesEveryObjectOnce) {
  // The rows run in order on one bus, so each result depends on those before it. Generated
  // addresses go 1, 2, 3, 5: explicit addresses and failed rows use up no number, and 4 is passed
  // over because the row for "4" has taken it.
  CreateStep const steps[] = {
      {"Test.A", "", "1", false},
      {"Test.A", nullptr, "2", false},
      {"Test.A", "X", "X", false},
      {"Test.A", "2", "Объект с адресом 2 уже подключен", true},
      {"Other.Type", "Y", "Объект типа Other.Type создать не удалось", true},
      // An explicit address that the generator will hand out later is skipped by it.
      {"Test.A", "4", "4", false},
      {"Test.A", nullptr, "3", false},
      {"Test.A", nullptr, "5", false},
  };
  for (auto const& step : steps) {
    if (step.throws) {
      try {
        Create(step.type, step.address);
        ADD_FAILURE() << "no exception for " << step.type;
      } catch (KernelException const& e) {
        EXPECT_STREQ(e.what(), step.result);
      }
    } else {
      EXPECT_EQ(Create(step.type, step.address), step.result);
      EXPECT_TRUE(bus->HasAddress(step.result));
    }
  }
  // A failed creation must not leave its requested address behind.
  EXPECT_FALSE(bus->HasAddress("Y"));
  // The object created with the refused address was never connected; it is gone already.
  EXPECT_EQ(log.alive.load(), static_cast<int>(made.size()));
  // The last row is the telling one: the generator's next number, 4, is taken and the object ends
  // up at 5, yet it may be told of its connection just once.
  for (auto const& object : made) EXPECT_EQ(object->connectedCalls.load(), 1);
}

TEST_F(MessageBusTest, AGeneratorThatOnlyRepeatsTakenAddressesFails) {
  Create("Test.A", "7");
  // From here on the generator yields only 7, which is taken. The bus has to give up with the
  // usual exception instead of asking for new addresses forever.
  ids->Repeat("7");
  try {
    Create("Test.A", nullptr);
    ADD_FAILURE() << "no exception";
  } catch (KernelException const& e) {
    EXPECT_STREQ(e.what(), "Объект с адресом 7 уже подключен");
  }
}

TEST_F(MessageBusTest, SendMessageStampsTheTargetAndEmptyRemovesTheAddress) {
  Create("Test.A", "A");
  SmartPointer<IMessage> message;
  message.Attach(new Message(0x50002, 1));
  // No object is connected as "env": the bus takes the source as it stands and passes it on to the
  // receiver.
  message->SetSourceId("env");
  EXPECT_TRUE(bus->SendMessage("A", message));
  // The target is written into the caller's own message object, not only into what the receiver
  // sees.
  EXPECT_STREQ(message->GetTargetId(), "A");
  EXPECT_TRUE(log.WaitFor(Entry("A", 0x50002, "env", "A")));
  EXPECT_FALSE(bus->SendMessage("nobody", message));
  // A null message is the request to disconnect the address, not something to deliver.
  bus->SendMessage("A", nullptr);
  EXPECT_FALSE(bus->HasAddress("A"));
}

TEST_F(MessageBusTest, StopSendsStopToEveryObjectThenEndsEveryThread) {
  Create("Test.A", "A");
  Create("Test.B", "B");
  bus->Stop();
  EXPECT_EQ(log.CountOf(Entry("A", Protocol::G1::Codes::Stop, "", "")), 1u);
  EXPECT_EQ(log.CountOf(Entry("B", Protocol::G1::Codes::Stop, "", "")), 1u);
  EXPECT_FALSE(bus->HasAddress("A"));
  // made holds references of its own. Once they are gone, alive is 0 without any waiting only if
  // Stop has already ended the threads and let go of the objects.
  made.clear();
  EXPECT_EQ(log.alive.load(), 0);
  // A stopped bus refuses everything.
  EXPECT_THROW(Create("Test.A", "C"), KernelException);
  EXPECT_STREQ(bus->CreateMq("A"), "");
  EXPECT_FALSE(bus->ColdLoad("Test.A", 0));
  // 5 is also the code for an interceptor address at which nothing is connected.
  EXPECT_EQ(bus->ConnectToApiEndpoint("A", "B"), 5);
  // A repeated Stop must return as well.
  bus->Stop();
}

TEST_F(MessageBusTest, StopWaitsUntilEveryObjectHasHandledWhatWasSentBeforeIt) {
  // A held back behind its first message with many more queued: the bus must not stop A's
  // thread, which would discard them, while A still works them off.
  constexpr int Queued = 300;
  constexpr unsigned int Work = 0x50002;
  Create("Test.A", "A");
  std::mutex gateLock;
  std::condition_variable gateOpened;
  bool open = false;
  std::atomic<int> handled{0};
  // Only Work messages are held and counted, so the Stop that comes later passes straight through.
  // open stays true once set, so after the first message the other 299 no longer block.
  Made(0)->handler = [&](BusObject*, IMessage* message) {
    if (message->GetKind() != Work) return;
    std::unique_lock<std::mutex> guard(gateLock);
    gateOpened.wait(guard, [&] { return open; });
    ++handled;
  };
  for (int i = 0; i < Queued; ++i) {
    SmartPointer<IMessage> work;
    work.Attach(new Message(Work, 1));
    ASSERT_TRUE(bus->SendMessage("A", work));
  }
  // Stop has to wait for A, and A waits for this test to open the gate, so calling Stop on the
  // test's own thread would block both.
  std::thread stopper([&] { bus->Stop(); });
  // A is let go once the bus starts to tear down (too early: its messages would be lost) or,
  // as the bus must wait for A, after a second, well inside the bus's limit.
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    // The count is read before the address is checked. A signal that arrives between the check and
    // the wait then ends the wait at once instead of being missed.
    uint64_t const seen = GetHostSignalCount();
    if (!bus->HasAddress("A") || !WaitForHostSignalUntil(seen, deadline)) break;
  }
  {
    // Setting open under the lock keeps the change from falling between A's test of the condition
    // and its sleep, where the notification would be lost.
    std::lock_guard<std::mutex> guard(gateLock);
    open = true;
  }
  gateOpened.notify_all();
  stopper.join();
  // A smaller number would mean that the bus stopped A's thread with messages still in its inbox.
  EXPECT_EQ(handled.load(), Queued);
  EXPECT_EQ(log.CountOf(Entry("A", Protocol::G1::Codes::Stop, "", "")), 1u);
}

TEST_F(MessageBusTest, StopUnderABoundLetsAnObjectHeldInAHandlerGoAndStopsTheRest) {
  // A never returns from its first message while the bus stops; B has much queued before Stop.
  constexpr int Queued = 300;
  constexpr unsigned int Hold = 0x50003, Work = 0x50002;
  Create("Test.A", "A");
  Create("Test.B", "B");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> holding;
  Made(0)->handler = [&](BusObject*, IMessage* message) {
    if (message->GetKind() != Hold) return;
    // A promise can be set only once, so this handler relies on the test sending a single Hold
    // message.
    holding.set_value();
    released.wait();
  };
  std::atomic<int> handled{0};
  Made(1)->handler = [&](BusObject*, IMessage* message) {
    if (message->GetKind() == Work) ++handled;
  };
  SmartPointer<IMessage> hold;
  hold.Attach(new Message(Hold, 1));
  ASSERT_TRUE(bus->SendMessage("A", hold));
  // Makes sure that A is already inside its handler. The Stop sent later then has to queue behind
  // the held message.
  holding.get_future().wait();
  for (int i = 0; i < Queued; ++i) {
    SmartPointer<IMessage> work;
    work.Attach(new Message(Work, 1));
    ASSERT_TRUE(bus->SendMessage("B", work));
  }
  std::vector<StopBound::Object> notStopped;
  {
    // The bound is not passed to Stop: it applies while it is in scope around the call. The list
    // of objects that did not stop is taken out before the scope ends.
    StopBound bound(std::chrono::seconds(2));
    bus->Stop();
    notStopped = bound.GetNotStopped();
  }
  // A loses its address although its thread is still held in the handler.
  EXPECT_FALSE(bus->HasAddress("A"));
  // The stuck object must not cost B anything: all 300 queued messages are handled, and Stop
  // reaches B as well.
  EXPECT_EQ(handled.load(), Queued);
  EXPECT_EQ(log.CountOf(Entry("B", Protocol::G1::Codes::Stop, "", "")), 1u);
  EXPECT_EQ(log.CountOf(Entry("A", Protocol::G1::Codes::Stop, "", "")), 0u);
  // Let go, A's worker still takes the Stop behind the message it held, then ends and lets
  // the object go.
  release.set_value();
  ASSERT_EQ(notStopped.size(), 1u);
  EXPECT_EQ(notStopped[0].type, "Test.A");
  EXPECT_EQ(notStopped[0].address, "A");
  auto const limit = std::chrono::steady_clock::now() + HangGuard;
  while (RefCount(Made(0)) > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  // The one reference left is the one in made, so A's worker has ended and the log can be read for
  // its final Stop.
  EXPECT_EQ(RefCount(Made(0)), 1);
  EXPECT_EQ(log.CountOf(Entry("A", Protocol::G1::Codes::Stop, "", "")), 1u);
}

TEST_F(MessageBusTest, TerminateStopsThreadsWithoutStop) {
  Create("Test.A", "A");
  bus->Terminate();
  EXPECT_FALSE(bus->HasAddress("A"));
  made.clear();
  EXPECT_EQ(log.alive.load(), 0);
  // Checked after the threads have ended, so a late Stop could not slip in behind the check.
  EXPECT_EQ(log.CountOf(Entry("A", Protocol::G1::Codes::Stop, "", "")), 0u);
}

TEST_F(MessageBusTest, AnInterceptorTakesTheMessagesOfTheAddressAndSendsAsIt) {
  Create("Test.T", "T");
  Create("Test.M", "M");
  Create("Test.S", "S");
  BusObject* t = Made(0);
  BusObject* s = Made(2);
  // The interceptor comes first, the address to take over second. From here on, mail for M reaches
  // T wrapped in an InterceptedMessage that keeps S as its source.
  EXPECT_STREQ(bus->RegisterAsInterceptor("T", "M"), "M");
  s->Send("M", 0x50002);
  EXPECT_TRUE(log.WaitFor(Entry("T", Protocol::G1::Codes::InterceptedMessage, "S", "T") + " carrying " +
                          std::to_string(0x50002)));
  ASSERT_NE(t->HandleFor("M"), nullptr);
  // Sending through the handle for M makes M the source that S sees, although T is the sender.
  t->HandleFor("M")->SendEvent("S", 0x50003, 1, 0);
  EXPECT_TRUE(log.WaitFor(Entry("S", 0x50003, "M", "S")));
  EXPECT_EQ(log.CountOf(Entry("M", 0x50002, "S", "M")), 0u);

  // An empty address asks for a generated one. It is 1, because the three explicit addresses above
  // used up no number.
  std::string const generated = bus->RegisterAsInterceptor("T", "");
  EXPECT_EQ(generated, "1");
  EXPECT_TRUE(bus->HasAddress(generated.c_str()));
  EXPECT_NE(t->HandleFor(generated.c_str()), nullptr);
}

TEST_F(MessageBusTest, AnInterceptionFilterDropsWhatItRefuses) {
  Create("Test.T", "T");
  Create("Test.M", "M");
  Create("Test.S", "S");
  SmartPointer<IMessageFilter> only;
  only.Attach(MakeMessageFilter({0x50002}));
  EXPECT_STREQ(bus->RegisterAsInterceptor("T", "M", only), "M");
  // The refused kind goes first. Had it passed the filter, it would be in the log by the time
  // 0x50002 arrives, so no extra waiting is needed for the zero count.
  Made(2)->Send("M", 0x50003);
  Made(2)->Send("M", 0x50002);
  std::string const carried = Entry("T", Protocol::G1::Codes::InterceptedMessage, "S", "T") + " carrying ";
  EXPECT_TRUE(log.WaitFor(carried + std::to_string(0x50002)));
  EXPECT_EQ(log.CountOf(carried + std::to_string(0x50003)), 0u);
}

TEST_F(MessageBusTest, NoInterceptorMeansNoInterception) {
  Create("Test.M", "M");
  Create("Test.S", "S");
  EXPECT_STREQ(bus->RegisterAsInterceptor("nobody", "M"), "");
  EXPECT_STREQ(bus->RegisterAsInterceptor("nobody", ""), "");
  Made(1)->Send("M", 0x50002);
  EXPECT_TRUE(log.WaitFor(Entry("M", 0x50002, "S", "M")));
  // The refused request with an empty address must not leave a generated address connected.
  EXPECT_FALSE(bus->HasAddress("1"));
}

TEST_F(MessageBusTest, AnObserverSeesWhatTheObservedReceives) {
  Create("Test.O", "O");
  Create("Test.S", "S");
  // The observer comes first, the observed second. The observed must be connected, hence false
  // while X is missing; the observer need not be, as "nobody" shows further down.
  EXPECT_FALSE(bus->RegisterObserver("O", "X"));
  Create("Test.X", "X");
  SmartPointer<IMessageFilter> only;
  only.Attach(MakeMessageFilter({0x50002}));
  EXPECT_TRUE(bus->RegisterObserver("O", "X", only));
  Made(1)->Send("X", 0x50003);
  Made(1)->Send("X", 0x50002);
  std::string const carried = Entry("O", Protocol::G1::Codes::OverHearedMessage, "S", "O") + " carrying ";
  EXPECT_TRUE(log.WaitFor(carried + std::to_string(0x50002)));
  EXPECT_TRUE(log.WaitFor(Entry("X", 0x50002, "S", "X")));
  // The filter limits only the copies for O; X itself still receives both kinds.
  EXPECT_EQ(log.CountOf(Entry("X", 0x50003, "S", "X")), 1u);
  // Copies are announced in order, so the refused one would have come first.
  EXPECT_EQ(log.CountOf(carried + std::to_string(0x50003)), 0u);
  // An observer that is not connected makes no copies, and the observed still gets its mail.
  EXPECT_TRUE(bus->RegisterObserver("nobody", "O"));
  Made(1)->Send("O", 0x50004);
  EXPECT_TRUE(log.WaitFor(Entry("O", 0x50004, "S", "O")));
}

TEST_F(MessageBusTest, SendTrafficObserversSeeWhatTheObservedSends) {
  Create("Test.O", "O");
  Create("Test.S", "S");
  bus->RegisterSendTrafficObserver("O", "S");
  // Nothing is connected at "nobody", yet O gets its copy: this kind of observer follows the
  // sending and does not depend on delivery.
  Made(1)->Send("nobody", 0x50005);
  EXPECT_TRUE(log.WaitFor(Entry("O", Protocol::G1::Codes::OverHearedMessage, "S", "O") + " carrying " +
                          std::to_string(0x50005)));
}

struct EndpointCase {
  char const* title;
  char const* interceptorType;  // null: nothing at the interceptor address
  bool targetConnected;
  bool connect;
  int code;
  int factoryCalls;
};

TEST_F(MessageBusTest, PlatformEndpointsAreBoundThroughTheFactory) {
  // Codes 5, 1 and 2 are given before the factory is asked, hence no factory calls. Code 3 for a
  // target that is not connected comes with one call, so there the factory has been asked.
  EndpointCase const cases[] = {
      {"no interceptor", nullptr, true, true, 5, 0},
      {"not an interceptor type", "Test.Console", true, true, 1, 0},
      {"interceptor type without the interface", "Test.Emulator", true, true, 2, 0},
      {"live target", "Test.Fake.Interceptor", true, true, 0, 1},
      {"library target", "Test.Fake.Interceptor", false, true, 3, 1},
      {"disconnect a live target", "Test.Fake.Interceptor", true, false, 0, 1},
  };
  int round = 0;
  for (auto const& c : cases) {
    SCOPED_TRACE(c.title);
    // The bus is shared by all rounds, so each gets addresses of its own: round 0 uses I0 and
    // Target0.
    std::string const interceptor = "I" + std::to_string(round);
    std::string const target = "Target" + std::to_string(round++);
    if (c.interceptorType) Create(c.interceptorType, interceptor.c_str());
    if (c.targetConnected) Create("Test.Target", target.c_str());
    // The list of calls grows over the rounds; only the difference belongs to this one.
    size_t const before = factory->endpointCalls.size();
    int const code = c.connect ? bus->ConnectToApiEndpoint(interceptor.c_str(), target.c_str())
                               : bus->DisconnectFromApiEndpoint(interceptor.c_str(), target.c_str());
    EXPECT_EQ(code, c.code);
    // Must end the test on failure, because back() below needs at least one recorded call.
    ASSERT_EQ(factory->endpointCalls.size() - before, static_cast<size_t>(c.factoryCalls));
    if (!c.factoryCalls) continue;
    EndpointCall const& call = factory->endpointCalls.back();
    EXPECT_EQ(call.apiId, "CommonApi");
    // Connecting hands the factory an interface pointer; disconnecting hands it null.
    EXPECT_EQ(call.api != nullptr, c.connect);
    if (c.targetConnected) {
      EXPECT_EQ(call.library, "");
      ASSERT_NE(call.target, nullptr);
      EXPECT_STREQ(dynamic_cast<IObject*>(call.target)->GetUnicalId(), target.c_str());
    } else {
      // Without a live object the address itself becomes the library name: round 4 asks for
      // Target4.so.
      EXPECT_EQ(call.library, target + ".so");
    }
  }
}

TEST_F(MessageBusTest, QueriesAskTheObjectAtTheAddress) {
  Create("Test.A", "A");
  EXPECT_TRUE(bus->IsUnitSupportsGeneration("A", 1));
  EXPECT_FALSE(bus->IsUnitSupportsGeneration("A", 2));
  EXPECT_TRUE(bus->IsUnitSupportsProtocol("A", "Known", 1));
  EXPECT_FALSE(bus->IsUnitSupportsProtocol("A", "Other", 1));
  EXPECT_FALSE(bus->IsUnitSupportsGeneration("nobody", 1));
  EXPECT_FALSE(bus->IsUnitSupportsProtocol("nobody", "Known", 1));

  SmartPointer<MessageBus> substitute;
  substitute.Attach(new MessageBus(factory, ids));
  // Hands A another controller and child address, which the two checks below read back from the
  // object. The same call for an unknown address must simply return.
  bus->MqEmulation("A", "emulated", substitute);
  EXPECT_EQ(Made(0)->Controller(), static_cast<IMqController*>(substitute));
  EXPECT_EQ(Made(0)->ChildAddress(), "emulated");
  bus->MqEmulation("nobody", "emulated", substitute);

  EXPECT_TRUE(bus->ColdLoad("Test.Unit", 3));
  EXPECT_FALSE(bus->ColdLoad("Other.Unit", 3));
  // The bus passes the type names on unchanged and returns the factory's answer, also for the one
  // that fails.
  EXPECT_EQ(factory->coldLoads, (std::vector<std::string>{"Test.Unit", "Other.Unit"}));
  // The substitute is reached through A here, so it has to be stopped before the next call hands A
  // a null controller.
  Made(0)->Controller()->Stop();
  bus->MqEmulation("A", "", nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
