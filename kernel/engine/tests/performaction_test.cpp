// The actions of a chosen Receive or Verify alternative, and the reply-stage events they
// raise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/engine/statemachine.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/engine_testing.h"
#include "kernel/tests/machinebus.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Lines = std::vector<std::string>;
using Testing::RecordingDispatcher;

// Each top-level key is one alternative. Again and Both hold two competing actions on purpose, to
// show which one wins.
constexpr char Alternatives[] = R"(
<root>: Alternatives
Again
  Continue
    Send : "peer"
      Wire.Fence : 1
  Send : "peer"
    Wire.Note : 1
  Set
    ?a : "set"
Both
  Raise
    Wire.Reply : 1
  Send : "peer"
    Wire.Note : 1
Nothing
OnlyReceive
  Send
    Receive
      a
        Wire.Reply
Raises
  Raise
    Wire.Note : 1
Waits
  Send : "peer"
    Receive
      a
        Wire.Reply
    Wire.Note : 1
)";

class PerformActionTest : public ::testing::Test {
 protected:
  void SetUp() override { machine.Attach(new StateMachine(fixture.reflection)); }

  RegistryKeyWrapper Key(char const* path) {
    return RegistryKeyWrapper::Adopt(
        fixture.registry->Open((std::string("Alternatives/") + path).c_str(), false));
  }
  // "<target> <code in hex> <priority>" for every message sent.
  Lines Sent() {
    Lines lines;
    for (auto const& sent : dispatcher.Sent()) {
      char line[64];
      // The longest line is a space, 8 hex digits, a space, 11 characters of a signed int and the
      // terminator, 22 bytes in all, well inside the buffer.
      std::snprintf(line, sizeof line, " %x %d", sent.message->GetKind(), sent.message->GetPriority());
      lines.push_back(sent.target + line);
    }
    return lines;
  }

  EngineRegistry fixture{(std::string(MachineBus::Wire) + Alternatives).c_str()};
  SmartPointer<StateMachine> machine;
  RecordingDispatcher dispatcher;
};

TEST_F(PerformActionTest, TheFirstActionPresentRunsAndTheStageEventsGoFirst) {
  // Again shows that Continue wins over Send: it steps the stage from 1 to 0 and sends code 14
  // before the Fence. Both shows that Send wins over Raise. Code 13 goes out where the stage is
  // below the count (1 of 2, 0 of 1) and not where they are equal; Waits is at 1 of 2 too, but its
  // Send brings a Receive part of its own, which becomes the pending one.
  struct Case {
    char const* alternative;
    uint8_t stage, count;
    Lines sent;
    uint8_t stageAfter;
    char const* pending;  // the pending Receive section's parent afterwards, "kept" when unchanged
  } const cases[] = {
      {"Again", 1, 1, {"7 14 2147483640", "peer 740003 0"}, 0, "kept"},
      {"Both", 1, 2, {"7 13 2147483640", "peer 740004 0"}, 1, "none"},
      {"Waits", 1, 2, {"peer 740004 0"}, 1, "Send"},
      {"Raises", 2, 2, {"7 740004 0"}, 2, "none"},
      {"Nothing", 0, 1, {"7 13 2147483640"}, 0, "kept"},
      {"Nothing", 1, 1, {}, 1, "kept"},
  };
  // Held for the whole loop, so its address stays valid and can't be taken by another key; the
  // pending section is compared by pointer.
  RegistryKeyWrapper const marker = Key("OnlyReceive/Send/Receive");
  for (Case const& c : cases) {
    dispatcher.Clear();
    // PerformAction changes the pending section and the stage, so each case sets all three values
    // again.
    machine->SetPendingReceiveSection(marker.Get());
    machine->SetReceiveStage(c.stage);
    machine->SetReceiveStageCount(c.count);
    machine->PerformAction(Key(c.alternative).Get(), &dispatcher);
    EXPECT_EQ(Sent(), c.sent) << c.alternative;
    EXPECT_EQ(machine->GetReceiveStage(), c.stageAfter) << c.alternative;
    IRegistryKey* pending = machine->GetPendingReceiveSection();
    // "Send" stands for a section that is neither null nor the marker.
    std::string const where = pending == marker.Get() ? "kept" : pending ? "Send" : "none";
    EXPECT_EQ(where, c.pending) << c.alternative;
  }
  // "Set" runs before the action.
  IVariant* set = machine->PeekLocalVariable("a");
  // Only Again has a Set part, so the local has to last through the five calls after it.
  ASSERT_TRUE(set);
  EXPECT_EQ(Variant::ConvertTo<std::string>(set), "set");
}

// Covers the inputs that must be ignored without a crash: a section with no target, an empty key
// wrapper, and a null alternative.
TEST_F(PerformActionTest, ASendSectionWithOnlyItsReceivePartSendsNothing) {
  machine->ProcessSendSection(Key("OnlyReceive/Send"), &dispatcher);
  machine->ProcessSendSection(RegistryKeyWrapper(), &dispatcher);
  machine->SendTo("7", RegistryKeyWrapper(), &dispatcher);
  machine->PerformAction(nullptr, &dispatcher);
  EXPECT_TRUE(dispatcher.Sent().empty());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
