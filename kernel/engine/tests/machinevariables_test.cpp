/*
 * Exercises the variable stores of a StateMachine: context variables, locals and registers, which
 * SetVariable tells apart by the form of the name. The tests write through SetVariable and read
 * back through the getter of each store, so a value that lands in the wrong place shows up. The
 * later tests check object identity: which writes share a value object, and when a reset or an
 * event update may change one that somebody else holds.
 */
#include <gtest/gtest.h>

#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::NewMessage;

class MachineVariables : public ::testing::Test {
 protected:
  void SetUp() override { machine.Attach(new StateMachine(fixture.reflection)); }

  // GetContextVariable returns a reference that must be released, hence Attach; the Peek calls
  // below only lend their pointer.
  std::string Context(char const* name) {
    SmartPointer<IVariant> value;
    value.Attach(machine->GetContextVariable(name));
    return value ? Variant::ConvertTo<std::string>(value) : "none";
  }
  // Tells a local that exists without a value ("null") from one that was never set ("none").
  std::string Local(char const* name) {
    IVariant* value = machine->PeekLocalVariable(name);
    return value ? Variant::ConvertTo<std::string>(value)
                 : (machine->HasLocalVariable(name) ? "null" : "none");
  }
  std::string Register(size_t index) {
    IVariant* value = machine->PeekRegister(index);
    return value ? Variant::ConvertTo<std::string>(value) : "none";
  }

  // Declared before the machine and therefore destroyed after it, as the machine is built on this
  // reflection.
  EngineRegistry fixture;
  SmartPointer<StateMachine> machine;
};

TEST_F(MachineVariables, TheFirstCharacterOfTheNamePicksTheKind) {
  EXPECT_EQ(Context("master"), "master");
  // Target of the "<?x>" case: the brackets are resolved through the local, so "v" goes to the
  // context variable "target" and ?x itself stays as it is.
  machine->SetVariable("?x", "target");

  // A slot of -1 means that no register may change. Only the letter after "$" counts, less 'A':
  // "$Bmore" is slot 1 and "$T" slot 19, while "$U", a small letter or a digit is refused.
  struct Case {
    char const* name;
    bool stored;
    char const* context;  // the context variable that must hold "v", or ""
    char const* local;
    int slot;
  } const cases[] = {
      {"plain", true, "plain", "", -1},
      {"<plain2>", true, "plain2", "", -1},
      {"<?x>", true, "target", "", -1},
      {"<?missing>", true, "?missing", "", -1},
      {"?local", true, "", "local", -1},
      {"$B", true, "", "", 1},
      {"$Bmore", true, "", "", 1},
      {"$T", true, "", "", 19},
      {"<unclosed", true, "<unclosed", "", -1},
      {"?", false, "", "", -1},
      {"<>", false, "", "", -1},
      {"", false, "", "", -1},
      {"$", false, "", "", -1},
      {"$U", false, "", "", -1},
      {"$a", false, "", "", -1},
      {"$1", false, "", "", -1},
  };
  for (Case const& c : cases) {
    // Registers outlive a case, so they are emptied first; otherwise the "v" from "$B" would still
    // sit in slot 1 when "$T" is checked.
    for (size_t slot = 0; slot < StateMachine::RegisterCount; ++slot)
      machine->SetVariable("$" + std::string(1, char('A' + slot)), nullptr);
    EXPECT_EQ(machine->SetVariable(c.name, "v"), c.stored) << c.name;
    if (*c.context) {
      EXPECT_EQ(Context(c.context), "v") << c.name;
    }
    if (*c.local) {
      EXPECT_EQ(Local(c.local), "v") << c.name;
    }
    for (size_t slot = 0; slot < StateMachine::RegisterCount; ++slot)
      EXPECT_EQ(Register(slot), static_cast<int>(slot) == c.slot ? "v" : "none") << c.name << " " << slot;
  }
  // A local variable is not a context variable of the same text.
  EXPECT_EQ(Context("?local"), "none");
  EXPECT_EQ(Context("?"), "none");
  EXPECT_EQ(Local("x"), "target");
}

TEST_F(MachineVariables, AnIndirectNameThroughALocalWithoutValueUsesTheInnerText) {
  ASSERT_TRUE(machine->SetVariable("?empty", nullptr));
  // The local exists but has nothing to give as a name, so the indirect write below falls back to
  // the text between the brackets, question mark included.
  EXPECT_EQ(Local("empty"), "null");
  EXPECT_TRUE(machine->SetVariable("<?empty>", "v"));
  EXPECT_EQ(Context("?empty"), "v");
  // A context variable stored without a value reads as none.
  machine->SetContextVariable("unset", nullptr);
  EXPECT_EQ(Context("unset"), "none");
}

TEST_F(MachineVariables, StoredValuesAreSharedNotCopied) {
  SmartPointer<Variant> shared;
  shared.Attach(new Variant("before"));
  machine->SetVariable("a", shared);
  machine->SetVariable("?b", shared);
  machine->SetVariable("$C", shared);
  *shared = "after";
  // One Variant stands behind all three names, so the assignment through the pointer is seen by
  // each of them.
  EXPECT_EQ(Context("a"), "after");
  EXPECT_EQ(Local("b"), "after");
  EXPECT_EQ(Register(2), "after");
}

TEST_F(MachineVariables, ResetKeepsOnlyTheActivatorAndEventChangesInPlace) {
  SmartPointer<IMessage> first = NewMessage(Code::Ping), second = NewMessage(Code::Pong);
  machine->SetVariable("?old", "x");
  machine->ResetLocalVariables(first);
  EXPECT_EQ(Local("old"), "none");
  // The cast brings the message to the interface type that HeldObject returns, so that the two
  // pointers can be compared.
  EXPECT_EQ(HeldObject(machine->PeekLocalVariable("activator")),
            static_cast<IExportable*>(first.operator IMessage*()));

  machine->UpdateEventVariable(first);
  // Takes a second reference to the event value. The update still changes that same object, so a
  // holder sees the second message, unlike a holder of an activator.
  SmartPointer<IVariant> taken(machine->PeekLocalVariable("event"));
  machine->UpdateEventVariable(second);
  EXPECT_EQ(HeldObject(taken), static_cast<IExportable*>(second.operator IMessage*()));
  EXPECT_EQ(machine->PeekLocalVariable("event"), static_cast<IVariant*>(taken));
}

// A reset may reuse the activator's value object only while nobody else holds it: a value
// taken from one message (stored in a register here) keeps that message.
TEST_F(MachineVariables, AnActivatorTakenBeforeAResetKeepsItsMessage) {
  SmartPointer<IMessage> first = NewMessage(Code::Ping), second = NewMessage(Code::Pong),
                         third = NewMessage(Code::Ping);
  auto const activator = [&] { return HeldObject(machine->PeekLocalVariable("activator")); };
  auto const object = [](SmartPointer<IMessage> const& message) {
    return static_cast<IExportable*>(message.operator IMessage*());
  };
  machine->ResetLocalVariables(first);
  machine->SetVariable("$A", machine->PeekLocalVariable("activator"));
  // The register shares the activator's value object at this point, so the reset has to give the
  // activator a new one; reusing it would turn register 0 into the second message.
  machine->ResetLocalVariables(second);
  EXPECT_EQ(HeldObject(machine->PeekRegister(0)), object(first));
  EXPECT_EQ(activator(), object(second));
  // Untaken, the next reset changes the activator alone; a local set in between goes.
  machine->SetVariable("?other", "x");
  machine->ResetLocalVariables(third);
  EXPECT_EQ(Local("other"), "none");
  EXPECT_EQ(activator(), object(third));
  machine->ResetLocalVariables(first);
  EXPECT_EQ(activator(), object(first));
  EXPECT_EQ(HeldObject(machine->PeekRegister(0)), object(first));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
