/*
 * Checks which handle a bus object keeps when it is given one, and uses reference counts to show
 * who holds it. The address has to be set before a handle is given, because SetRequestDispatcher
 * compares the two texts to choose between the own handle and the ones filed for other addresses.
 * A small system object then covers sending and filtering, with and without an own handle.
 */
#include "kernel/api/objectbase.h"

#include <gtest/gtest.h>

#include "kernel/runtime/requestdispatcher.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::RecordingObject;
using Testing::RefCount;

// Attach takes over the reference that the object is created with, so a new handle counts 1, held
// by the returned pointer.
SmartPointer<RequestDispatcher> NewHandle() {
  SmartPointer<RequestDispatcher> handle;
  handle.Attach(new RequestDispatcher());
  return handle;
}

TEST(ObjectBase, OwnAddressTakesHandleAndRunsOnConnectedEveryTime) {
  SmartPointer<RecordingObject> object;
  object.Attach(new RecordingObject(false));
  object->SetUnicalId("7");
  EXPECT_STREQ(object->GetUnicalId(), "7");
  EXPECT_STREQ(object->GetType(), "Test.Recording");

  auto handle = NewHandle();
  object->SetRequestDispatcher("7", handle);
  // Counted after the first call, so it already includes the object's reference. Giving the same
  // handle again must leave the count unchanged, yet OnConnected runs again, hence two calls.
  int32_t const held = RefCount(handle);
  object->SetRequestDispatcher("7", handle);
  EXPECT_EQ(RefCount(handle), held);
  EXPECT_EQ(object->connectedCalls, 2);

  SmartPointer<IRequestDispatcher> own;
  own.Attach(object->GetRequestDispatcher());
  EXPECT_EQ(static_cast<IRequestDispatcher*>(own), static_cast<IRequestDispatcher*>(handle));

  object->ReleaseRD();
  EXPECT_EQ(object->GetRequestDispatcher(), nullptr);
}

TEST(ObjectBase, OtherAddressKeepsFirstHandleOnly) {
  SmartPointer<RecordingObject> object;
  object.Attach(new RecordingObject(false));
  object->SetUnicalId("7");
  auto first = NewHandle();
  auto second = NewHandle();
  int32_t const before = RefCount(second);
  // "M" differs from the address "7", so the handle goes into the map and OnConnected does not
  // run. A second handle for "M" or a null one is turned away before AddRef.
  object->SetRequestDispatcher("M", first);
  object->SetRequestDispatcher("M", second);
  object->SetRequestDispatcher("N", nullptr);
  EXPECT_EQ(RefCount(first), 2);
  EXPECT_EQ(RefCount(second), before);
  EXPECT_EQ(object->connectedCalls, 0);
  EXPECT_EQ(object->GetRequestDispatcher(), nullptr);
  // Drops the last reference to the object, whose destructor releases the filed handle: 2 becomes
  // 1.
  object.Release();
  EXPECT_EQ(RefCount(first), 1);  // the object let it go
}

TEST(ObjectBase, PlainObjectTakesNoPlatformApi) {
  RecordingObject* object = new RecordingObject(false);
  auto api = NewHandle();
  int32_t const before = RefCount(api);
  EXPECT_EQ(object->SetPlatformApiEndpoint("CommonApi", api), nullptr);
  EXPECT_EQ(RefCount(api), before);
  object->Release();
}

// A system object forwards SetFilter to its own handle: the flag, then the filter.
class SystemTestObject : public ObjectBase<ISystemObject> {
 public:
  SystemTestObject() : ObjectBase<ISystemObject>("Test.System") {}
  bool ProcessMessage(IMessage*) override { return false; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  // SetFilter is not among these stubs because ObjectBase already implements it for the interface.
  void RaiseTimeOut() override {}
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override {}
  void RegisterTransition(char const*, char const*, unsigned int) override {}
  int GetTimeOutOvveride() override { return -1; }
};

TEST(ObjectBase, UnconnectedObjectSendsNothingAndRefusesAFilter) {
  SmartPointer<SystemTestObject> object;
  object.Attach(new SystemTestObject());
  EXPECT_FALSE(object->SendEventRd("x", 1, 1, 0));
  EXPECT_FALSE(object->SendMessageRd("x", Testing::NewMessage(1)));
  object->Disconnect();
  EXPECT_THROW(object->SetFilter(false, nullptr), NullReferenceException);
}

TEST(ObjectBase, SystemObjectSetFilterReachesOwnHandle) {
  SmartPointer<SystemTestObject> object;
  object.Attach(new SystemTestObject());
  object->SetUnicalId("3");
  auto handle = NewHandle();
  object->SetRequestDispatcher("3", handle);
  // Protocol 3 shifted left 16, or'd with message 1.
  auto filter = Testing::NewFilter({0x30001});
  // Calling through the interface shows that the template's SetFilter overrides the context's
  // virtual one.
  ISystemObject* asContext = object;
  asContext->SetFilter(true, filter);
  SmartPointer<IMessageFilter> current;
  current.Attach(handle->GetFilter());
  EXPECT_EQ(static_cast<IMessageFilter*>(current), static_cast<IMessageFilter*>(filter));
  EXPECT_TRUE(handle->GetIsPostponeFilter());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
