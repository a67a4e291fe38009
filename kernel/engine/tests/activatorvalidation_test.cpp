// Whether one Verify alternative accepts the message that starts its handler, as the loader
// checks it.

#include <gtest/gtest.h>

#include "kernel/core/exceptions.h"
#include "kernel/engine/statemachineloader.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/tests/engine_testing.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;

// The registry tree read by the tests. The keys under Test/Verify name the cases, and the lines
// below a key are message names or action sections.
constexpr char Alternatives[] = R"(<root>: Test/Verify
IntZero : 0
  Probe.Pong
Dash : "-"
  Probe.Pong
OtherText : "x"
  Probe.Pong
NamesPing
  Probe.Ping
NamesProtocol
  Probe.Default
ActionsOnly
  Continue
  Default
  Ignore
  Raise
  Send
  Set
  Store
Unresolvable
  Probe.Pong
  Zz.Ping
Empty
)";

// The value counts when it is the String "-", so Int32 0 and "x" leave the decision to the names
// below. The bare Default in ActionsOnly counts as an action, while Probe.Default is a message
// name that matches Code::Probe.
TEST(ActivatorValidation, AnAlternativeAcceptsByDashByNameOrByNamingNothing) {
  EngineRegistry fixture{Alternatives};
  struct Case {
    char const* alternative;
    unsigned int activator;
    bool accepts;
  } const cases[] = {
      {"IntZero", Code::Ping, false},       {"Dash", Code::Ping, true},
      {"OtherText", Code::Ping, false},     {"NamesPing", Code::Ping, true},
      {"NamesPing", Code::Probe, false},    {"NamesProtocol", Code::Ping, false},
      {"NamesProtocol", Code::Probe, true}, {"ActionsOnly", Code::Ping, true},
      {"Unresolvable", Code::Pong, true},   {"Empty", Code::Ping, true},
  };
  for (Case const& c : cases) {
    RegistryKeyWrapper alternative = RegistryKeyWrapper::Adopt(
        fixture.registry->Open((std::string("Test/Verify/") + c.alternative).c_str(), false));
    // Stops the test at a key that did not open, before the wrapper is used.
    ASSERT_TRUE(alternative) << c.alternative;
    EXPECT_EQ(ValidateActivator(alternative, "Test.M", fixture.reflection, c.activator), c.accepts)
        << c.alternative << " " << std::hex << c.activator;
  }

  // A name is resolved only when no earlier one accepted.
  RegistryKeyWrapper unresolvable =
      RegistryKeyWrapper::Adopt(fixture.registry->Open("Test/Verify/Unresolvable", false));
  // The table accepts this same alternative for Pong, because Probe.Pong matches before Zz.Ping is
  // looked up. Ping does not match there, so the search reaches Zz.Ping, which has no code.
  try {
    ValidateActivator(unresolvable, "Test.M", fixture.reflection, Code::Ping);
    ADD_FAILURE() << "no exception";
  } catch (KernelException const& error) {
    // Compares the whole text, with the machine's name and the unresolved message name in it.
    EXPECT_STREQ(
        error.what(),
        "Ошибка загрузки машины состояний Test.M : Код сообщения в списке Verify Zz.Ping не определен!");
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
