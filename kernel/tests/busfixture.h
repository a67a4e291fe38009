#pragma once

// A message bus over the recording factory, for tests of what a bus does with the objects it
// makes. Stopping at the end must have released every object.
//
// Threading: set up and torn down on the test's thread; the bus runs the objects on its own.

#include <gtest/gtest.h>

#include <vector>

#include "kernel/runtime/messagebus.h"
#include "kernel/tests/busfakes.h"
#include "testing/buslog.h"
#include "testing/countingids.h"

namespace Corvantis::Framework::Kernel::Testing {

class BusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    factory.Attach(new FakeFactory(&log));
    factory->onCreate = [this](BusObject* object) { made.emplace_back(object); };
    ids.Attach(new CountingIds());
    bus.Attach(new MessageBus(factory, ids));
  }

  void TearDown() override {
    bus->Stop();
    bus.Release();
    made.clear();
    // Stopping released every receiver thread and with it every object.
    EXPECT_EQ(log.alive.load(), 0);
  }

  // The BusObject made n-th (from 0) by the factory.
  BusObject* Made(size_t n) { return made.at(n); }

  BusLog log;
  SmartPointer<FakeFactory> factory;
  SmartPointer<CountingIds> ids;
  SmartPointer<MessageBus> bus;
  std::vector<SmartPointer<BusObject>> made;
};

}  // namespace Corvantis::Framework::Kernel::Testing
