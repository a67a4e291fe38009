// What the handler families keep between messages: normal handlers start afresh with
// "activator", Fast ones keep the locals, E ones also point "event" at their message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/tests/machinebus.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace MachineBus;

// The numbers after the handler names are class bytes: 49 is 1 + 16 + 32 (StoreSetHandler), 20 is
// 4 + 16 (FastSendStoreHandler) and 148 adds 128 for the E form. FastE stores into ?unused so that
// the Text of an incoming Reply does not overwrite the ?text under test.
constexpr char Families[] = R"(
<root>: Kernel/StateMachines
Test.Families
  States
    Idle
      Transitions : 0
        Wire.Fence : "Idle"
          Handler : "Fence"
        Wire.Note : "Idle"
          Handler : "Fast"
        Wire.Order : "Idle"
          Handler : "Normal"
        Wire.Reply : "Idle"
          Handler : "FastE"
<root>: Kernel/StateMachines/Handlers
Test.Families
  Normal : 49
    Set
      ?set : "normal"
    Store
      Name : "?name"
  Fast : 20
    Send : "rec"
      Wire.Reply : 1
        Extra : "?text"
        Text : "?name"
        Value : "?activator.Name"
    Store
      Text : "?text"
  FastE : 148
    Send : "rec"
      Wire.Reply : 1
        Code : "?event.Kind"
        Extra : "?text"
        Text : "?name"
        Value : "?activator.Kind"
    Store
      Text : "?unused"
)";

class HandlerFamiliesTest : public MachineBusTest {
 protected:
  SmartPointer<IMessage> With(char const* name, unsigned int index, char const* text) {
    SmartPointer<IMessage> message = Build(name);
    Variant value(text);
    message->SetArgument(index, &value);
    return message;
  }
};

TEST_F(HandlerFamiliesTest, FastHandlersKeepTheLocalsOfTheLastNormalOne) {
  // Idle also names a "Fence" handler that Families does not define, hence the appended
  // FenceHandler.
  Start((std::string(Families) + FenceHandler).c_str(), "Test.Families");
  // Index 4 is the Name argument of Wire.Order, and index 0 below is the Text of Wire.Note.
  Send(With("Wire.Order", 4, "abc"));
  Send(With("Wire.Note", 0, "t1"));
  Send(WireCode::Reply);
  Send(With("Wire.Order", 4, "def"));
  Send(WireCode::Reply);
  Settle();
  std::vector<std::string> lines;
  for (auto const& message : Received()) {
    std::string line;
    for (unsigned int i = 0; i < message->GetArgumentsCount(); ++i)
      line += (i ? "," : "") + ArgumentText(message, i);
    lines.push_back(line);
  }
  // Each line reads Code, Extra, Text, Value. Note stores t1 before it sends, and its activator is
  // still the first Order, hence abc twice. Reply then reports its own kind, 7602178, beside the
  // activator's, 7602177. The second Order drops ?text, so Extra is empty in the last line while
  // Text is def.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"0,t1,abc,abc", "7602178,t1,abc,7602177", "7602178,,def,7602177"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
