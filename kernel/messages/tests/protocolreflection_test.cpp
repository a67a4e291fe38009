/*
 * Checks the lookup service that turns the protocol descriptions in the registry into codes,
 * names, enumeration values, flag masks and message descriptors. Loading connects it to a registry
 * and also writes numbers back for enumeration and flag items that have none. Queries then read
 * the registry, and some remember their answers, so several tests change the registry or the
 * generation between two calls to see which answer wins. A message code is the protocol number
 * shifted left by 16 bits plus the message number.
 */
#include "kernel/runtime/protocolreflection.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kernel/registry/registry.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::MergeTreeText;
using Testing::RegistryFromTreeText;

// Two protocols with messages, an enumeration and a flag set. Keys sort byte-wise, so
// "Kernel.Host" comes before "Other" and "Code" before "code".
constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Kernel.Host : 5
  Enumerations
    Mode
      1
        A
        B : 7
        C
        D : "text"
  Flags
    Access
      1
        Read
        Write
        Exec
    Spaced
      1
        A
        B : 16
        C
  Messages
    CreateInstance : 3
      1
        Generation : int
    Echo : 7
      1
    Blank
      1
Other : 2
  Enumerations
    Mode
      2
        Z : 9
  Messages
    Big : 0x10001
    Echo : 1
      1
    Shared : 4
      1
)";

// Each test starts from the Protocols text. The registry is kept beside the reflection because
// tests merge more text into it or load it again after Clear.
class ProtocolReflectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Connect(Protocols); }

  void Connect(char const* text) {
    registry = RegistryFromTreeText(text);
    // A new object is made for each text, so a test that connects its own description does not see
    // answers remembered from the one loaded by SetUp.
    reflection.Attach(new ProtocolReflection());
    reflection->Load(registry);
  }

  int RegistryInt(char const* path) {
    SmartPointer<IVariant> value;
    value.Attach(reflection->QueryKey(path));
    EXPECT_TRUE(value) << path;
    // The failed expectation above does not stop the helper, so a missing key still needs a
    // result. INT_MIN can also be a real value, the 32nd flag bit, but a missing key has already
    // failed the test by then.
    return value ? Variant::ConvertTo<int>(value) : INT_MIN;
  }

  SmartPointer<IRegistry> registry;
  SmartPointer<ProtocolReflection> reflection;
};

TEST_F(ProtocolReflectionTest, NamesResolveToCodes) {
  // Kernel.Host is 5 and CreateInstance is 3, which gives 0x50000 + 3. Other.Big adds 0x10001 to
  // 0x20000 and lands on 0x30001, in the range of a protocol numbered 3.
  struct Case {
    char const* name;
    unsigned int code;
  } const cases[] = {
      {"Kernel.Host.CreateInstance", 0x50003},
      {"Default", 0},
      {"Kernel.Host.Default", 0x50000},
      // A message the protocol does not describe is the protocol's own code.
      {"Kernel.Host.Missing", 0x50000},
      {"Kernel.Host.Blank", 0x50000},
      {"Nowhere.Message", UnknownMessageCode},
      // Addition, not or: the message number carries into the protocol part.
      {"Other.Big", 0x30001},
      // A bare name resolves in the protocol that sorts first.
      {"Echo", 0x50007},
      {"Shared", 0x20004},
      {"Unknown", UnknownMessageCode},
      {"", UnknownMessageCode},
  };
  // The second round asks the same names again, so an answer must not depend on whether the name
  // was asked before.
  for (int round = 0; round < 2; ++round)
    for (Case const& c : cases) EXPECT_EQ(reflection->QueryMessageCode(c.name), c.code) << c.name;
}

TEST_F(ProtocolReflectionTest, CodesResolveToFullNames) {
  struct Case {
    unsigned int code;
    char const* name;
  } const cases[] = {
      {0x50003, "Kernel.Host.CreateInstance"},
      {0x50007, "Kernel.Host.Echo"},
      {0x30001, "Other.Big"},
      {0x20001, "Other.Echo"},
      // A message key without a value takes its protocol's own code.
      {0x50000, "Kernel.Host.Blank"},
      {0x50004, ""},
      {0, ""},
  };
  // The reverse lookup cannot rely on the upper half alone: 0x30001 belongs to Other, whose number
  // is 2. Code 0 gives no name, although the name "Default" resolves to 0.
  for (Case const& c : cases) EXPECT_EQ(reflection->QueryMessageName(c.code), c.name) << std::hex << c.code;
}

TEST_F(ProtocolReflectionTest, ProtocolCodesAreReadFromTheRegistry) {
  struct Case {
    char const* name;
    unsigned int code;
  } const cases[] = {{"Kernel.Host", 0x50000},
                     {"Other", 0x20000},
                     {"Kernel", UnknownMessageCode},
                     {"Kernel.Host.Echo", UnknownMessageCode}};
  // The whole text is taken as a protocol name. The first part of a dotted name, "Kernel", finds
  // nothing, and neither does a protocol name with a message behind it.
  for (Case const& c : cases) EXPECT_EQ(reflection->QueryProtocolCode(c.name), c.code) << c.name;
}

TEST_F(ProtocolReflectionTest, AnUnknownCodeRescansAndFindsProtocolsMergedLater) {
  // This miss matters for what follows: it must not be remembered, or the same code would stay
  // unknown after the merge.
  EXPECT_EQ(reflection->QueryMessageName(0x70001), "");
  MergeTreeText(registry, "<root>: Kernel/Protocols\nLate : 7\n  Messages\n    First : 1\n");
  EXPECT_EQ(reflection->QueryMessageName(0x70001), "Late.First");
  // Default needs no key in the description; it stands for message number 0 of the protocol, here
  // 7 shifted left by 16 bits.
  EXPECT_EQ(reflection->QueryMessageCode("Late.Default"), 0x70000u);
}

// Enumeration items take their position counted from 1, and flag items take 1 shifted left by
// their position counted from 0. An item with its own number still uses up a position: after B
// with 7 or 16, C gets 3 in Mode and 4 in Spaced, not a value following on from B.
TEST_F(ProtocolReflectionTest, LoadingNumbersEnumerationAndFlagItemsInTheRegistry) {
  struct Case {
    char const* path;
    int value;
  } const cases[] = {
      {"Kernel/Protocols/Kernel.Host/Enumerations/Mode/1/A", 1},
      {"Kernel/Protocols/Kernel.Host/Enumerations/Mode/1/B", 7},
      {"Kernel/Protocols/Kernel.Host/Enumerations/Mode/1/C", 3},
      // A text is overwritten by the position number.
      {"Kernel/Protocols/Kernel.Host/Enumerations/Mode/1/D", 4},
      // Flag items are numbered by position in key order: Exec, Read, Write.
      {"Kernel/Protocols/Kernel.Host/Flags/Access/1/Exec", 1},
      {"Kernel/Protocols/Kernel.Host/Flags/Access/1/Read", 2},
      {"Kernel/Protocols/Kernel.Host/Flags/Access/1/Write", 4},
      {"Kernel/Protocols/Kernel.Host/Flags/Spaced/1/A", 1},
      {"Kernel/Protocols/Kernel.Host/Flags/Spaced/1/B", 16},
      {"Kernel/Protocols/Kernel.Host/Flags/Spaced/1/C", 4},
  };
  for (Case const& c : cases) EXPECT_EQ(RegistryInt(c.path), c.value) << c.path;
}

TEST_F(ProtocolReflectionTest, FlagBitsLeaveThirtyTwoBitsAfterTheThirtySecondItem) {
  std::string text = "<root>: Kernel/Protocols\nWide : 1\n  Flags\n    Bits\n      1\n";
  // The leading zero keeps key order equal to numeric order. Without it "I10" would sort before
  // "I2" and the positions would no longer match the names.
  for (int i = 0; i < 34; ++i)
    text += "        I" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
  Connect(text.c_str());
  EXPECT_EQ(RegistryInt("Kernel/Protocols/Wide/Flags/Bits/1/I00"), 1);
  EXPECT_EQ(RegistryInt("Kernel/Protocols/Wide/Flags/Bits/1/I30"), 1 << 30);
  // Bit 31 is the sign bit of a 32-bit int, so this flag reads as the smallest int. The two items
  // after it have no bit left and get 0.
  EXPECT_EQ(RegistryInt("Kernel/Protocols/Wide/Flags/Bits/1/I31"), INT_MIN);
  EXPECT_EQ(RegistryInt("Kernel/Protocols/Wide/Flags/Bits/1/I32"), 0);
  EXPECT_EQ(RegistryInt("Kernel/Protocols/Wide/Flags/Bits/1/I33"), 0);
}

// The rows share one reflection, so their order counts. The text form asks for Mode.C in
// generation 2 after the protocol form has already found it there through its fallback, and still
// misses: the protocol form's answers do not feed the text form.
TEST_F(ProtocolReflectionTest, EnumerationValuesByProtocolAndByText) {
  struct Case {
    bool withProtocol;
    char const* protocol;
    char const* value;
    int generation;
    bool found;
    int result;
  } const cases[] = {
      {true, "Kernel.Host", "Mode.B", 1, true, 7},
      // The protocol form falls back to generation 1 ...
      {true, "Kernel.Host", "Mode.C", 2, true, 3},
      // ... and to any protocol that has the item.
      {true, "Kernel.Host", "Mode.Z", 2, true, 9},
      {true, "Missing", "Mode.A", 1, true, 1},
      {true, "Kernel.Host", "Access.Exec", 1, true, 1},
      {true, "Kernel.Host", "Mode.Q", 1, false, -1},
      {true, "Kernel.Host", "Mode", 1, false, -1},
      // The text form asks for exactly the generation.
      {false, nullptr, "Mode.C", 2, false, -1},
      {false, nullptr, "Mode.Z", 2, true, 9},
      {false, nullptr, "Mode.A", 1, true, 1},
      {false, nullptr, "A", 1, false, -1},
  };
  for (Case const& c : cases) {
    // A miss has to leave the output untouched, so -1 is set before each call and expected back
    // where nothing is found.
    int result = -1;
    bool const found = c.withProtocol
                           ? reflection->QueryEnumValueCode(c.protocol, c.value, c.generation, result)
                           : reflection->QueryEnumValueCode(c.value, c.generation, result);
    EXPECT_EQ(found, c.found) << c.value << " " << c.generation;
    EXPECT_EQ(result, c.result) << c.value << " " << c.generation;
  }
}

TEST_F(ProtocolReflectionTest, TheTextFormRemembersByTextAlone) {
  int result = 0;
  ASSERT_TRUE(reflection->QueryEnumValueCode("Mode.B", 1, result));
  // Resetting the variable shows that the second call writes the 7 itself.
  result = 0;
  // Mode in Kernel.Host has no generation 2 and the text form does not fall back, so this hit can
  // come only from the answer remembered for generation 1.
  EXPECT_TRUE(reflection->QueryEnumValueCode("Mode.B", 2, result));
  EXPECT_EQ(result, 7);
}

TEST_F(ProtocolReflectionTest, FlagMasks) {
  struct Case {
    char const* text;
    // The length of the set name at the start of the text. The character behind it is skipped
    // whatever it is, so both ':' and '|' work as separators.
    unsigned int nameLength;
    bool found;
    int result;
  } const cases[] = {
      {"Access:Read,Exec", 6, true, 3},
      {"Access|Write", 6, true, 4},
      {"Access:", 6, true, 0},
      // A length beyond the text is cut to the text: no items follow the name.
      {"Access", 6, true, 0},
      {"Access", 4000, true, 0},
      {"Access:Read,Nothing", 6, false, 2},
      {"Nothing:Read", 7, false, -1},
  };
  for (int round = 0; round < 2; ++round)
    for (Case const& c : cases) {
      int result = -1;
      // Read is 2 and Exec is 1, so "Read,Exec" gives 3. An unknown item makes the call return
      // false but keeps the bits found so far, which is why "Read,Nothing" leaves 2, while an
      // unknown set leaves the -1.
      EXPECT_EQ(reflection->EvalFlagMask(c.text, c.nameLength, 1, result), c.found) << c.text;
      EXPECT_EQ(result, c.result) << c.text;
    }
}

TEST_F(ProtocolReflectionTest, ExistenceChecks) {
  EXPECT_TRUE(reflection->IsEnumExists("Mode.A"));
  // Z exists only in Other and only in generation 2, so the check is not limited to the first
  // protocol or to generation 1.
  EXPECT_TRUE(reflection->IsEnumExists("Mode.Z"));
  EXPECT_FALSE(reflection->IsEnumExists("Mode"));
  EXPECT_FALSE(reflection->IsEnumExists("Access.Read"));
  EXPECT_TRUE(reflection->IsFlagExists("Access"));
  // Flags can be asked for by set alone or with an item, whereas an enumeration needs the item:
  // "Mode" by itself is refused above.
  EXPECT_TRUE(reflection->IsFlagExists("Access.Read"));
  EXPECT_FALSE(reflection->IsFlagExists("Access.Mode"));
  EXPECT_FALSE(reflection->IsFlagExists("Mode"));
}

// One generation exercising every type name, aliases and defaults.
constexpr char Described[] = R"(<root>: Kernel/Protocols
Proto : 9
  Enumerations
    Mode
      1
        First
        Second
  Messages
    Typed : 1
      Priority : 4
      1
        Code : int
        code : string
        Flag : bool
        Name
          Alias : Code
        Other
          Alias : Name
        Lost
          Alias : Missing
        Raw : byte
        Selected : Mode
          Default : Mode.Second
        Unresolved : Mode
          Default : Mode.Third
        Bare : Mode
          Default : Second
        Strange : whatever
          Default : 5
        Time : timestamp_t
        When : timestamp_t
          Default : Now
      2
        A : int
        B
          Alias : A
        C : string
      2147483647
        Huge : int
      -1
        Negative : int
)";

TEST_F(ProtocolReflectionTest, DescriptorsCarryTypesIndexesAndDefaults) {
  Connect(Described);
  SmartPointer<IMessageInfo> info;
  info.Attach(reflection->QueryMessageDescriptor("Proto.Typed"));
  ASSERT_TRUE(info);
  // Protocol 9 and message 1 give 0x90000 + 1.
  EXPECT_EQ(info->GetKind(), 0x90001u);
  EXPECT_STREQ(info->GetProtocol(), "Proto");
  EXPECT_STREQ(info->GetName(), "Typed");
  EXPECT_EQ(info->GetPriority(), 4);

  struct Case {
    char const* name;
    int index;
    VariantType type;
    // Kept apart from the argument's type because the two can differ. Bare is declared as an
    // enumeration, stored as Int32, but its default "Second" lacks the set name and stays a text;
    // Selected names Mode.Second and gets that item's number, 2.
    VariantType defaultType;
    char const* defaultText;
  } const cases[] = {
      // Byte-wise order of the names that are no aliases: Bare, Code, Flag, Raw, Selected,
      // Strange, Time, Unresolved, When, code.
      {"Bare", 0, VariantType::Int32, VariantType::String, "Second"},
      {"Code", 1, VariantType::Int32, VariantType::Int32, "0"},
      {"Flag", 2, VariantType::Boolean, VariantType::Boolean, "False"},
      {"Raw", 3, VariantType::Empty, VariantType::Int32, "0"},
      {"Selected", 4, VariantType::Int32, VariantType::Int32, "2"},
      {"Strange", 5, VariantType::Empty, VariantType::Int32, "5"},
      {"Time", 6, VariantType::TimePoint, VariantType::TimePoint, nullptr},
      {"Unresolved", 7, VariantType::Int32, VariantType::String, "Mode.Third"},
      {"When", 8, VariantType::TimePoint, VariantType::String, "Now"},
      {"code", 9, VariantType::Empty, VariantType::String, ""},
      {"Name", 1, VariantType::Int32, VariantType::Int32, "0"},
      // An alias may name an alias resolved before it.
      {"Other", 1, VariantType::Int32, VariantType::Int32, "0"},
  };
  for (Case const& c : cases) {
    // PeekArgument lends its pointer, so it is not attached to a smart pointer, whereas the
    // default value read below is counted and has to be released.
    IArgumentInfo* argument = info->PeekArgument(1, c.name);
    ASSERT_NE(argument, nullptr) << c.name;
    EXPECT_EQ(argument->GetIndex(), c.index) << c.name;
    EXPECT_EQ(argument->GetType(), c.type) << c.name;
    SmartPointer<IVariant> value;
    value.Attach(argument->GetDefaultValue());
    ASSERT_TRUE(value) << c.name;
    EXPECT_EQ(value->GetType(), c.defaultType) << c.name;
    // Time has no expected text, so only the type of its default is compared.
    if (c.defaultText) {
      EXPECT_EQ(Variant::ConvertTo<std::string>(value), c.defaultText) << c.name;
    }
  }
  // An alias whose target does not exist produces no argument at all.
  EXPECT_EQ(info->PeekArgument(1, "Lost"), nullptr);
  // An alias shares its target's default object.
  EXPECT_EQ(Adopt(info->PeekArgument(1, "Name")->GetDefaultValue()).operator IVariant*(),
            Adopt(info->PeekArgument(1, "Code")->GetDefaultValue()).operator IVariant*());

  // "Priority" is read as the empty generation 0; names outside the generation range are skipped.
  struct GenerationCase {
    unsigned int generation;
    bool described;
  } const generations[] = {{0, true},  {1, true},           {2, true},
                           {3, false}, {0x7FFFFFFF, false}, {0xFFFFFFFF, false}};
  for (GenerationCase const& g : generations)
    EXPECT_EQ(info->HasGeneration(g.generation), g.described) << g.generation;

  // Positions in the description count aliases; argument indexes do not.
  EXPECT_EQ(reflection->QueryMessageArgumentName("Proto.Typed", 2, 1), "B");
  // Generation 2 lists A, B and C at positions 0, 1 and 2. B is an alias of A and takes no index,
  // so C has index 1 although its position is 2.
  EXPECT_EQ(info->QueryArgumentIndex(2, "C"), 1);
  EXPECT_EQ(reflection->QueryMessageArgumentName("Proto.Typed", 2, 3), "");
  EXPECT_EQ(reflection->QueryMessageArgumentName("Proto.Typed", 3, 0), "");
  // The argument name query needs the protocol in front of the message, unlike the descriptor
  // query, which accepts a bare name such as "Echo".
  EXPECT_EQ(reflection->QueryMessageArgumentName("Typed", 2, 0), "");
}

TEST_F(ProtocolReflectionTest, DescriptorCachesKeepTheFirstEntry) {
  SmartPointer<IMessageInfo> bare, full, byCode, again;
  bare.Attach(reflection->QueryMessageDescriptor("Echo"));
  full.Attach(reflection->QueryMessageDescriptor("Kernel.Host.Echo"));
  byCode.Attach(reflection->QueryMessageDescriptor(0x50007u));
  ASSERT_TRUE(bare);
  ASSERT_TRUE(full);
  // Descriptors are remembered by the text asked for, so the bare and the full name of one message
  // give two objects.
  EXPECT_NE(bare.operator IMessageInfo*(), full.operator IMessageInfo*());
  // For the code, the descriptor built first is kept, which here is the one asked for by the bare
  // name.
  EXPECT_EQ(byCode.operator IMessageInfo*(), bare.operator IMessageInfo*());
  EXPECT_STREQ(bare->GetProtocol(), "Kernel.Host");
  EXPECT_TRUE(bare->HasGeneration(1));

  // A description changed after its descriptor was built still yields the old descriptor.
  MergeTreeText(registry, "<root>: Kernel/Protocols\nKernel.Host : 6\n  Messages\n    Echo : 1\n");
  again.Attach(reflection->QueryMessageDescriptor("Kernel.Host.Echo"));
  EXPECT_EQ(again.operator IMessageInfo*(), full.operator IMessageInfo*());
  // The merged text would make the code 0x60001, but the remembered descriptor keeps the kind it
  // was built with.
  EXPECT_EQ(again->GetKind(), 0x50007u);
}

TEST_F(ProtocolReflectionTest, DescriptorsOfSpecialAndUnknownNames) {
  SmartPointer<IMessageInfo> info;
  info.Attach(reflection->QueryMessageDescriptor("Other.Default"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetKind(), 0x20000u);
  // Default has no key to read, so not even generation 0 is there, unlike Typed, whose Priority
  // key provides one.
  EXPECT_FALSE(info->HasGeneration(0));
  EXPECT_FALSE(info->HasGeneration(1));
  EXPECT_EQ(reflection->QueryMessageName(0x20000), "Other.Default");

  // A descriptor requires a described message. QueryMessageCode is more lenient and answers an
  // unknown message of a known protocol with the protocol's own code.
  for (char const* name : {"Other.Missing", "Missing.Echo", "Missing"}) {
    info.Attach(reflection->QueryMessageDescriptor(name));
    EXPECT_FALSE(info) << name;
  }
  info.Attach(reflection->QueryMessageDescriptor(0x90009u));
  EXPECT_FALSE(info);
}

TEST_F(ProtocolReflectionTest, ClearDisconnectsButKeepsRememberedValuesAndHandedOutDescriptors) {
  SmartPointer<IMessageInfo> held;
  held.Attach(reflection->QueryMessageDescriptor("Kernel.Host.CreateInstance"));
  int result = 0;
  // This fills the memory of the text form before Clear, so that the same question can be answered
  // afterwards without a registry.
  ASSERT_TRUE(reflection->QueryEnumValueCode("Mode.B", 1, result));
  ASSERT_TRUE(reflection->IsConnected());

  reflection->Clear();
  EXPECT_FALSE(reflection->IsConnected());
  EXPECT_EQ(reflection->QueryMessageCode("Kernel.Host.CreateInstance"), UnknownMessageCode);
  // Even "Default", which needs no protocol, is unknown without a connection; while connected it
  // gives 0.
  EXPECT_EQ(reflection->QueryMessageCode("Default"), UnknownMessageCode);
  EXPECT_EQ(reflection->QueryMessageName(0x50003), "");
  SmartPointer<IMessageInfo> cleared;
  cleared.Attach(reflection->QueryMessageDescriptor("Kernel.Host.CreateInstance"));
  EXPECT_FALSE(cleared);
  EXPECT_FALSE(reflection->IsFlagExists("Access"));
  SmartPointer<IVariant> value;
  value.Attach(reflection->QueryKey("Kernel/Protocols/Other"));
  EXPECT_FALSE(value);
  result = 0;
  EXPECT_TRUE(reflection->QueryEnumValueCode("Mode.B", 1, result));
  EXPECT_EQ(result, 7);
  // The descriptor carries its own data and the caller's reference keeps it alive, so it works on
  // after Clear.
  EXPECT_EQ(held->GetKind(), 0x50003u);
  EXPECT_EQ(held->QueryArgumentIndex(1, "Generation"), 0);

  // The same object can be loaded again after Clear, and names resolve as before.
  reflection->Load(registry);
  EXPECT_EQ(reflection->QueryMessageCode("Kernel.Host.CreateInstance"), 0x50003u);
}

TEST_F(ProtocolReflectionTest, KeysAreReadFromTheRegistryRoot) {
  SmartPointer<IVariant> value;
  value.Attach(reflection->QueryKey("Kernel/Protocols/Other/Messages/Big"));
  ASSERT_TRUE(value);
  EXPECT_EQ(Variant::ConvertTo<int>(value), 0x10001);
  // Paths start at the registry root, so the leading "Kernel/Protocols" cannot be left out.
  value.Attach(reflection->QueryKey("Other/Messages/Big"));
  EXPECT_FALSE(value);
  SmartPointer<IRegistryKey> key;
  key.Attach(reflection->OpenKey("Kernel/Protocols/Kernel.Host"));
  ASSERT_TRUE(key);
  EXPECT_STREQ(key->GetName(), "Kernel.Host");
  key.Attach(reflection->OpenKey("Kernel/Missing"));
  EXPECT_FALSE(key);
}

TEST_F(ProtocolReflectionTest, AValueWithoutAnIntegerConversionThrowsOutOfTheQuery) {
  Connect("<root>: Kernel/Protocols\nBroken : 1\n  Messages\n    Bad : 1\n");
  SmartPointer<IVariant> list;
  list.Attach(new Variant(static_cast<IExportable*>(nullptr)));
  // A null Exportable has no integer conversion.
  Adopt(reflection->OpenKey("Kernel/Protocols/Broken/Messages/Bad"))->SetValue(list);
  // The protocol's number is still intact at this point, so the exception comes from the message's
  // value. Changing the protocol first would leave that unproven.
  EXPECT_THROW(Adopt(reflection->QueryMessageDescriptor("Broken.Bad")), BadCastException);
  Adopt(reflection->OpenKey("Kernel/Protocols/Broken"))->SetValue(list);
  // The value was replaced after loading, so the throw shows that the query reads the protocol's
  // number from the registry and passes the conversion error on to the caller.
  EXPECT_THROW(reflection->QueryProtocolCode("Broken"), BadCastException);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
