// The Set section of declarative handlers, run on a real bus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/tests/machinebus.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace MachineBus;

constexpr char NothingToSet[] = "16: Обработчик поврежден: Секция Set не содержит переменных для установки!";

class SetSectionTest : public MachineBusTest {};

// Each case: the Set section of a class 37 handler (normal, Set, Send), and what the Send
// section then shows of the variables.
TEST_F(SetSectionTest, AssignsInTheOrderOfTheNamesFromValuesAndExpressions) {
  struct Case {
    char const* set;   // the Set key and its children, indented for the handler key
    char const* show;  // the Text of the Reply sent after it
    char const* shown;
    char const* error = nullptr;
    bool raw = false;  // shown is the local variable's own text, not what Send reads of it
  } const cases[] = {
      // Children go in byte order, whatever the text's order, and read what came before.
      {"    Set\n      xv : \"<Xv>\"\n      Xv : \"upper\"\n", "<xv>", "upper"},
      {"    Set\n      ?b : \"?a\"\n      ?a : \"one\"\n", "?b", "one"},
      {"    Set\n      ?a : \"<master>\"\n", "?a", "master"},
      // The key's own Array holds pairs; its elements are stored as they are.
      {"    Set : {\"?p\", \"plain\", \"?q\", 2}\n", "?q", "2"},
      {"    Set : {\"?p\", 1, \"?q\"}\n", "?q", ""},
      {"    Set : {\"?p\", 1}\n      ?p : \"later\"\n", "?p", "later"},
      {"    Set : {}\n", "?p", ""},
      // Refused names are passed over; the following children are still assigned.
      {"    Set\n      ? : \"lost\"\n      ?z : \"after\"\n", "?z", "after"},
      // What gives no value leaves the text.
      {"    Set\n      ?t : \"<oneof: 1, 2>\"\n", "?t", "<oneof: 1, 2>", nullptr, true},
      {"    Set\n      ?m : \"?missing\"\n", "?m", "?missing", nullptr, true},
      // Nothing to set is a damaged handler; the Send section still runs.
      {"    Set\n", "?a", "", NothingToSet},
      {"    Set : \"text\"\n", "?a", "", NothingToSet},
      {"", "?a", "", NothingToSet},
  };
  for (Case const& c : cases) {
    std::string const machine = std::string(R"(
<root>: Kernel/StateMachines
Test.Set
  States
    Idle
      Transitions : 0
        Wire.Fence : "Idle"
          Handler : "Fence"
        Wire.Order : "Idle"
          Handler : "Assign"
<root>: Kernel/StateMachines/Handlers
Test.Set
)") + FenceHandler + "  Assign : 37\n" +
                                c.set + "    Send : \"rec\"\n      Wire.Reply : 1\n        Text : \"" +
                                c.show + "\"\n";
    Start(machine.c_str(), "Test.Set");
    Send(WireCode::Order);
    Settle();
    auto const received = Received();
    ASSERT_EQ(received.size(), 1u) << c.set;
    std::string shown = ArgumentText(received[0], 2);
    if (c.raw) {
      Machine()->Inspect([&](IStateMachine* machine) {
        auto* running = dynamic_cast<StateMachine*>(machine);
        IVariant* value = running ? running->PeekLocalVariable(c.show + 1) : nullptr;
        shown = value ? Variant::ConvertTo<std::string>(value) : "none";
      });
    }
    EXPECT_EQ(shown, c.shown) << c.set;
    EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.set;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
