// The data sets of a script: which sections are refused, which values the variables take on
// activation, and which name a Call step means.
#include "modules/tester/datasets.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/tester/moduleroster.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::Tester {
namespace {

// Default holds a, b and proc. Other gives its own b and proc, adds far and has no a, so a test
// can tell a value taken from the chosen set from one that falls back to Default. Empty is a name
// with nothing under it.
constexpr char Sets[] =
    "  Default\n    a : 1\n    b : \"two\"\n    proc : \"DefaultProc\"\n"
    "  Other\n    b : \"other\"\n    proc : \"OtherProc\"\n    far : \"[<where>]\"\n"
    "  Empty\n";

// Builds one registry with two roots, the script under T and the data file under D. The sets text
// is pasted under Datasets, so it needs two blanks of indent and a final newline, or the line of
// root D would run on from it.
struct Script {
  explicit Script(std::string const& sets, char const* data = "")
      : registry(Kernel::Testing::RegistryFromTreeText(
            ("<root>: T\nDatasets\n" + sets + "<root>: D\n" + data).c_str())) {}

  RegistryKeyWrapper Key(char const* path) const {
    return RegistryKeyWrapper::Adopt(registry->Open(path, false));
  }

  SmartPointer<IRegistry> registry;
};

// The brackets make the name a reference: with false as second argument a bare name would come
// back as its own text.
std::string Text(Evaluator& values, char const* name) {
  return values.EvalString(std::string("<") + name + ">", false);
}

// Default must exist whichever set is chosen, but only a chosen set other than Default is refused
// for being empty. An empty name is refused with or without a section. Without a section Select
// accepts the name Other, which Activate refuses later.
TEST(DataSetsTest, TheChosenSetMustBeThere) {
  struct {
    char const* name;
    char const* sets;  // null: the script has no Datasets section
    char const* chosen;
    int code;  // 0: selected
  } const cases[] = {
      {"DefaultAlone", "  Default\n    a : 1\n", "Default", 0},
      {"AnEmptyDefault", "  Default\n", "Default", 0},
      {"AnotherSet", Sets, "Other", 0},
      {"NoSectionAtAll", nullptr, "Other", 0},
      {"NoDefault", "  Other\n    a : 1\n", "Other", static_cast<int>(TesterErrors::DataSetMissing)},
      {"AnUnknownSet", Sets, "Missing", static_cast<int>(TesterErrors::DataSetMissing)},
      {"AnEmptyChosenSet", Sets, "Empty", static_cast<int>(TesterErrors::DataSetEmpty)},
      {"AnEmptyName", Sets, "", static_cast<int>(TesterErrors::ScriptNotSet)},
      {"AnEmptyNameWithoutSection", nullptr, "", static_cast<int>(TesterErrors::ScriptNotSet)},
  };
  for (auto const& c : cases) {
    // A std::string can't be made from null, so a row without a section builds an unused empty one
    // here and hands Select an empty key instead.
    Script const script(c.sets ? c.sets : "");
    DataSets sets;
    sets.Choose(c.chosen);
    std::optional<Failure> const failure =
        sets.Select(c.sets ? script.Key("T/Datasets") : RegistryKeyWrapper());
    EXPECT_EQ(failure ? static_cast<int>(failure->code) : 0, c.code) << c.name;
    if (!failure) {
      EXPECT_EQ(sets.Defined(), c.sets != nullptr) << c.name;
    }
  }
}

TEST(DataSetsTest, TheChosenSetsValuesWinOverDefaults) {
  Script const script(Sets, "Config\n  here\n    value : 42\n");
  DataSets sets;
  sets.Choose("Other");
  ASSERT_FALSE(sets.Select(script.Key("T/Datasets")));
  sets.SetDataFile(script.Key("D"));
  ModuleRoster modules;
  Evaluator values(modules, nullptr);
  // Has to be set before Activate, where far's text becomes [Config.here.value] and then the 42
  // found at that path.
  values.SetVariable("where", "Config.here.value");
  std::optional<Failure> const failure = sets.Activate(values);
  ASSERT_FALSE(failure) << failure->text;
  EXPECT_EQ(Text(values, "a"), "1");
  EXPECT_EQ(Text(values, "b"), "other");
  EXPECT_EQ(Text(values, "far"), "42") << "taken from the data file at the evaluated path";
}

TEST(DataSetsTest, AValueMissingFromTheDataFileIsRefused) {
  Script const script(Sets, "Config\n  elsewhere\n    value : 42\n");
  // The first pass has a data file without the path, the second has no data file; both must end in
  // the same code and text.
  for (bool const withDataFile : {true, false}) {
    DataSets sets;
    sets.Choose("Other");
    ASSERT_FALSE(sets.Select(script.Key("T/Datasets")));
    if (withDataFile) sets.SetDataFile(script.Key("D"));
    ModuleRoster modules;
    Evaluator values(modules, nullptr);
    values.SetVariable("where", "Config.here.value");
    std::optional<Failure> const failure = sets.Activate(values);
    ASSERT_TRUE(failure) << withDataFile;
    EXPECT_EQ(failure->code, TesterErrors::DataSetVariableNotLoaded);
    EXPECT_EQ(failure->text, "Не смогли загрузить переменную far из набора данных");
  }
}

TEST(DataSetsTest, WithoutDataSetsOnlyDefaultMayBeChosen) {
  ModuleRoster modules;
  Evaluator values(modules, nullptr);
  DataSets sets;
  // Nothing has been chosen yet, and Activate still succeeds, just as it would for Default.
  ASSERT_FALSE(sets.Select(RegistryKeyWrapper()));
  EXPECT_FALSE(sets.Activate(values));
  sets.Choose("Other");
  ASSERT_FALSE(sets.Select(RegistryKeyWrapper()));
  std::optional<Failure> const failure = sets.Activate(values);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, TesterErrors::DataSetMissing);
}

// Resolve looks in the chosen set, then in Default, and otherwise gives the name back. Other has
// no a, so a means Default's 1. Select is enough for this; no Activate is needed.
TEST(DataSetsTest, ACallMeansTheNameTheSetsGiveIt) {
  Script const script(Sets);
  struct {
    char const* chosen;
    char const* written;
    char const* meant;
  } const cases[] = {
      {"Other", "proc", "OtherProc"}, {"Default", "proc", "DefaultProc"},
      {"Other", "b", "other"},        {"Other", "a", "1"},
      {"Other", "Plain", "Plain"},
  };
  for (auto const& c : cases) {
    DataSets sets;
    sets.Choose(c.chosen);
    ASSERT_FALSE(sets.Select(script.Key("T/Datasets")));
    EXPECT_EQ(sets.Resolve(c.written), c.meant) << c.chosen << " " << c.written;
  }
  DataSets without;
  EXPECT_EQ(without.Resolve("proc"), "proc") << "a script without data sets";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester
