/*
 * Checks reference counting and the start/stop protocol by running operations and comparing counts
 * afterwards. Probes keep a tally of living objects, so a test can tell whether the last Release
 * deleted the object when the object itself may no longer be read. Release is tested under both
 * LastRelease policies, on one thread and under contention. The smart pointer and Startable tests
 * run tables of steps, with a fresh object for each case.
 */
#include "kernel/core/exportable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/startable.h"
#include "kernel/tests/probe.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::Probe;

// The counting rules hold whichever way the last reference is dropped.
template <LastRelease Last>
class CountedProbe : public Exportable<IExportable, Last> {
 public:
  explicit CountedProbe(std::atomic<int>& alive) : alive(alive) { ++alive; }
  ~CountedProbe() override { --alive; }

 private:
  // The tally belongs to the fixture, not to the object, so it can still be read once the object
  // has deleted itself.
  std::atomic<int>& alive;
};

// testing::Types lists types, so each policy value comes wrapped in an integral_constant and is
// unwrapped here.
template <class Policy>
class ExportableRelease : public testing::Test {
 protected:
  using Object = CountedProbe<Policy::value>;
  std::atomic<int> alive{0};
};

using ReleasePolicies = testing::Types<std::integral_constant<LastRelease, LastRelease::Decrement>,
                                       std::integral_constant<LastRelease, LastRelease::LookFirst>>;
TYPED_TEST_SUITE(ExportableRelease, ReleasePolicies);

TYPED_TEST(ExportableRelease, CountStartsAtOneAndTheLastReleaseDeletes) {
  auto* object = new typename TestFixture::Object(this->alive);
  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(this->alive, 1);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(this->alive, 0);
}

// The test holds the first reference until the threads have joined, so the count cannot reach zero
// inside the loops. Each AddRef and Release pair must cancel out, or the final Release would not
// return 0.
TYPED_TEST(ExportableRelease, ConcurrentReferencesDeleteTheObjectExactlyOnce) {
  auto* object = new typename TestFixture::Object(this->alive);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([object] {
      for (int i = 0; i < 10000; ++i) {
        object->AddRef();
        object->Release();
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(this->alive, 0);
}

// Two holders drop their references at the same moment, over and over: whichever comes last
// frees the object, once, after the other's writes.
TYPED_TEST(ExportableRelease, TwoLastHoldersReleasingAtOnceDeleteOnce) {
  constexpr int Rounds = 2000;
  std::atomic<typename TestFixture::Object*> shared{nullptr};
  // Three parties: both holders and the test. Each round meets twice, once when the new object is
  // in shared and once when both releases are done.
  std::barrier meeting(3);
  auto holder = [&] {
    for (int round = 0; round < Rounds; ++round) {
      meeting.arrive_and_wait();
      shared.load()->Release();
      meeting.arrive_and_wait();
    }
  };
  std::thread first(holder), second(holder);
  int roundsLeftAlive = 0;  // the holders wait for every round, so a failure must not end the loop
  for (int round = 0; round < Rounds; ++round) {
    auto* object = new typename TestFixture::Object(this->alive);
    // The count becomes 2, one reference for each holder. The test keeps none, so it must not
    // touch the object after the first meeting.
    object->AddRef();
    shared.store(object);
    meeting.arrive_and_wait();
    meeting.arrive_and_wait();
    // Both Release calls have returned by now, so an object still in the tally was leaked.
    if (this->alive != 0) ++roundsLeftAlive;
    // Reset, so that one leaked object does not make the later rounds fail as well.
    this->alive = 0;
  }
  first.join();
  second.join();
  EXPECT_EQ(roundsLeftAlive, 0);
}

// Each case starts from a smart pointer that holds the probe's first reference while the test
// keeps a second one, then applies one operation.
struct SmartPointerCase {
  char const* name;
  std::function<void(SmartPointer<Probe>&, Probe*)> operation;
  // The references of the test and of the smart pointer together; holdsProbe tells whether one of
  // them is the smart pointer's.
  int32_t countAfter;
  bool holdsProbe;
};

TEST(SmartPointer, OperationsChangeCountsAsTheOwnershipRulesSay) {
  // The count starts at 2. Attach takes over the reference its caller passes, here the test's, and
  // drops the one it held, so 1 remains.
  SmartPointerCase const cases[] = {
      {"Attach of the held pointer drops the old reference", [](auto& sp, Probe* p) { sp.Attach(p); }, 1,
       true},
      {"<<= of the held pointer changes nothing", [](auto& sp, Probe* p) { sp <<= p; }, 2, true},
      {"= of the held pointer changes nothing", [](auto& sp, Probe* p) { sp = p; }, 2, true},
      {"= null releases", [](auto& sp, Probe*) { sp = static_cast<Probe*>(nullptr); }, 1, false},
      {"Release empties", [](auto& sp, Probe*) { sp.Release(); }, 1, false},
      {"Copy adds a reference for the caller", [](auto& sp, Probe*) { sp.Copy(); }, 3, true},
      {"a copied pointer adds one",
       [](auto& sp, Probe*) {
         SmartPointer<Probe> copy(sp);
         // Gives up the added reference without releasing it; otherwise copy's destructor would
         // bring the count back to 2.
         copy.Detach();
       },
       3, true},
      {"Detach hands the reference over", [](auto& sp, Probe*) { sp.Detach(); }, 2, false},
      {"Detach then Attach elsewhere moves the reference",
       [](auto& sp, Probe*) {
         SmartPointer<Probe> other;
         other.Attach(sp.Detach());
         other.Detach();
       },
       2, false},
      {"Swap moves without counting",
       [](auto& sp, Probe*) {
         SmartPointer<Probe> other;
         sp.Swap(other);
         sp.Swap(other);
       },
       2, true},
      {"<<= of another object releases the held one", [](auto& sp, Probe*) { sp <<= new Probe(); }, 1, false},
  };
  int before = Probe::alive;
  for (SmartPointerCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Probe* probe = new Probe();
    SmartPointer<Probe> sp;
    sp.Attach(probe);
    probe->AddRef();
    c.operation(sp, probe);
    EXPECT_EQ(probe->Count(), c.countAfter);
    EXPECT_EQ(sp == probe, c.holdsProbe);
    EXPECT_EQ(!sp, sp == nullptr);
    // Every reference that the smart pointer does not hold is the test's to drop.
    int32_t left = c.countAfter - (c.holdsProbe ? 1 : 0);
    // In the Copy case countAfter is 3 and sp holds one, so two releases follow. In the Attach
    // case none do, because this Release already deletes the probe.
    sp.Release();
    for (int32_t i = 0; i < left; ++i) probe->Release();
    EXPECT_EQ(Probe::alive, before);
  }
}

TEST(SmartPointer, DestructorAndCreateManageTheOnlyReference) {
  int before = Probe::alive;
  {
    SmartPointer<Probe> sp;
    sp.Create();
    // Create adds nothing to the reference that a new object starts with.
    EXPECT_EQ(sp->Count(), 1);
    SmartPointer<IExportable> base;
    base.Create<Probe>();
    EXPECT_EQ(Probe::alive, before + 2);
  }
  // The inner block has ended, so both destructors have run before the tally is compared.
  EXPECT_EQ(Probe::alive, before);
}

class IOther : public IExportable {
 public:
  virtual int Answer() = 0;
};

class Other : public Exportable<IOther> {
 public:
  int Answer() override { return 42; }
};

TEST(SmartQiPointer, HoldsOnlyObjectsThatImplementTheInterface) {
  int before = Probe::alive;
  SmartQiPointer<IOther> other;
  IExportable* implementing = new Other();
  other <<= implementing;
  ASSERT_TRUE(other == static_cast<IOther*>(static_cast<Other*>(implementing)));
  EXPECT_EQ(other->Answer(), 42);

  // The same object again changes nothing.
  other <<= implementing;
  // A result of 2 means the count was 1: the first <<= took over the reference from new, and the
  // second neither added nor dropped one.
  EXPECT_EQ(other->AddRef(), 2);
  other->Release();

  // An object of another kind leaves the pointer empty; its handed-over reference is released.
  other.Attach(static_cast<IExportable*>(new Probe()));
  EXPECT_TRUE(!other);
  EXPECT_EQ(Probe::alive, before);

  other <<= static_cast<IExportable*>(nullptr);
  EXPECT_TRUE(!other);
}

TEST(ExportableEnumeration, KeepsOneReferencePerItem) {
  int before = Probe::alive;
  Probe* probe = new Probe();
  {
    ExportableEnumeration<Probe> list;
    list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(probe);
    list.Add(probe);
    EXPECT_EQ(list.GetCount(), 2);
    // One reference from new and one for each entry; adding the same object twice keeps two
    // entries.
    EXPECT_EQ(probe->Count(), 3);

    Probe* item = list.GetItem(1);
    EXPECT_EQ(item, probe);
    EXPECT_EQ(probe->Count(), 4);
    // GetItem added a reference for its caller, who has to drop it.
    item->Release();
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    ExportableEnumeration<Probe> copy(list);
    // The copy takes its own reference for each of its two items, 3 + 2. Clear gives them back,
    // and list's destructor later drops its own two, which leaves 1.
    EXPECT_EQ(probe->Count(), 5);
    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(probe->Count(), 3);
  }
  EXPECT_EQ(probe->Count(), 1);
  probe->Release();
  EXPECT_EQ(Probe::alive, before);
}

class IMachine : public IStartable<IExportable> {};

// The test sets what the hooks return, and the counters go up before the result is given, so a
// refused attempt is counted too.
class Machine : public Startable<IMachine, IExportable> {
 public:
  bool startResult = true;
  bool stopResult = true;
  int starts = 0;
  int stops = 0;

 protected:
  bool OnStart(IExportable*) override {
    ++starts;
    return startResult;
  }
  bool OnStop() override {
    ++stops;
    return stopResult;
  }
};

struct StartableCase {
  char const* name;
  bool startResult;
  bool stopResult;
  std::function<void(Machine&)> steps;
  bool started;
  int starts;
  int stops;
};

TEST(Startable, HooksRunOnlyWhenTheStateCanChange) {
  StartableCase const cases[] = {
      {"Stop of a never started object does not call OnStop", true, true, [](Machine& m) { m.Stop(); }, false,
       0, 0},
      {"Start twice calls OnStart once", true, true,
       [](Machine& m) {
         m.Start(nullptr);
         m.Start(nullptr);
       },
       true, 1, 0},
      {"a failed OnStart leaves it stopped", false, true,
       [](Machine& m) {
         m.Start(nullptr);
         // The refused OnStart left started false, so this Stop does not reach OnStop and stops
         // stays 0.
         m.Stop();
       },
       false, 1, 0},
      {"a failed OnStop leaves it started", true, false,
       [](Machine& m) {
         m.Start(nullptr);
         // OnStop runs and returns false; Stop stores the negation, so the object remains started.
         m.Stop();
       },
       true, 1, 1},
      {"Start, Stop, Start", true, true,
       [](Machine& m) {
         m.Start(nullptr);
         m.Stop();
         // OnStart runs a second time because the Stop before it cleared started.
         m.Start(nullptr);
       },
       true, 2, 1},
  };
  for (StartableCase const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Machine> machine;
    machine.Create();
    // Set before the steps run, because the hooks read both results during Start and Stop.
    machine->startResult = c.startResult;
    machine->stopResult = c.stopResult;
    c.steps(*machine);
    EXPECT_EQ(machine->GetIsStarted(), c.started);
    EXPECT_EQ(machine->starts, c.starts);
    EXPECT_EQ(machine->stops, c.stops);
  }
}

class IWorker : public IStartable<void> {};
// OnStop has to be overridden: the default returns false, which would leave the worker started
// after Stop.
class Worker : public Startable<IWorker, void> {
 protected:
  bool OnStart() override { return true; }
  bool OnStop() override { return true; }
};

TEST(Startable, WithoutContextStartsAndStops) {
  SmartPointer<Worker> worker;
  worker.Create();
  worker->Start();
  EXPECT_TRUE(worker->GetIsStarted());
  worker->Stop();
  EXPECT_FALSE(worker->GetIsStarted());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
