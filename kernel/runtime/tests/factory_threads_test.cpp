#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "kernel/runtime/factory.h"
#include "kernel/tests/factory_testing.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Testing::NullKernelApi;

// The probes of the gated fixture unit, whose exports a test can hold at a gate.
struct Gate {
  Gate()
      : library(UnitsRoot + "/Fixture.Gated.so"),
        Arm(library.Get<void (*)()>("FixtureArmGate")),
        AwaitEntered(library.Get<void (*)()>("FixtureAwaitGateEntered")),
        Open(library.Get<void (*)()>("FixtureOpenGate")),
        QueryCount(library.Get<int (*)()>("FixtureQueryCount")) {}
  FixtureLibrary library;
  void (*Arm)();
  void (*AwaitEntered)();
  void (*Open)();
  int (*QueryCount)();
};

void WaitForWaitingLoads(StandardFactory* factory, std::size_t count) {
  while (factory->GetWaitingLoadCount() != count) std::this_thread::yield();
}

// While a unit's metadata export runs, the factory serves other types, and a second request
// for the unit waits for the running load instead of loading it again.
TEST(StandardFactoryThreads, LoadingRunsOutsideTheLockAndOnceForConcurrentRequests) {
  Gate gate;
  FactoryUnderTest f;
  gate.Arm();
  bool first = false;
  bool second = false;
  std::thread loader([&] { first = f.factory->ColdLoad("Fixture.Gated", 1); });
  gate.AwaitEntered();

  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 1)), "Fixture.Full");
  EXPECT_FALSE(f.factory->IsLoaded("Fixture.Gated"));

  std::thread waiter([&] { second = f.factory->ColdLoad("Fixture.Gated", 1); });
  WaitForWaitingLoads(f.factory, 1);
  gate.Open();
  loader.join();
  waiter.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(gate.QueryCount(), 1);
  EXPECT_EQ(f.factory->GetWaitingLoadCount(), 0u);
}

TEST(StandardFactoryThreads, ObjectsAreCreatedOutsideTheLock) {
  Gate gate;
  FactoryUnderTest f;
  ASSERT_TRUE(f.factory->ColdLoad("Fixture.Gated", 1));
  gate.Arm();
  std::string created;
  std::thread creator([&] { created = TypeOf(f.factory->CreateInstance("Fixture.Gated", 1)); });
  gate.AwaitEntered();
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.Full", 1));
  f.factory->AddExtension("Fixture.Registered", nullptr);
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.Registered"));
  gate.Open();
  creator.join();
  EXPECT_EQ(created, "Fixture.Gated");
}

// Threads that enter a dependency cycle from both ends at once, and threads that ask for
// the same library, all finish with every unit loaded.
TEST(StandardFactoryThreads, ConcurrentLoadsOfCyclesAndLibrariesFinish) {
  constexpr int Rounds = 20;
  constexpr int Threads = 8;
  char const* const types[] = {"Fixture.CycleA", "Fixture.CycleB", "Fixture.Full", "Fixture.Dependent"};
  for (int round = 0; round < Rounds; ++round) {
    FactoryUnderTest f;
    std::latch start(Threads);
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        char const* type = types[t % 4];
        if (f.factory->ColdLoad(type, 1)) ++loaded;
        SmartPointer<IObject> object;
        object.Attach(f.factory->CreateInstance("Fixture.Full", 1));
        if (object) ++loaded;
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(loaded.load(), 2 * Threads) << "round " << round;
    for (char const* type : {"Fixture.CycleA", "Fixture.CycleB", "Fixture.Full", "Fixture.Both"})
      EXPECT_TRUE(f.factory->IsLoaded(type)) << type;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
