#include "kernel/runtime/reciverthread.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/stopbound.h"
#include "kernel/tests/roadfakes.h"
#include "testing/basics.h"
#include "testing/inboxmodel.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::CaptureBus;
using Testing::NewFilter;
using Testing::NewMessage;
using Testing::RecordingObject;
using Testing::RefCount;

// One object on its own receiver thread, with a send handle whose bus records reports. The
// object starts without a filter, so messages can be queued before any is taken.
struct Inbox {
  SmartPointer<CaptureBus> bus;
  SmartPointer<RequestDispatcher> handle;
  SmartPointer<RecordingObject> object;
  SmartPointer<ReciverThread> thread;

  Inbox() {
    bus.Attach(new CaptureBus());
    handle.Attach(new RequestDispatcher());
    handle->InitDispatcher("obj", bus);
    object.Attach(new RecordingObject(false));
    object->SetUnicalId("obj");
    object->SetRequestDispatcher("obj", handle);
    thread.Attach(new ReciverThread());
    thread->SetRequestDispatcher(handle);
    thread->SetReciver(object);
  }
  ~Inbox() { thread->Stop(); }

  void Queue(unsigned int code, int priority = 0, char const* source = "sender") {
    thread->ProcessMessage(NewMessage(code, priority, source));
  }
  void Accept(std::initializer_list<int> codes, bool postpone = false) {
    handle->SetIsPostponeFilter(postpone);
    handle->SetFilter(NewFilter(codes));
  }
};

// Holds the worker inside the object while it handles First, and again on Second, until
// the test opens each: what is queued meanwhile waits in the inbox.
struct Gates {
  static constexpr unsigned int First = 0x50001, Second = 0x50002;
  std::promise<void> first, second;

  explicit Gates(Inbox& inbox) {
    inbox.object->handler = [this](IMessage* message) {
      if (message->GetKind() == First) first.get_future().wait();
      if (message->GetKind() == Second) second.get_future().wait();
      return false;
    };
  }
  void OpenFirst() { first.set_value(); }
  void OpenSecond() { second.set_value(); }
};

TEST(ReciverThread, HigherPriorityFirstAndEqualPrioritiesInArrivalOrder) {
  Inbox inbox;
  inbox.thread->Start();
  struct Queued {
    unsigned int code;
    int priority;
  } const queued[] = {{1, 0}, {2, 5}, {3, 5}, {4, 3}, {5, -1}, {6, 3}};
  for (auto const& q : queued) inbox.Queue(q.code, q.priority);
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 6u);
  inbox.Accept({0});
  ASSERT_TRUE(inbox.object->WaitFor(6));
  EXPECT_EQ(inbox.object->Codes(), (std::vector<unsigned int>{2, 3, 4, 6, 1, 5}));
}

TEST(ReciverThread, PostponingStateKeepsRefusedMessagesForTheNextFilter) {
  Inbox inbox;
  constexpr int A = 0x30001, B = 0x30002;
  inbox.object->handler = [&](IMessage* message) {
    if (message->GetKind() == B) inbox.Accept({A}, true);
    return false;
  };
  inbox.thread->Start();
  inbox.Queue(A);
  inbox.Queue(B);
  inbox.Accept({B}, true);
  ASSERT_TRUE(inbox.object->WaitFor(2));
  EXPECT_EQ(inbox.object->Codes(), (std::vector<unsigned int>{B, A}));
}

TEST(ReciverThread, NonPostponingStateDiscardsRefusedHead) {
  Inbox inbox;
  constexpr int A = 0x30001, B = 0x30002, C = 0x30003;
  inbox.thread->Start();
  auto discarded = NewMessage(A);
  inbox.thread->ProcessMessage(discarded);
  inbox.Queue(B);
  inbox.Accept({B, C}, false);
  ASSERT_TRUE(inbox.object->WaitFor(1));
  inbox.Queue(C);  // a later message shows that the discarded one is not coming back
  ASSERT_TRUE(inbox.object->WaitFor(2));
  EXPECT_EQ(inbox.object->Codes(), (std::vector<unsigned int>{B, C}));
  EXPECT_EQ(RefCount(discarded), 1);
  EXPECT_TRUE(inbox.bus->Targets().empty());  // discarded without report
}

TEST(ReciverThread, SameFilterObjectDoesNotRetestWhatItRefused) {
  Inbox inbox;
  constexpr int A = 0x30001, B = 0x30002;
  auto filter = NewFilter({B});
  inbox.handle->SetIsPostponeFilter(true);
  inbox.thread->Start();
  inbox.Queue(A);
  inbox.Queue(B);
  inbox.handle->SetFilter(filter);
  ASSERT_TRUE(inbox.object->WaitFor(1));  // B taken, so A has been refused by this filter

  filter->Add(A);  // changed in place and set again: A stays marked
  inbox.handle->SetFilter(filter);
  inbox.Queue(B);
  ASSERT_TRUE(inbox.object->WaitFor(2));
  EXPECT_EQ(inbox.object->Codes(), (std::vector<unsigned int>{B, B}));
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 1u);

  inbox.Accept({A}, true);  // a new filter object looks at A again
  ASSERT_TRUE(inbox.object->WaitFor(3));
  EXPECT_EQ(inbox.object->Codes().back(), static_cast<unsigned int>(A));
}

TEST(ReciverThread, PostponedMessageIsRetestedByFilterBornWhereAFreedOneLived) {
  // A filter allocated after the refusing one was freed may take its address; the postponed
  // message must still be looked at again.
  for (int round = 0; round < 20; ++round) {
    Inbox inbox;
    constexpr int A = 0x30001, B = 0x30002;
    inbox.thread->Start();
    inbox.Queue(A);
    inbox.Queue(B);
    inbox.Accept({B}, true);
    ASSERT_TRUE(inbox.object->WaitFor(1));
    inbox.handle->SetFilter(nullptr);  // the refusing filter is released here
    inbox.Accept({A}, true);
    ASSERT_TRUE(inbox.object->WaitFor(2)) << "round " << round;
    EXPECT_EQ(inbox.object->Codes().back(), static_cast<unsigned int>(A));
  }
}

// A thread other than the worker changes the object's state as a module base does, the flag
// and the filter in turn with a pause between them, in one order or the other: the worker
// must work by the old state or by the new one, never drop by the old filter because the new
// state drops what its filter refuses.
struct StateChangeCase {
  char const* name;
  bool flagFirst;
  std::chrono::milliseconds gap;
  int rounds;  // fewer where the pauses are long
};

void PrintTo(StateChangeCase const& c, std::ostream* out) {
  *out << c.name;
}

class ReciverThreadStateChange : public ::testing::TestWithParam<StateChangeCase> {};

TEST_P(ReciverThreadStateChange, AMessageTheNewFilterTakesIsNeverDroppedOnTheWay) {
  StateChangeCase const& c = GetParam();
  constexpr int A = 0x30001, B = 0x30002;
  Inbox inbox;
  auto const takesA = NewFilter({A});
  auto const takesB = NewFilter({B});
  auto change = [&](bool postpone, IMessageFilter* filter) {
    if (c.flagFirst) inbox.handle->SetIsPostponeFilter(postpone);
    if (!c.flagFirst) inbox.handle->SetFilter(filter);
    std::this_thread::sleep_for(c.gap);
    if (c.flagFirst) inbox.handle->SetFilter(filter);
    if (!c.flagFirst) inbox.handle->SetIsPostponeFilter(postpone);
  };
  // The worker has looked at what waits and sleeps over it.
  auto settled = [&] {
    auto const until = std::chrono::steady_clock::now() + Testing::HangGuard;
    while (!inbox.thread->IsSettled()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  };
  inbox.thread->Start();
  for (int round = 0; round < c.rounds; ++round) {
    // Back from dropping to postponing by B's filter: A waits, refused.
    change(true, takesB);
    inbox.Queue(A);
    ASSERT_TRUE(settled()) << "round " << round;
    ASSERT_EQ(inbox.object->Count(), static_cast<size_t>(round)) << "round " << round;
    // On to a state that takes A and drops what it refuses: A is taken, not dropped.
    change(false, takesA);
    ASSERT_TRUE(inbox.object->WaitFor(static_cast<size_t>(round) + 1)) << "A lost in round " << round;
  }
  EXPECT_EQ(inbox.object->Codes(), std::vector<unsigned int>(static_cast<size_t>(c.rounds), A));
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    FlagAndFilterInTurn, ReciverThreadStateChange,
    ::testing::Values(
        StateChangeCase{"FlagFirstWithoutPause", true, std::chrono::milliseconds(0), 100},
        StateChangeCase{"FlagFirstOneMillisecondApart", true, std::chrono::milliseconds(1), 100},
        StateChangeCase{"FlagFirstTwentyMillisecondsApart", true, std::chrono::milliseconds(20), 20},
        StateChangeCase{"FilterFirstWithoutPause", false, std::chrono::milliseconds(0), 100},
        StateChangeCase{"FilterFirstOneMillisecondApart", false, std::chrono::milliseconds(1), 100},
        StateChangeCase{"FilterFirstTwentyMillisecondsApart", false, std::chrono::milliseconds(20), 20}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ReciverThread, PostponingScanKeepsInboxOrderAcrossMarksAndNewArrivals) {
  Inbox inbox;
  constexpr unsigned int Gate1 = Gates::First, Gate2 = Gates::Second;
  Gates gates(inbox);
  inbox.thread->Start();
  inbox.Accept({0x40000, 0x50000}, true);  // the 0x3.... codes are postponed
  inbox.Queue(Gate1);
  ASSERT_TRUE(inbox.object->WaitFor(1));  // the worker is held inside Gate1
  struct Queued {
    unsigned int code;
    int priority;
  } const first[] = {{0x30005, 5}, {0x40001, 3}, {0x30009, 9}, {0x40002, 7},
                     {0x40003, 3}, {0x40004, 0}, {Gate2, -1}};
  for (auto const& q : first) inbox.Queue(q.code, q.priority);
  gates.OpenFirst();
  ASSERT_TRUE(inbox.object->WaitFor(6));  // held inside Gate2, behind the refused ones
  struct Queued const second[] = {{0x40005, 9}, {0x30008, 8}, {0x40006, 6}};
  for (auto const& q : second) inbox.Queue(q.code, q.priority);
  gates.OpenSecond();
  ASSERT_TRUE(inbox.object->WaitFor(8));
  EXPECT_EQ(inbox.object->Codes(),
            (std::vector<unsigned int>{Gate1, 0x40002, 0x40001, 0x40003, 0x40004, Gate2, 0x40005, 0x40006}));
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 3u);
  inbox.Accept({0x30000}, true);
  ASSERT_TRUE(inbox.object->WaitFor(11));
  auto codes = inbox.object->Codes();
  EXPECT_EQ(std::vector<unsigned int>(codes.begin() + 8, codes.end()),
            (std::vector<unsigned int>{0x30009, 0x30008, 0x30005}));
}

// The object moves between postponing filters as a state machine does, queueing on the way,
// and sometimes changes a filter while another one is in force; every step is checked
// against a plain model of the inbox that tests every queued message at every step. Six
// filters (two of them no MessageFilter) are more than the worker remembers at once.
TEST(ReciverThread, PostponingFiltersTakenInTurnDeliverAsAWholeInboxScanWould) {
  constexpr int Filters = 6, Steps = 3000;
  constexpr unsigned int ControlProtocol = 0x40, WorkProtocol = 0x30, WorkProtocols = 6;
  std::mt19937 random(45);
  std::vector<SmartPointer<IMessageFilter>> filters;
  for (int i = 0; i < Filters; ++i) {
    SmartPointer<IMessageFilter> filter;
    filter.Attach(Testing::NewInboxTestFilter(i < 4));
    filter->Add(static_cast<int>((ControlProtocol + i) << 16));  // its own control messages
    filter->Add(static_cast<int>((WorkProtocol + random() % WorkProtocols) << 16));
    filters.push_back(filter);
  }
  struct Queued {
    unsigned int code;
    int priority;
    uint64_t order;
  };
  std::vector<Queued> model;  // in inbox order
  uint64_t arrivals = 0;
  unsigned int serial = 0;
  int currentFilter = 0;
  std::vector<unsigned int> expected, mismatches;
  auto const none = NewFilter({static_cast<int>((ControlProtocol + Filters) << 16)});
  std::promise<void> lastStep;  // the handler's last step is done: what it wrote can be read

  Inbox inbox;
  auto queue = [&](unsigned int protocol, int priority) {
    unsigned int const code = (protocol << 16) | ++serial;  // fewer than 0x10000 in all
    auto place =
        std::find_if(model.begin(), model.end(), [&](Queued const& q) { return q.priority < priority; });
    model.insert(place, Queued{code, priority, ++arrivals});
    inbox.Queue(code, priority);
  };
  // The message the model's filter takes next, taken out of the model; 0 for none.
  auto take = [&] {
    IMessageFilter* const filter = filters[static_cast<size_t>(currentFilter)];
    auto found = std::find_if(model.begin(), model.end(),
                              [&](Queued const& q) { return filter->Check(static_cast<int>(q.code)); });
    if (found == model.end()) return 0u;
    unsigned int const code = found->code;
    model.erase(found);
    return code;
  };
  int steps = 0;
  inbox.object->handler = [&](IMessage* message) {
    if (message->GetKind() != expected.back()) mismatches.push_back(message->GetKind());
    if (++steps >= Steps) {  // the last step leaves a filter that takes nothing
      if (steps > Steps) return false;
      inbox.handle->SetFilter(none);
      expected.push_back(0);
      lastStep.set_value();
      return false;
    }
    for (unsigned int work = random() % 3; work > 0; --work)
      queue(WorkProtocol + random() % WorkProtocols, static_cast<int>(random() % 3) * 2);
    int const next = static_cast<int>(random() % Filters);
    if (random() % 4 == 0 && next != currentFilter)  // changed while not in force
      filters[static_cast<size_t>(next)]->Add(
          static_cast<int>((WorkProtocol + random() % WorkProtocols) << 16));
    queue(ControlProtocol + static_cast<unsigned int>(next), static_cast<int>(random() % 3));
    currentFilter = next;
    inbox.handle->SetFilter(filters[static_cast<size_t>(next)]);
    expected.push_back(take());
    return false;
  };
  queue(ControlProtocol, 0);
  expected.push_back(take());
  inbox.handle->SetIsPostponeFilter(true);
  inbox.thread->Start();
  inbox.handle->SetFilter(filters[0]);
  ASSERT_EQ(lastStep.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " steps took another message than the model";
  EXPECT_EQ(inbox.thread->GetQueuedCount(), model.size());
}

TEST(ReciverThread, ArrivalThatOutranksTheHeldQueueIsServedBeforeItsRest) {
  // The worker holds a queue of its own while it serves; a new arrival must still take its
  // place by priority in it, whatever the filter's kind.
  for (bool const postpone : {false, true}) {
    SCOPED_TRACE(postpone ? "postponing" : "not postponing");
    Inbox inbox;
    constexpr unsigned int Gate1 = Gates::First, Gate2 = Gates::Second;
    constexpr unsigned int A1 = 0x40001, A2 = 0x40002, A3 = 0x40003, High = 0x40004, Equal = 0x40005,
                           Low = 0x40006;
    Gates gates(inbox);
    inbox.thread->Start();
    inbox.Accept({0x40000, 0x50000}, postpone);
    inbox.Queue(Gate1, 1);
    ASSERT_TRUE(inbox.object->WaitFor(1));
    for (unsigned int code : {A1, Gate2, A2, A3}) inbox.Queue(code, 1);
    gates.OpenFirst();
    ASSERT_TRUE(inbox.object->WaitFor(3));  // held inside Gate2, with A2 and A3 still queued
    inbox.Queue(High, 5);
    inbox.Queue(Equal, 1);
    inbox.Queue(Low, 0);
    gates.OpenSecond();
    ASSERT_TRUE(inbox.object->WaitFor(8));
    EXPECT_EQ(inbox.object->Codes(), (std::vector<unsigned int>{Gate1, A1, Gate2, High, A2, A3, Equal, Low}));
  }
}

// A send handle that counts how often the worker asks it for the filter.
class CountingHandle : public RequestDispatcher {
 public:
  std::atomic<int> fetches{0};
  IMessageFilter* GetFilter() override {
    ++fetches;
    return RequestDispatcher::GetFilter();
  }
};

TEST(ReciverThread, WorkerWithoutFilterWaitsInsteadOfPolling) {
  Inbox inbox;
  SmartPointer<CountingHandle> handle;
  handle.Attach(new CountingHandle());
  handle->InitDispatcher("obj", inbox.bus);
  inbox.thread->SetRequestDispatcher(handle);
  inbox.thread->Start();
  for (unsigned int code = 1; code <= 3; ++code) inbox.Queue(code);
  // Time for a polling worker to show itself; a waiting one looks once per arrival.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_LE(handle->fetches.load(), 5);
  EXPECT_EQ(inbox.object->Count(), 0u);  // queued messages stay queued
  handle->SetFilter(NewFilter({0}));     // and a filter set from another thread wakes it
  ASSERT_TRUE(inbox.object->WaitFor(3));
}

// The CPU time of the whole process, in milliseconds.
double ProcessCpuMilliseconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) * 1e-6;
}

TEST(ReciverThread, WorkersOfAConversationThatHasEndedSpendNoCpu) {
  // Two objects answer each other a few thousand times: their workers learn to spin for the
  // answers, and once the conversation ends every spin must end too.
  SmartPointer<Dispatcher> dispatcher;
  dispatcher.Attach(new Dispatcher());
  constexpr size_t Hops = 4000;
  std::atomic<size_t> hops{0};
  SmartPointer<RecordingObject> a, b;
  auto answerTo = [&](SmartPointer<RecordingObject>& self, char const* other) {
    return [&self, &hops, other](IMessage*) {
      if (hops.fetch_add(1) + 1 < Hops) self->OwnDispatcher()->SendEvent(other, 0x30001, 1, 0);
      return false;
    };
  };
  a.Attach(new RecordingObject());
  b.Attach(new RecordingObject());
  a->handler = answerTo(a, "B");
  b->handler = answerTo(b, "A");
  ASSERT_TRUE(dispatcher->Connect("A", static_cast<ICoreObject*>(a)));
  ASSERT_TRUE(dispatcher->Connect("B", static_cast<ICoreObject*>(b)));
  ASSERT_TRUE(a->OwnDispatcher()->SendEvent("B", 0x30001, 1, 0));
  ASSERT_TRUE(a->WaitUntil([&] { return a->Count() + b->Count() >= Hops; }) &&
              b->WaitUntil([&] { return a->Count() + b->Count() >= Hops; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the last spins run out
  double const before = ProcessCpuMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double const spent = ProcessCpuMilliseconds() - before;
  dispatcher->Clear();
  EXPECT_LT(spent, 30.0);
}

// How many regions the process has mapped; every thread's stack is one, with its guard page.
size_t MappedRegions() {
  std::ifstream maps("/proc/self/maps");
  return static_cast<size_t>(
      std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n'));
}

TEST(ReciverThread, ObjectsThatFinishLeaveNoThreadBehindWhileTheBusLives) {
  // A bus whose objects come and go: each finished object's worker ends for good. Kept until
  // the bus ends, their stacks ran a long-lived bus out of mappings after some ten thousand.
  SmartPointer<Dispatcher> dispatcher;
  dispatcher.Attach(new Dispatcher());
  size_t const before = MappedRegions();
  constexpr int Objects = 300;
  std::vector<SmartPointer<RecordingObject>> objects;
  for (int i = 0; i < Objects; ++i) {
    std::string const name = "F" + std::to_string(i);
    objects.emplace_back().Attach(new RecordingObject());
    objects.back()->handler = [](IMessage*) { return true; };  // finished after one message
    ASSERT_TRUE(dispatcher->Connect(name.c_str(), static_cast<ICoreObject*>(objects.back())));
    ASSERT_TRUE(dispatcher->SendMessage(name.c_str(), NewMessage(0x30001)));
  }
  for (auto const& object : objects) ASSERT_TRUE(object->WaitFor(1));
  // The workers leave on their own; 300 stacks left behind would be 600 regions.
  auto const until = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (MappedRegions() > before + 100 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LE(MappedRegions(), before + 100);
  EXPECT_EQ(dispatcher->GetThreadCount(), static_cast<size_t>(Objects));
  dispatcher->Clear();  // and Stop still finds each worker gone
}

struct FailureCase {
  char const* name;
  std::function<void()> thrower;
  char const* kind;
  char const* text;
};

void PrintTo(FailureCase const& c, std::ostream* out) {
  *out << c.name;
}

class ReciverThreadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReciverThreadFailure, ReportedToTheSenderAndWorkGoesOn) {
  FailureCase const& c = GetParam();
  Inbox inbox;
  inbox.object->handler = [&](IMessage* message) {
    if (message->GetKind() == 0x30007) c.thrower();
    return false;
  };
  inbox.thread->Start();
  inbox.Accept({0});
  inbox.Queue(0x30007, 0, "peer");
  inbox.Queue(0x30008, 0, "peer");
  ASSERT_TRUE(inbox.object->WaitFor(2));
  ASSERT_EQ(inbox.bus->Targets().size(), 1u);
  EXPECT_EQ(inbox.bus->Targets()[0], "peer");
  IMessage* report = inbox.bus->Messages()[0];
  EXPECT_EQ(report->GetKind(), static_cast<unsigned int>(Protocol::G1::Codes::ModuleFailedOnEvent));
  EXPECT_EQ(report->GetGeneration(), 1);
  EXPECT_STREQ(report->GetSourceId(), "obj");
  MessageWrapper read(report);
  EXPECT_EQ(read.GetArgument_int(0), 0x30007);
  EXPECT_EQ(read.GetArgument_string(1), c.kind);
  EXPECT_EQ(read.GetArgument_string(2), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReciverThreadFailure,
    ::testing::Values(FailureCase{"KernelException", [] { throw KernelException(std::string("сбой T")); },
                                  "std::exception [RT]", "сбой T"},
                      FailureCase{"StdException", [] { throw std::runtime_error("broken"); },
                                  "std::exception [RT]", "broken"},
                      FailureCase{"Integer", [] { throw 42; }, "Unknown [RT]",
                                  "Unhandled C++ exception on process message"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ReciverThread, FinishedObjectDropsQueueAndEndsThread) {
  Inbox inbox;
  inbox.object->handler = [](IMessage*) { return true; };
  std::vector<SmartPointer<IMessage>> queued;
  for (unsigned int code = 1; code <= 6; ++code) {
    queued.push_back(NewMessage(code));
    inbox.thread->ProcessMessage(queued.back());
  }
  uint64_t const signals = GetHostSignalCount();
  inbox.thread->Start();
  inbox.Accept({0});
  ASSERT_TRUE(WaitForHostSignalUntil(signals, std::chrono::steady_clock::now() + Testing::HangGuard));
  inbox.thread->Stop();  // joins the ended worker
  EXPECT_EQ(inbox.object->Count(), 1u);
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 0u);
  EXPECT_EQ(inbox.thread->GetReciver(), nullptr);
  for (size_t i = 1; i < queued.size(); ++i) EXPECT_EQ(RefCount(queued[i]), 1) << i;
  EXPECT_GE(GetHostSignalCount(), signals + 2);  // the host is woken at the finish and at the end
}

TEST(ReciverThread, StopDrainsAtMostOneHundredMoreMessages) {
  Inbox inbox;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  inbox.object->handler = [&](IMessage* message) {
    if (message->GetKind() == 1) released.wait();
    return false;
  };
  inbox.thread->Start();
  for (unsigned int code = 1; code <= 150; ++code) inbox.Queue(code);
  inbox.Accept({0});
  ASSERT_TRUE(inbox.object->WaitFor(1));  // the worker is inside the first message
  auto stopping = std::async(std::launch::async, [&] { inbox.thread->Stop(); });
  while (inbox.thread->GetIsStarted()) std::this_thread::yield();
  release.set_value();
  stopping.get();
  EXPECT_EQ(inbox.object->Count(), 101u);
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 49u);
}

TEST(ReciverThread, StopWithBlockedInboxProcessesNothing) {
  Inbox inbox;
  inbox.thread->Start();
  inbox.Queue(0x30001);
  inbox.Queue(0x30002);
  inbox.Accept({0x30009}, true);
  inbox.Queue(0x30003);
  inbox.thread->Stop();
  EXPECT_FALSE(inbox.thread->GetIsStarted());
  EXPECT_EQ(inbox.object->Count(), 0u);
}

TEST(ReciverThread, StoppedByItsOwnObjectEndsWithoutJoiningItself) {
  Inbox inbox;
  inbox.object->handler = [&](IMessage*) {
    inbox.thread->Stop();  // on the worker itself
    return false;
  };
  uint64_t const signals = GetHostSignalCount();
  inbox.thread->Start();
  inbox.Accept({0});
  inbox.Queue(1);
  ASSERT_TRUE(WaitForHostSignalUntil(signals, std::chrono::steady_clock::now() + Testing::HangGuard));
  EXPECT_EQ(inbox.object->Count(), 1u);
  EXPECT_FALSE(inbox.thread->GetIsStarted());
  inbox.thread->Start();  // a new worker once the old one has gone
  EXPECT_TRUE(inbox.thread->GetIsStarted());
}

// What Stop recorded under a bound opened around it with limit.
std::vector<StopBound::Object> StopUnderBound(ReciverThread* thread, std::chrono::milliseconds limit) {
  StopBound bound(limit);
  thread->Stop();
  return bound.GetNotStopped();
}

TEST(ReciverThread, StopUnderABoundLetsAWorkerHeldInItsObjectGoStillRunning) {
  Inbox inbox;
  Gates gates(inbox);
  inbox.thread->Start();
  inbox.Queue(Gates::First);
  inbox.Queue(2);
  inbox.Accept({0});
  ASSERT_TRUE(inbox.object->WaitFor(1));  // the worker is inside the first message
  std::vector<StopBound::Object> const notStopped =
      StopUnderBound(inbox.thread, std::chrono::milliseconds(0));
  EXPECT_FALSE(inbox.thread->GetIsStarted());
  // The worker still holds its thread, and through it the object, and goes on as a stopped
  // worker does once its object returns: it hands over what is queued and lets both go.
  EXPECT_GE(RefCount(inbox.thread), 2);
  gates.OpenFirst();
  ASSERT_EQ(notStopped.size(), 1u);
  EXPECT_EQ(notStopped[0].type, "Test.Recording");
  EXPECT_EQ(notStopped[0].address, "obj");
  auto const limit = std::chrono::steady_clock::now() + Testing::HangGuard;
  while (RefCount(inbox.thread) > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(RefCount(inbox.thread), 1);
  EXPECT_EQ(inbox.object->Count(), 2u);
}

TEST(ReciverThread, StopUnderABoundThatHasPassedStillJoinsAWorkerThatLeaves) {
  Inbox inbox;
  inbox.thread->Start();
  inbox.Accept({0});
  inbox.Queue(1);
  ASSERT_TRUE(inbox.object->WaitFor(1));
  // Asleep for want of work, the worker is woken and leaves within the grace.
  EXPECT_TRUE(StopUnderBound(inbox.thread, std::chrono::milliseconds(0)).empty());
  EXPECT_EQ(RefCount(inbox.thread), 1);
}

// The bound is one deadline for every stop beneath it: once the first worker held in its
// object has taken the grace, the next ones held are let go at once, while a worker outside
// its object stopped after them is still waited for and joined.
TEST(ReciverThread, StopsUnderOneBoundShareOneGraceAndStillJoinWorkersThatLeave) {
  constexpr int HeldCount = 12;
  Inbox held[HeldCount];
  std::vector<std::unique_ptr<Gates>> gates;
  for (Inbox& inbox : held) {
    gates.push_back(std::make_unique<Gates>(inbox));
    inbox.thread->Start();
    inbox.Queue(Gates::First);
    inbox.Accept({0});
    ASSERT_TRUE(inbox.object->WaitFor(1));
  }
  Inbox idle;
  idle.thread->Start();
  idle.Accept({0});
  idle.Queue(1);
  ASSERT_TRUE(idle.object->WaitFor(1));

  std::vector<StopBound::Object> notStopped;
  auto const began = std::chrono::steady_clock::now();
  {
    StopBound bound(std::chrono::milliseconds(0));
    held[0].thread->Stop();
    idle.thread->Stop();
    for (int i = 1; i < HeldCount; ++i) held[i].thread->Stop();
    notStopped = bound.GetNotStopped();
  }
  auto const took = std::chrono::steady_clock::now() - began;
  for (auto& gate : gates) gate->OpenFirst();

  EXPECT_EQ(notStopped.size(), static_cast<size_t>(HeldCount));
  EXPECT_EQ(RefCount(idle.thread), 1);
  // A grace for each worker held would take twelve of them; one grace and thirteen stops
  // scheduled on a busy machine stay well below four.
  EXPECT_LT(took, StopBound::Grace * 4);
  auto const limit = std::chrono::steady_clock::now() + Testing::HangGuard;
  for (Inbox& inbox : held)
    while (RefCount(inbox.thread) > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

TEST(ReciverThread, RestartAfterStopServesTheInboxAgain) {
  Inbox inbox;
  inbox.thread->Start();
  inbox.thread->Stop();
  inbox.Queue(1);
  inbox.thread->Start();
  inbox.Accept({0});
  ASSERT_TRUE(inbox.object->WaitFor(1));
}

// Senders that keep finding the inbox empty race for its arrival slot, and each one's
// messages, in the slot or in nodes behind it, reach the object in the order it sent them.
TEST(ReciverThread, SendersRacingForAnEmptyInboxKeepEachOnesOrder) {
  Inbox inbox;
  inbox.Accept({0});
  inbox.thread->Start();
  constexpr unsigned int Senders = 4, PerSender = 3000, Base = 0x100000;
  std::vector<std::thread> senders;
  for (unsigned int sender = 0; sender < Senders; ++sender)
    senders.emplace_back([&, sender] {
      std::minstd_rand pauses(sender + 1);
      for (unsigned int sent = 0; sent < PerSender; ++sent) {
        inbox.Queue(Base + sender * PerSender + sent);
        // Now and then a pause lets the worker empty the list, so the next send finds the slot.
        if (pauses() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 50));
      }
    });
  for (auto& sender : senders) sender.join();
  ASSERT_TRUE(inbox.object->WaitFor(Senders * PerSender));
  std::vector<unsigned int> next(Senders, 0);
  for (unsigned int code : inbox.object->Codes()) {
    unsigned int const sender = (code - Base) / PerSender;
    ASSERT_LT(sender, Senders);
    ASSERT_EQ(code - Base - sender * PerSender, next[sender]) << "sender " << sender;
    ++next[sender];
  }
  EXPECT_EQ(inbox.thread->GetQueuedCount(), 0u);
}

// A message that an inbox never served is released with the inbox, whether it waited in the
// arrival slot (the first one, sent to an empty inbox) or in a node behind it.
TEST(ReciverThread, MessagesNeverServedAreCountedAndReleasedWithTheInbox) {
  auto inSlot = NewMessage(1);
  auto inNode = NewMessage(2);
  {
    Inbox inbox;
    inbox.thread->ProcessMessage(inSlot);
    inbox.thread->ProcessMessage(inNode);
    EXPECT_EQ(inbox.thread->GetQueuedCount(), 2u);
    inbox.thread->Start();  // no filter: nothing is taken
    inbox.thread->Stop();
    EXPECT_EQ(inbox.thread->GetQueuedCount(), 2u);
  }
  EXPECT_EQ(RefCount(inSlot), 1);
  EXPECT_EQ(RefCount(inNode), 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
