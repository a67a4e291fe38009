// TreeText text, written as Ybc and read back, gives the same hives and the same registry.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registry.h"
#include "kernel/tests/ybc_testing.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::YbcTesting;

// Merges the hives into a new Registry and dumps the whole tree from its root key, so two sets of
// hives can be compared by their merged effect as well as hive by hive.
std::string RegistryDumpOf(IEnumeration<IRegistryHive*>* hives) {
  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  registry->AddHives(hives);
  SmartPointer<IRegistryKey> root;
  root.Attach(registry->Open("", false));
  std::string out;
  DumpKey(root, 0, out);
  return out;
}

// The name has two uses: gtest finds PrintTo by argument-dependent lookup and prints it in place
// of the raw bytes, and the generator at the end of the instantiation makes it the test's suffix.
// It must therefore be unique and hold only characters gtest accepts in test names.
struct RoundTripCase {
  char const* name;
  char const* text;
  friend void PrintTo(RoundTripCase const& c, std::ostream* out) { *out << c.name; }
};

class YbcRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Both enumerations are walked several times here, so they must be able to start over after each
// pass.
TEST_P(YbcRoundTrip, GivesTheSameHivesAndRegistry) {
  SmartPointer<IEnumeration<IRegistryHive*>> original, loaded;
  original.Attach(HivesFromText(GetParam().text));
  Bytes const image = YbcDataSource::BuildImage(original);
  loaded.Attach(LoadImage(image));
  // EXPECT rather than ASSERT lets the later comparisons still run and report when this one fails.
  EXPECT_EQ(Dump(loaded), Dump(original));
  EXPECT_EQ(RegistryDumpOf(loaded), RegistryDumpOf(original));
  // By now the loaded hives have also been added to a Registry, so a merge that altered what the
  // image records of them would show up here too.
  EXPECT_EQ(YbcDataSource::BuildImage(loaded), image);  // writing again changes no byte
}

// Values covers the kinds of value, among them integers one step outside the signed 32-bit range.
// Copy is at depth 1, so its link is looked up under Device and takes Port's value, 3. UnitLayout
// yields three hives, the first and last with the same root. In Documented, the first note
// precedes any key and goes to the hive's data key, while the second goes to Key, the key placed
// last.
INSTANTIATE_TEST_SUITE_P(Texts, YbcRoundTrip,
                         ::testing::Values(RoundTripCase{"Values",
                                                         "<root>: Sample/Path\n"
                                                         "Device : \"Printer; model A\"\n"
                                                         "  Port : 3\n"
                                                         "  Speeds : {9600, 19200, 0x4B00}\n"
                                                         "  Enabled : True\n"
                                                         "  Disabled : False\n"
                                                         "  Mode : fast\n"
                                                         "  Copy : @link:Port\n"
                                                         "Big : 2147483648\n"
                                                         "Negative : -2147483649\n"
                                                         "Hex : 0xFFFFFFFF\n"
                                                         "Text : \"Ключ \"\"в кавычках\"\"\"\n"
                                                         "Nested : {1, {2, {3, \"x,y\"}}, {}, True}\n"
                                                         "Notes : @nonytx\n"
                                                         "  first line\n"
                                                         "    second line\n"
                                                         "Empty :\n"},
                                           RoundTripCase{"UnitLayout",
                                                         "<root>: Corvantis\\Images\n"
                                                         "Corvantis.Framework.Kernel.FileSystem\n"
                                                         "  Dependencies\n"
                                                         "    Corvantis.Framework.Kernel : 1\n"
                                                         "    Corvantis.Waymark.Kernel.FileSystem : {1, 2}\n"
                                                         "  Generations : {1, 2}\n"
                                                         "  Protocols\n"
                                                         "    Kernel.FileSystem : {1, 2}\n"
                                                         "\n"
                                                         "<root>: Kernel/StateMachines\n"
                                                         "Corvantis.Framework.Kernel.FileSystem\n"
                                                         "  Initial\n"
                                                         "    Start : Working\n"
                                                         "\n"
                                                         "<root>: Corvantis\\Images\n"
                                                         "Other : 7\n"},
                                           RoundTripCase{"Documented",
                                                         "<root>: Docs\n"
                                                         "| about the hive\n"
                                                         "Key : 1\n"
                                                         "  | about the key\n"
                                                         "  Child : 2\n"}),
                         [](auto const& info) { return std::string(info.param.name); });

// Only the reloaded hives reach the registry. Each path is opened with the opposite separator to
// the one in its header, so both spellings must lead to the same key.
TEST(YbcRegistryMerge, UnitHivesLandUnderTheirRoots) {
  SmartPointer<IEnumeration<IRegistryHive*>> original, loaded;
  // Two spaces of indentation give depth 1, which places Generations under Unit; the blank line
  // ends the first hive.
  original.Attach(
      HivesFromText("<root>: Corvantis\\Images\nUnit\n  Generations : {1, 2}\n"
                    "\n<root>: Kernel/StateMachines\nUnit : \"machine\"\n"));
  loaded.Attach(LoadImage(YbcDataSource::BuildImage(original)));
  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  registry->AddHives(loaded);
  SmartPointer<IRegistryKey> generations, machine;
  generations.Attach(registry->Open("Corvantis/Images/Unit/Generations", false));
  machine.Attach(registry->Open("Kernel\\StateMachines\\Unit", false));
  // A fatal check, since both pointers are dereferenced below.
  ASSERT_TRUE(generations && machine);
  SmartPointer<IVariant> value;
  value.Attach(generations->GetValue());
  // The description names each element's type, so a changed integer width would fail even with
  // equal numbers.
  EXPECT_EQ(YbcTesting::Describe(value), "[Int32 1, Int32 2]");
  value.Attach(machine->GetValue());
  EXPECT_EQ(YbcTesting::Describe(value), "String machine");
}

}  // namespace
