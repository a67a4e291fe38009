#pragma once

// The console module on a real bus, as its users reach it: a peer that sends the requests
// and receives the answers, and a "master" that receives the module's reports. Requests are
// built with the protocol's generated classes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modules/console/machine.h"
#include "testing/basics.h"
#include "testing/recordingobject.h"

namespace Corvantis::Framework::Kernel::Console::Testing {

namespace G1 = Protocol::G1;

// -- requests --

inline MessageWrapper WriteRequest(std::string const& text) {
  G1::Write request;
  request.SetMessage(text);
  return request;
}
inline MessageWrapper WriteLineRequest(std::string const& text) {
  G1::WriteLine request;
  request.SetMessage(text);
  return request;
}
inline MessageWrapper NewLineRequest() {
  return G1::NewLine();
}
inline MessageWrapper ClearRequest() {
  return G1::Clear();
}
inline MessageWrapper HeaderRequest(int color, std::string const& tag, std::string const& text, bool stamp) {
  G1::WriteHeader request;
  request.SetColor(static_cast<G1::TextColors>(color));
  request.SetTag(tag);
  request.SetMessage(text);
  request.SetShowTimeStamp(stamp);
  return request;
}
inline MessageWrapper StatusRequest(int color, std::string const& text) {
  G1::WriteStatus request;
  request.SetColor(static_cast<G1::TextColors>(color));
  request.SetMessage(text);
  return request;
}
inline MessageWrapper ActionRequest(std::string const& text) {
  G1::WriteAction request;
  request.SetMessage(text);
  return request;
}
inline MessageWrapper ResultRequest(int result) {
  G1::WriteActionResult request;
  request.SetResult(static_cast<G1::ActionResult>(result));
  return request;
}
inline MessageWrapper BarRequest(int maximum, bool showValue, bool absolute) {
  G1::CreateProgressBar request;
  request.SetMaxValue(maximum);
  request.SetShowValue(showValue);
  request.SetIsValueAbsolute(absolute);
  return request;
}
inline MessageWrapper MoveRequest() {
  return G1::MoveProgress();
}
inline MessageWrapper SetRequest(int value) {
  G1::SetProgress request;
  request.SetValue(value);
  return request;
}
inline MessageWrapper GetLineRequest() {
  return G1::GetLine();
}

// What the peer receives, in short: "Error 2", "GetLineAnswer \"text\"", "ModuleFailedOnEvent
// 30002 std::exception index" and so on, each from "console".
inline std::string DescribeAnswer(IMessage* message) {
  MessageWrapper wrapper(message);
  std::string const from = std::string(" from ") + message->GetSourceId();
  switch (message->GetKind()) {
    case G1::Codes::Error:
      return "Error " + std::to_string(wrapper.GetArgument_int(0)) + from;
    case G1::Codes::GetLineAnswer:
      return "GetLineAnswer \"" + wrapper.GetArgument_string(0) + "\"" + from;
    case 2:
      return "ModuleFailedOnEvent " +
             Kernel::Testing::HexCode(static_cast<unsigned int>(wrapper.GetArgument_int(0))) + " " +
             wrapper.GetArgument_string(1) + " " + wrapper.GetArgument_string(2) + from;
    default:
      return Kernel::Testing::HexCode(message->GetKind()) + from;
  }
}

class ConsoleOnBus : public testing::Test {
 protected:
  void SetUp() override {
    api.Attach(new KernelApi());
    bus.Attach(new Dispatcher());
    master.Attach(new Kernel::Testing::RecordingObject());
    ASSERT_TRUE(bus->Connect("master", static_cast<ICoreObject*>(master.operator->())));
    peer.Attach(new Kernel::Testing::RecordingObject());
    ASSERT_TRUE(bus->Connect("peer", static_cast<ICoreObject*>(peer.operator->())));
    machine.Attach(new Machine(api));
    ASSERT_TRUE(bus->Connect("console",
                             static_cast<ICoreObject*>(static_cast<ISystemObject*>(machine.operator->()))));
  }

  void TearDown() override {
    bus->Clear();
    machine.Release();
    api->Stop();
  }

  // Gives the machine its own platform object for apiId, as the kernel does for an
  // interceptor, and lets go of the one it had.
  void Install(char const* apiId, IExportable* object) {
    IExportable* previous = machine->SetPlatformApiEndpoint(apiId, object);
    if (previous) previous->Release();
  }

  void Send(MessageWrapper const& request) { peer->OwnDispatcher()->SendMessage("console", request); }

  // Sends a request that is refused whatever came before (a colour outside the colours) and
  // waits for its answer behind the expected number of new ones: every request sent before
  // has then been handled, and what it wrote is written. The answers since the last
  // settling, described.
  std::vector<std::string> Settle(size_t expectedAnswers) {
    Send(StatusRequest(0, "settle"));
    EXPECT_TRUE(peer->WaitFor(settled + expectedAnswers + 1)) << "the console module does not answer";
    std::vector<std::string> answers;
    auto const received = peer->Received();
    for (size_t i = settled; i < received.size(); ++i) answers.push_back(DescribeAnswer(received[i]));
    settled = received.size();
    EXPECT_EQ(answers.empty() ? "" : answers.back(), "Error 2 from console") << "the settling request";
    if (!answers.empty()) answers.pop_back();
    return answers;
  }

  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<Kernel::Testing::RecordingObject> master;
  SmartPointer<Kernel::Testing::RecordingObject> peer;
  SmartPointer<Machine> machine;

 private:
  size_t settled = 0;
};

}  // namespace Corvantis::Framework::Kernel::Console::Testing
