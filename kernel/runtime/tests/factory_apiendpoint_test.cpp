/*
 * Checks how a factory hands a platform object to an endpoint, which is either a live bus object
 * or a library file. The endpoint gives back the object it held before, and the factory must
 * release it. Reference counts show who holds what after each step, and the result codes tell the
 * kinds of refusal apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/runtime/factory.h"
#include "kernel/tests/factory_testing.h"
#include "kernel/tests/fixtures/fixtureapi.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Fixtures::FixtureApiId;
using Fixtures::IFixtureApi;
using Testing::NullKernelApi;

// A platform object recognised by its id. The tests use nonzero ids, because 0 is what the
// library's default object reports.
class TestApi : public Exportable<IFixtureApi> {
 public:
  explicit TestApi(int id) : id(id) {}
  int Identify() override { return id; }

  // AddRef returns the count including the reference just taken, so one is subtracted to give the
  // count as it stood before the call.
  int32_t References() {
    int32_t count = AddRef();
    Release();
    return count - 1;
  }

 private:
  int id;
};

// A bus object that keeps the platform object it is given and hands back the former one.
class EndpointObject : public ObjectBase<ICoreObject> {
 public:
  EndpointObject() : ObjectBase<ICoreObject>("Test.Endpoint") {}
  bool ProcessMessage(IMessage*) override { return false; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  IExportable* SetPlatformApiEndpoint(char const* id, IExportable* api) override {
    lastApiId = id;
    // Detach passes the held reference on to the caller without releasing it. The assignment that
    // follows takes a reference of its own to the new object.
    IExportable* previous = held.Detach();
    held = api;
    return previous;
  }

  std::string lastApiId;
  SmartPointer<IExportable> held;
};

// A null target object gives 2, a target that exists but offers no endpoint gives 4, and a file
// name that leads to no usable library gives 3.
TEST(ConnectToApiEndpoint, ResultCodes) {
  FactoryUnderTest f;
  SmartPointer<TestApi> replacement;
  replacement.Attach(new TestApi(1));
  SmartPointer<IExportable> notABusObject;
  notABusObject.Attach(new TestApi(2));

  // The cast chooses the overload for objects; a bare nullptr would fit the one for file names
  // just as well.
  EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, replacement, static_cast<IExportable*>(nullptr)),
            2);
  EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, replacement, notABusObject.operator IExportable*()),
            4);

  struct Case {
    char const* libraryFile;
    int result;
  };
  Case const cases[] = {
      {"Fixture.Missing.so", 3},
      {"Fixture.MetadataOnly.so", 4},   // exists, exports no ApiEndpoint
      {"Fixture.Declarative.ybc", 3},   // no library
      {"../units/Fixture.Full.so", 3},  // would leave the system root
      {"", 3},
      {nullptr, 3},
  };
  for (Case const& c : cases)
    EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, replacement, c.libraryFile), c.result)
        << (c.libraryFile ? c.libraryFile : "null");
  EXPECT_EQ(replacement->References(), 1);  // nothing took it
}

TEST(ConnectToApiEndpoint, ALiveObjectGetsTheEndpointAndItsFormerOneIsReleased) {
  FactoryUnderTest f;
  SmartPointer<EndpointObject> target;
  target.Attach(new EndpointObject());
  SmartPointer<TestApi> first;
  first.Attach(new TestApi(1));
  SmartPointer<TestApi> second;
  second.Attach(new TestApi(2));

  IExportable* asTarget = static_cast<ICoreObject*>(target);
  EXPECT_EQ(f.factory->ConnectToApiEndpoint("Console", first, asTarget), 0);
  EXPECT_EQ(target->lastApiId, "Console");
  // One reference is the test's and one is the endpoint's.
  EXPECT_EQ(first->References(), 2);
  EXPECT_EQ(f.factory->ConnectToApiEndpoint("Console", second, asTarget), 0);
  // Back to the test's own reference: the endpoint handed the first object back and the factory
  // released it.
  EXPECT_EQ(first->References(), 1);
  EXPECT_EQ(second->References(), 2);
}

TEST(ConnectToApiEndpoint, ALibrarySwapsItsPlatformObject) {
  FactoryUnderTest f;
  // Opens the same library that the factory will use, so the object installed there can be read
  // directly.
  FixtureLibrary library(UnitsRoot + "/Fixture.Full.so");
  auto installed = library.Get<IFixtureApi* (*)()>("FixtureInstalledApi");
  ASSERT_EQ(installed()->Identify(), 0);  // the library's own default object

  SmartPointer<TestApi> first;
  first.Attach(new TestApi(1));
  SmartPointer<TestApi> second;
  second.Attach(new TestApi(2));

  EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, first, "Fixture.Full.so"), 0);
  EXPECT_EQ(installed(), first.operator TestApi*());
  EXPECT_EQ(first->References(), 2);

  // The second call hands back the first object, which the factory releases.
  EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, second, "Fixture.Full.so"), 0);
  EXPECT_EQ(installed(), second.operator TestApi*());
  EXPECT_EQ(first->References(), 1);
  EXPECT_EQ(second->References(), 2);

  // An id that the library does not know changes nothing.
  EXPECT_EQ(f.factory->ConnectToApiEndpoint("Console", first, "Fixture.Full.so"), 0);
  EXPECT_EQ(installed(), second.operator TestApi*());

  // A null object brings a default one back.
  EXPECT_EQ(f.factory->ConnectToApiEndpoint(FixtureApiId, nullptr, "Fixture.Full.so"), 0);
  // The installed object is state of the library itself, so this also leaves it as the test found
  // it.
  EXPECT_EQ(installed()->Identify(), 0);
  EXPECT_EQ(second->References(), 1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
