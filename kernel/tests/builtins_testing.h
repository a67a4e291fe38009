#pragma once

// A machine to evaluate handler expressions on, for the tests of the built-in functions:
// each expression gives its kind and a description of the value left behind.
//
// Threading: the test's thread alone evaluates on the fixture's machine.

#include <gtest/gtest.h>

#include <string>

#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/tests/engine_testing.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel::BuiltinsTesting {

struct Outcome {
  int kind;
  std::string value;  // as Testing::DescribeLiteral gives it
};

// One expression, the kind it must give and the value it must leave.
struct BuiltinCase {
  char const* expression;
  int kind;
  char const* value;
};

class BuiltinsTest : public ::testing::Test {
 protected:
  explicit BuiltinsTest(char const* descriptions = nullptr) : fixture(descriptions) {
    machine.Attach(new StateMachine(fixture.reflection));
  }

  // The expression evaluated in place, as a handler section evaluates a registry value.
  Outcome Evaluate(std::string const& expression) {
    SmartPointer<Variant> value;
    value.Attach(new Variant(expression));
    int const kind = machine->TryEvalVariable(value, "", 1);
    return Outcome{kind, Testing::DescribeLiteral(value)};
  }

  void Expect(BuiltinCase const& c) {
    Outcome const got = Evaluate(c.expression);
    EXPECT_EQ(got.kind, c.kind) << c.expression;
    EXPECT_EQ(got.value, c.value) << c.expression;
  }

  void Local(char const* name, Variant const& value) {
    SmartPointer<Variant> held;
    held.Attach(new Variant(value));
    ASSERT_TRUE(machine->SetVariable(std::string("?") + name, held)) << name;
  }
  void Register(char letter, Variant const& value) {
    SmartPointer<Variant> held;
    held.Attach(new Variant(value));
    ASSERT_TRUE(machine->SetVariable(std::string("$") + letter, held)) << letter;
  }
  void LocalObject(char const* name, IExportable* object) {
    SmartPointer<Variant> held;
    held.Attach(new Variant(object));
    ASSERT_TRUE(machine->SetVariable(std::string("?") + name, held)) << name;
  }

  EngineTesting::EngineRegistry fixture;
  SmartPointer<StateMachine> machine;
};

}  // namespace Corvantis::Framework::Kernel::BuiltinsTesting
