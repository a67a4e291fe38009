// The variables of a machine on their own: where a name stores its value, what a reset of
// the local variables leaves, and what clearing keeps.
#include "kernel/engine/variablestore.h"

#include <gtest/gtest.h>

#include "kernel/messages/message.h"
#include "kernel/tests/variantmakers.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::TextValue;

// Answers "none" both for a missing variable and for one set to null; where the difference
// matters, the tests look at the slot itself.
std::string TextIn(VariableStore::Slot const* slot) {
  return slot && *slot ? Variant::ConvertTo<std::string>(*slot) : "none";
}

SmartPointer<IMessage> MessageOf(unsigned int code) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), 1, 0));
  return message;
}

// Angle brackets are stripped, and a reference inside them is replaced by its text: "<?x>" stores
// under "target". If the reference is null, its own text "?empty" becomes the name. Behind a
// dollar sign the first letter alone picks the register, counted from A as 0, so "$Tail" goes to
// 19 and "$U", which would be 20, is refused.
TEST(VariableStoreTest, ANameStoresWhereItsFirstCharacterSays) {
  VariableStore store;
  ASSERT_TRUE(store.Set("?x", TextValue("target")));
  ASSERT_TRUE(store.Set("?empty", nullptr));
  struct {
    char const* name;
    bool stored;
    char const* context;  // where "v" must be: a context variable,
    char const* local;    // a local one,
    int slot;             // or a register
  } const cases[] = {
      {"plain", true, "plain", "", -1},  {"<inner>", true, "inner", "", -1},
      {"<?x>", true, "target", "", -1},  {"<?empty>", true, "?empty", "", -1},
      {"?local", true, "", "local", -1}, {"$C", true, "", "", 2},
      {"$Tail", true, "", "", 19},       {"?", false, "", "", -1},
      {"<>", false, "", "", -1},         {"", false, "", "", -1},
      {"$", false, "", "", -1},          {"$U", false, "", "", -1},
  };
  // All rows write to one store, so each accepted name needs a place of its own; otherwise a value
  // left by an earlier row could hide a failed store.
  for (auto const& c : cases) {
    EXPECT_EQ(store.Set(c.name, TextValue("v")), c.stored) << c.name;
    if (*c.context) {
      EXPECT_EQ(TextIn(store.ContextSlot(c.context)), "v") << c.name;
    }
    if (*c.local) {
      EXPECT_EQ(TextIn(store.LocalSlot(c.local)), "v") << c.name;
    }
    if (c.slot >= 0) {
      EXPECT_EQ(Variant::ConvertTo<std::string>(store.Register(c.slot)), "v") << c.name;
    }
  }
  // The refused name "?" must not have slipped in as a context variable.
  EXPECT_FALSE(store.ContextSlot("?"));
  EXPECT_EQ(store.Register(VariableStore::RegisterCount), nullptr);
  ASSERT_TRUE(store.LocalSlot("empty")) << "a variable set to null exists";
  EXPECT_FALSE(*store.LocalSlot("empty"));
}

TEST(VariableStoreTest, AResetLeavesTheActivatorAloneAndTheEventChangesInPlace) {
  VariableStore store;
  SmartPointer<IMessage> const first = MessageOf(1), second = MessageOf(2);
  store.Set("?stale", TextValue("x"));
  store.ResetLocals(first);
  EXPECT_FALSE(store.LocalSlot("stale"));
  ASSERT_TRUE(store.LocalSlot("activator"));
  // A plain pointer on purpose: it remembers the object's address without holding it, so the store
  // can still reuse the object.
  IVariant* const activator = *store.LocalSlot("activator");
  store.ResetLocals(second);
  EXPECT_EQ(static_cast<IVariant*>(*store.LocalSlot("activator")), activator) << "the value object is reused";

  // Someone else holding the activator's value gets a new one for the next message.
  SmartPointer<IVariant> const taken(*store.LocalSlot("activator"));
  store.ResetLocals(first);
  // The old object is still held above, so its address cannot be given to the new one and the
  // comparison is reliable.
  EXPECT_NE(static_cast<IVariant*>(*store.LocalSlot("activator")), activator);

  store.UpdateEvent(first);
  IVariant* const event = *store.LocalSlot("event");
  store.UpdateEvent(second);
  EXPECT_EQ(static_cast<IVariant*>(*store.LocalSlot("event")), event);
}

// Clearing the variables removes context and local ones alike, while registers go only with their
// own call. Register 0 is the one written as "$A".
TEST(VariableStoreTest, ClearingTheVariablesKeepsTheRegisters) {
  VariableStore store;
  store.Set("c", TextValue("1"));
  store.Set("?l", TextValue("2"));
  store.Set("$A", TextValue("3"));
  store.ClearVariables();
  EXPECT_FALSE(store.ContextSlot("c"));
  EXPECT_FALSE(store.LocalSlot("l"));
  ASSERT_TRUE(store.Register(0));
  store.ClearRegisters();
  EXPECT_FALSE(store.Register(0));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
