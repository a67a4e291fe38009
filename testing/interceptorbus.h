#pragma once

// An interceptor module as the tester runs it, for the interceptors' own tests: the kernel's
// standard factory loads the module's library from the output folder, the object is connected
// on a real bus as "icpt", and "master" stands in for the tester: it installs the interceptor
// (InterceptorInstalled from "master"), answers the requests it gets through a function the
// test sets, and keeps everything it receives. The test's threads call the interceptor's
// replacement object as a module under test would.
//
// The state time-out of WaitApiCallAnswer is shortened for the fixture (the module's metadata
// says 10000 ms), so that a time-out case takes a moment only.
//
// Threading: the interceptor and the stand-in run on their own receiver threads; the answer
// function runs on the stand-in's thread and is guarded by a lock, so a test may change it at
// any time. Every wait is bounded by HangGuard.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/iplatforminterceptor.h"
#include "kernel/registry/registrykey.h"
#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::Testing {

class InterceptorBusTest : public ::testing::Test {
 protected:
  // What the stand-in sends back to the interceptor for a request: an answer, or null.
  using Answerer = std::function<SmartPointer<IMessage>(IMessage* request)>;

  static constexpr int ShortTimeOut = 400;

  void SetUp() override {
    api = KernelOnOutputFolder();
    bus.Attach(new Dispatcher());
    tester.Attach(new RecordingObject());
    tester->handler = [this](IMessage* request) {
      SmartPointer<IMessage> answer;
      {
        std::lock_guard<std::mutex> guard(answererLock);
        if (answerer) answer = answerer(request);
      }
      if (answer) tester->OwnDispatcher()->SendMessage("icpt", answer);
      return false;
    };
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(tester.operator->())));
  }

  void TearDown() override {
    bus->Clear();
    // The machine holds the module until it stops: stop it so that both are freed.
    if (interceptor) interceptor->ProcessMessage(NewMessage(4));
    platform = nullptr;
    interceptor.Release();
    api->Stop();
  }

  // Creates the interceptor of type through the factory, with a short answer time-out, and
  // connects it as "icpt".
  void StartInterceptor(char const* type, int timeOut = ShortTimeOut) {
    SmartPointer<IObject> created = CreateFromOutputFolder(api, type);
    ASSERT_TRUE(created) << type << " gave no object";
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    SmartPointer<IRegistryKey> state;
    state.Attach(registry->Open(
        (std::string("Kernel/StateMachines/") + type + "/States/WaitApiCallAnswer").c_str(), false));
    ASSERT_TRUE(state) << "no WaitApiCallAnswer state for " << type;
    SmartPointer<IVariant> limit;
    limit.Attach(new Variant(timeOut));
    state->SetSubKeyValue("TimeOut", limit);
    interceptor = dynamic_cast<ICoreObject*>(created.operator->());
    platform = dynamic_cast<IPlatformInterceptor*>(created.operator->());
    ASSERT_TRUE(interceptor && platform) << type << " is no interceptor";
    ASSERT_TRUE(bus->Connect("icpt", interceptor));
  }

  // The tester's InterceptorInstalled from "master"; returns once the interceptor waits for
  // calls.
  void Install() {
    size_t const before = StatesEntered("WaitApiCall");
    Send(NewMessage(0x20018));
    ASSERT_TRUE(WaitForState("WaitApiCall", before + 1)) << "the interceptor was not installed";
  }

  // A message from "master" to the interceptor.
  void Send(IMessage* message) { tester->OwnDispatcher()->SendMessage("icpt", message); }

  void SetAnswerer(Answerer next) {
    std::lock_guard<std::mutex> guard(answererLock);
    answerer = std::move(next);
  }

  // The replacement object as a module under test holds it, with a reference of its own.
  template <class Api>
  SmartPointer<Api> Replacement() {
    SmartPointer<IExportable> endpoint;
    endpoint.Attach(platform->GetApiEndpoint());
    return SmartPointer<Api>(dynamic_cast<Api*>(endpoint.operator->()));
  }

  // What the stand-in received of these codes, in order of arrival.
  std::vector<SmartPointer<IMessage>> Received(std::vector<unsigned int> const& codes) {
    std::vector<SmartPointer<IMessage>> chosen;
    for (auto const& message : tester->Received())
      for (unsigned int code : codes)
        if (message->GetKind() == code) chosen.push_back(message);
    return chosen;
  }

  // Waits until the stand-in holds count messages of these codes.
  bool WaitFor(std::vector<unsigned int> const& codes, size_t count) {
    return tester->WaitUntil([&] { return Received(codes).size() >= count; });
  }

  // How often the interceptor has reported entering state.
  size_t StatesEntered(std::string const& state) {
    size_t entered = 0;
    for (auto const& message : Received({Kernel::Protocol::G1::Codes::StateChanged})) {
      MessageWrapper const report(message);
      entered += report.GetArgument_string(2) == state;
    }
    return entered;
  }

  bool WaitForState(std::string const& state, size_t count) {
    return tester->WaitUntil([&] { return StatesEntered(state) >= count; });
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<RecordingObject> tester;
  SmartPointer<ICoreObject> interceptor;
  IPlatformInterceptor* platform = nullptr;

 private:
  std::mutex answererLock;
  Answerer answerer;  // guarded by answererLock
};

}  // namespace Corvantis::Framework::Kernel::Testing
