// The option and condition language as one table of (text, what the loader knows, result,
// report), over a loader stand-in with an instance Reader of type CardReader and a
// configuration holding X2 at Device\Model and false at Flags\Debug.
#include "modules/schemeloader/optionlanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

// Answers the option language from plain members that each test fills in. RaiseFail only records
// and returns, so evaluation carries on after a failure, and the evaluator itself has to come back
// with the empty text the table expects.
class FakeLoader : public IOptionContext {
 public:
  RegistryKeyWrapper GetConfiguration() const override { return configuration; }
  RegistryKeyWrapper GetScheme() const override { return scheme; }
  // A missing name is no error here: the caller gets back its own fallback, so it must pass one
  // that it can tell from a real address.
  std::string FindInstance(std::string const& name, std::string const& fallback) const override {
    auto found = instances.find(name);
    return found == instances.end() ? fallback : found->second;
  }
  // Takes an address, not a name. <Reader> therefore needs two look-ups: "Reader" gives "7"
  // through FindInstance, then "7" gives "CardReader" here. An unknown address gives the empty
  // text.
  std::string QueryType(std::string const& address) const override {
    auto found = types.find(address);
    return found == types.end() ? "" : found->second;
  }
  void RaiseFail(int error, std::string const& text) override {
    fails.push_back(std::to_string(error) + " " + text);
  }

  RegistryKeyWrapper configuration;
  RegistryKeyWrapper scheme;
  std::map<std::string, std::string> instances;
  std::map<std::string, std::string> types;
  std::vector<std::string> fails;
};

// Taking the value as T by value turns a literal such as "X2" into a char const*, while false and
// 3 stay bool and int, so each is held in a Variant built from its own type. The Variant lives
// only until Put returns.
template <class T>
void Put(RegistryKeyWrapper const& key, char const* path, T value) {
  Variant held(value);
  key->CreateKey(path, &held);
}

RegistryKeyWrapper NewKey(char const* name) {
  return RegistryKeyWrapper::Adopt(new RegistryKey(name));
}

// NoConfiguration leaves the loader's configuration wrapper as it was default-constructed. The
// scheme, the instances and their types are filled in either way.
enum class Knows { Everything, NoConfiguration };

struct LanguageCase {
  char const* text;
  Knows knows;
  // Selects where typeof looks: false uses the running instances through FindInstance and
  // QueryType, true uses what the scheme's Instances key declares.
  bool declared;
  // Empty both for an empty option and for a failed one; only the report tells the two apart.
  char const* result;
  char const* report;  // the Fail raised, as "<error> <text>", or empty
};

// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of
// LanguageCase. Without it a failing row would be printed as raw bytes.
void PrintTo(LanguageCase const& c, std::ostream* os) {
  *os << c.text;
}

class OptionLanguageTable : public testing::TestWithParam<LanguageCase> {};

// Each row builds its own loader and its own OptionLanguage, so no cached condition can pass from
// one row to the next.
TEST_P(OptionLanguageTable, EvaluatesOneValue) {
  LanguageCase const& c = GetParam();
  FakeLoader loader;
  if (c.knows == Knows::Everything) {
    loader.configuration = NewKey("Config");
    Put(loader.configuration, "Device\\Model", "X2");
    Put(loader.configuration, "Flags\\Debug", false);
    // Held as text, unlike the bool above, so the rows with "!" cover both ways of storing a flag:
    // false turns into "True" and the text "True" into "False".
    Put(loader.configuration, "Flags\\Verbose", "True");
    // The rows expect ![Flags.Level] to give "False", although Negate turns a text other than
    // "True" into "True". Negating a bracketed parameter is thus not the same as negating its
    // text.
    Put(loader.configuration, "Flags\\Level", 3);
  }
  loader.scheme = NewKey("Scheme");
  Put(loader.scheme, "Instances\\Reader", "CardReader");
  // Typed and Defaulted both take their type from Device.Kind, which the configuration does not
  // hold. Only Defaulted has a Default beneath it, so it resolves to "PinPad", while Typed ends in
  // error 9.
  Put(loader.scheme, "Instances\\Typed", "[Device.Kind]");
  Put(loader.scheme, "Instances\\Defaulted", "[Device.Kind]");
  Put(loader.scheme, "Instances\\Defaulted\\Default", "PinPad");
  // Pad runs at address 8 but has no entry in the scheme. The same question about it is therefore
  // "True" when asked of the running instances and a failure when asked of the declared ones.
  loader.instances = {{"Reader", "7"}, {"Pad", "8"}};
  loader.types = {{"7", "CardReader"}, {"8", "PinPad"}};
  OptionLanguage language(loader);
  EXPECT_EQ(language.EvalOption(c.text, c.declared), c.result);
  // front() must not be called on an empty vector, so a row without a report compares as the empty
  // text.
  std::string const report = loader.fails.empty() ? "" : loader.fails.front();
  EXPECT_EQ(report, c.report);
  // Only the first report is compared above; this bound catches a failure that is reported a
  // second time while it spreads through AND, OR or "!".
  EXPECT_LE(loader.fails.size(), 1u);
}

// For the precedence row, the three conditions are False, False and True: (False AND False) OR
// True is "True", whereas False AND (False OR True) would be "False". A lone parameter that cannot
// be resolved comes back unchanged and without a report, but inside <eval: ...> a lacking
// configuration is an error. Rows are named by index, so inserting one renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, OptionLanguageTable,
    testing::Values(
        LanguageCase{"", Knows::Everything, false, "", ""},
        LanguageCase{"True", Knows::Everything, false, "True", ""},
        LanguageCase{"CardReader", Knows::Everything, false, "CardReader", ""},
        LanguageCase{"<Reader", Knows::Everything, false, "<Reader", ""},
        LanguageCase{"[Device.Model", Knows::Everything, false, "[Device.Model", ""},
        LanguageCase{"[Device.Model]", Knows::Everything, false, "X2", ""},
        LanguageCase{"[Device.Speed]", Knows::Everything, false, "[Device.Speed]", ""},
        LanguageCase{"[Device.Model]", Knows::NoConfiguration, false, "[Device.Model]", ""},
        LanguageCase{"![Flags.Debug]", Knows::Everything, false, "True", ""},
        LanguageCase{"![Flags.Verbose]", Knows::Everything, false, "False", ""},
        LanguageCase{"![Flags.Level]", Knows::Everything, false, "False", ""},
        LanguageCase{"![Flags.Missing]", Knows::Everything, false, "![Flags.Missing]", ""},
        LanguageCase{"<typeof: <Reader> is \"CardReader\">", Knows::Everything, false, "True", ""},
        LanguageCase{"<typeof: <Pad> in {\"CardReader\", \"PinPad\"}>", Knows::Everything, false, "True", ""},
        LanguageCase{"<eval: [Device.Model] in {\"X1\", \"X2\"}>", Knows::Everything, false, "True", ""},
        LanguageCase{"!<eval: [Device.Model] is \"X1\">", Knows::Everything, false, "True", ""},
        LanguageCase{"<typeof: <Reader> is \"CardReader\"> AND <eval: [Device.Model] is \"X1\">",
                     Knows::Everything, false, "False", ""},
        // AND binds more tightly than OR.
        LanguageCase{"<eval: [Device.Model] is \"X1\"> AND <eval: [Device.Model] is \"X1\"> OR "
                     "<eval: [Device.Model] is \"X2\">",
                     Knows::Everything, false, "True", ""},
        LanguageCase{"!<typeof: <Reader> is \"CardReader\"> OR <eval: [Device.Model] is \"X1\">",
                     Knows::Everything, false, "False", ""},
        LanguageCase{"<eval: [Device.Model] is \"X1\"> OR !<eval: [Device.Model] is \"X1\">",
                     Knows::Everything, false, "True", ""},
        // The letters of an operator inside a name or a quoted text are no operator.
        LanguageCase{"<typeof: <ORDERS> is \"Queue\">", Knows::Everything, false, "",
                     "2 Не задан экземпляр <ORDERS> из условия CreateIf: <typeof: <ORDERS> is \"Queue\">"},
        LanguageCase{"<eval: [Device.Model] is \"WAND OR ROD\">", Knows::Everything, false, "False", ""},
        LanguageCase{"<typeof: <Reader> is CardReader>", Knows::Everything, false, "",
                     "2 Неизвестное выражение из условия CreateIf : <typeof: <Reader> is CardReader>"},
        LanguageCase{
            "<typeof: <Reader> equals \"CardReader\">", Knows::Everything, false, "",
            "2 Неизвестное выражение из условия CreateIf : <typeof: <Reader> equals \"CardReader\">"},
        LanguageCase{"<eval: [Device.Model] in {}>", Knows::Everything, false, "",
                     "2 Не заданы допустимые типы из условия CreateIf: <eval: [Device.Model] in {}>"},
        LanguageCase{"<eval: [Device.Model] in {,,}>", Knows::Everything, false, "",
                     "2 Не заданы допустимые типы из условия CreateIf: <eval: [Device.Model] in {,,}>"},
        LanguageCase{"<eval: Model is \"X2\">", Knows::Everything, false, "False", ""},
        LanguageCase{"<eval: [Device.Model] is \"X2\">", Knows::NoConfiguration, false, "",
                     "2 Не задано значение в файле конфигурации для условия CreateIf : <eval: [Device.Model] "
                     "is \"X2\">"},
        LanguageCase{
            "<typeof: <Nobody> is \"CardReader\">", Knows::Everything, false, "",
            "2 Не задан экземпляр <Nobody> из условия CreateIf: <typeof: <Nobody> is \"CardReader\">"},
        LanguageCase{"<Reader>", Knows::Everything, false, "",
                     "2 Ошибка вычисления значения CreateIf: <Reader>. Используйте верный синтаксис!"},
        LanguageCase{"<other: <Reader> is \"CardReader\">", Knows::Everything, false, "False", ""},
        LanguageCase{"< typeof: <Reader> is \"CardReader\">", Knows::Everything, false, "False", ""},
        // A failure spreads through every combination.
        LanguageCase{"<Reader> OR <typeof: <Reader> is \"CardReader\">", Knows::Everything, false, "",
                     "2 Ошибка вычисления значения CreateIf: <Reader>. Используйте верный синтаксис!"},
        // Declared: the type the scheme declares, its Default when that names a parameter.
        LanguageCase{"<typeof: <Reader> is \"CardReader\">", Knows::NoConfiguration, true, "True", ""},
        LanguageCase{"<typeof: <Defaulted> is \"PinPad\">", Knows::Everything, true, "True", ""},
        LanguageCase{"<typeof: <Typed> is \"PinPad\">", Knows::Everything, true, "",
                     "9 Не указано значение по умолчанию для параметра [Device.Kind]"},
        LanguageCase{"<typeof: <Pad> is \"PinPad\">", Knows::Everything, true, "",
                     "2 Не задан экземпляр <Pad> из условия CreateIf: <typeof: <Pad> is \"PinPad\">"}),
    [](testing::TestParamInfo<LanguageCase> const& info) { return "Row" + std::to_string(info.index); });

// Results are cached by the text of the condition, so a later change of the configuration does not
// reach a condition that has already been evaluated.
TEST(OptionLanguage, AConditionKeepsItsFirstResultForTheLoadersLife) {
  FakeLoader loader;
  loader.configuration = NewKey("Config");
  Put(loader.configuration, "Device\\Model", "X2");
  OptionLanguage language(loader);
  std::string const condition = "<eval: [Device.Model] is \"X2\">";
  EXPECT_EQ(language.EvalOption(condition, false), "True");
  Variant changed("X1");
  loader.configuration->SetKeyValue("Device\\Model", &changed);
  // A fresh evaluation would compare "X1" with "X2" and give "False"; "True" can only come from
  // the cache.
  EXPECT_EQ(language.EvalOption(condition, false), "True");
  // The negation is applied to the cached "True". Evaluated afresh, the condition would be "False"
  // and its negation "True".
  EXPECT_EQ(language.EvalOption("!" + condition, false), "False");
  // The negated form has found the entry of the plain condition and added none of its own.
  EXPECT_EQ(language.GetConditionCache().size(), 1u);
}

struct LogicCase {
  char const* a;
  char const* b;
  char const* andResult;
  char const* orResult;
};

// Only "True" counts as true and any other non-empty text counts as false, so "X2" AND "True" is
// "False". The empty text stands for a failure and wins on either side, even in an OR whose other
// side is "True".
TEST(OptionLanguage, ThreeValuedLogicLetsTheEmptyTextWin) {
  LogicCase const cases[] = {
      {"True", "True", "True", "True"},
      {"True", "False", "False", "True"},
      {"False", "False", "False", "False"},
      {"True", "", "", ""},
      {"", "True", "", ""},
      {"X2", "True", "False", "True"},
  };
  for (LogicCase const& c : cases) {
    // The first operand is made a std::string because two char const* cannot be joined with +.
    SCOPED_TRACE(std::string(c.a) + "," + c.b);
    EXPECT_EQ(CombineAnd(c.a, c.b), c.andResult);
    EXPECT_EQ(CombineOr(c.a, c.b), c.orResult);
  }
  EXPECT_EQ(Negate("True"), "False");
  EXPECT_EQ(Negate("X2"), "True");
  EXPECT_EQ(Negate(""), "");
}

// The third argument chooses between cutting at any single character of the delimiter (false) and
// at the delimiter as a whole (true). The fourth keeps empty pieces, so "a,,b" gives two pieces
// without it and three with it.
TEST(OptionLanguage, SplitCutsAtCharactersOrAtTheWholeDelimiter) {
  using Pieces = std::vector<std::string>;
  // The extra parentheses keep the preprocessor from taking the commas inside the braces as
  // separators of macro arguments.
  EXPECT_EQ(Split("a,,b", ",", false, false), (Pieces{"a", "b"}));
  EXPECT_EQ(Split("a,,b", ",", false, true), (Pieces{"a", "", "b"}));
  EXPECT_EQ(Split("a::b", "::", true, false), (Pieces{"a", "b"}));
  EXPECT_EQ(Split("a;b,c", ",;", false, false), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(Split("", "", false, false), Pieces{});
  // With empty pieces kept, an empty text is one empty piece; without them, as in the line above,
  // it is no piece at all.
  EXPECT_EQ(Split("", "", false, true), Pieces{""});
}

// "directed" is the tail of "undirected" and "direct" is the start of "directed", so a search for
// part of a word would confuse them. A word that is not known gives Unknown instead of an error.
TEST(OptionLanguage, LinkKindsAreMatchedWholeAndCaseSensitively) {
  EXPECT_EQ(g_LinkKindParser["directed"], LinkKind::Directed);
  EXPECT_EQ(g_LinkKindParser["undirected"], LinkKind::Undirected);
  EXPECT_EQ(g_LinkKindParser["Directed"], LinkKind::Unknown);
  EXPECT_EQ(g_LinkKindParser["direct"], LinkKind::Unknown);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
