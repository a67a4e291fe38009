// Validation of one instance's values against its module image: one row per declaration
// and value, with the lines it adds (every fault one line, "\n" after each).
#include <gtest/gtest.h>

#include <string>

#include "modules/schemeloader/properties.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {
namespace {

// One table row. The lines field must equal the whole message, character for character, so a row
// with several faults also fixes their order; an empty one says that validation adds nothing.
struct ValidationCase {
  char const* name;
  char const* declaration;  // the image's subtree, below its key, in TreeText
  // The literal's form decides the variant type: 5 is an integer, "5" a text and {1, 2, 3} an
  // array, and the type check looks at that before the contents.
  char const* value;        // the value of P as a TreeText literal; empty for none
  char const* lines;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(ValidationCase const& c, std::ostream* os) {
  *os << c.name;
}

// The lines that validating the value (a TreeText literal, or none when empty) against the
// declaration adds.
std::string ValidationLines(std::string const& declaration, std::string const& literal) {
  // The text holds up to two trees: the image at Corvantis\Images\T and, if there is a value, V
  // under Values. T stands at column zero, so declaration lines need two leading spaces to land
  // below it.
  std::string text = "<root>: Corvantis\\Images\nT\n" + declaration;
  if (!literal.empty()) text += "<root>: Values\nV\n  P : " + literal + "\n";
  SmartPointer<IRegistry> registry = Kernel::Testing::RegistryFromTreeText(text.c_str());
  Properties record(RegistryKeyWrapper::Adopt(registry->Open("Corvantis/Images/T", false)));
  record.Activate();
  // With no literal SetProperty is never called, which is how a row reaches the branches for an
  // absent mandatory, auto or optional declaration; the record then holds only what the image
  // itself gives it.
  if (!literal.empty()) {
    SmartPointer<IVariant> value;
    // Read back from the registry rather than built here, the value has the type the registry
    // gives that literal, so TextForAnInteger really sets a text against int.
    value.Attach(RegistryKeyWrapper::Adopt(registry->Open("Values/V", false))->GetSubKeyValue("P"));
    record.SetProperty("P", value);
  }
  // Validate never looks at Default, so MandatoryWithDefault can pass only if the record already
  // holds the default as P's value at this point.
  return record.Validate().ErrorMessage();
}

class ValidationTable : public testing::TestWithParam<ValidationCase> {};

// Runs once per row, each time with a new registry and record, which matters because a record
// keeps the lines of its earlier validations.
TEST_P(ValidationTable, AddsItsLines) {
  ValidationCase const& c = GetParam();
  EXPECT_EQ(ValidationLines(c.declaration, c.value), c.lines);
}

// A pattern whose look-ahead scans the rest of a long text at every step of its repetition
// stops at the matcher's bound of work, with the pattern's error line.
TEST(PatternValidation, AMatchThatNeedsTooMuchWorkFailsWithItsLimit) {
  // At each of the 600000 letters the look-ahead reads on to the exclamation mark, about 600000 *
  // 600000 / 2 = 180000000000 steps in all, far above the limit of 1000000000. The matcher gives
  // up without an answer, so CheckPattern reports its error and not a plain mismatch.
  std::string const declaration =
      "  Properties\n    P : \"optional\"\n      Pattern : \"(?:(?=[^!]*!)[a-z])*!\"\n      Type : "
      "\"string\"\n";
  EXPECT_EQ(
      ValidationLines(declaration, "\"" + std::string(600000, 'a') + "!x\""),
      "  - Ошибка вычисления шаблона для свойства P. Exception: the pattern needs too much work on this text "
      "(it reached the limit of 1000000000 units of work)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, ValidationTable,
    testing::Values(
        ValidationCase{"NothingDeclared", "  Version : \"1\"\n", "5", ""},
        ValidationCase{"MandatoryAbsent", "  Properties\n    P : \"mandatory\"\n      Type : \"int\"\n", "",
                       "  - Значение обязательного свойства P не задано\n"},
        ValidationCase{"MandatoryWithDefault", "  Properties\n    P : \"mandatory\"\n      Default : 1\n", "",
                       ""},
        ValidationCase{"AutoAbsent", "  Properties\n    P : \"auto\"\n", "",
                       "  - Значение автоматического свойства P не задано\n"},
        ValidationCase{"OptionalAbsent", "  Properties\n    P : \"optional\"\n      Type : \"int\"\n", "",
                       ""},
        ValidationCase{"KindWithACapital", "  Properties\n    P : \"Mandatory\"\n      Type : \"int\"\n",
                       "\"x\"", ""},
        ValidationCase{"UnknownType", "  Properties\n    P : \"optional\"\n      Type : \"float\"\n", "1",
                       "  - Тип свойства P неизвестен\n"},
        ValidationCase{"TextForAnInteger",
                       "  Properties\n    P : \"optional\"\n      Range : \"[1,3]\"\n      Type : \"int\"\n",
                       "\"5\"", "  - Значение свойства P не соответствует заданному типу. Ожидается int\n"},
        ValidationCase{"IntegerInRange",
                       "  Properties\n    P : \"optional\"\n      Range : \"[1,10]\"\n      Type : \"int\"\n",
                       "10", ""},
        ValidationCase{"IntegerOutOfRange",
                       "  Properties\n    P : \"optional\"\n      Range : \"(1,10)\"\n      Type : \"int\"\n",
                       "10", "  - Значение свойства P не попадает в диапазон\n"},
        ValidationCase{
            "RangeOfThreePieces",
            "  Properties\n    P : \"optional\"\n      Range : \"[1,5,9]\"\n      Type : \"int\"\n", "2",
            "  - Диапазон значений свойства P задан некорректно\n"},
        ValidationCase{
            "PatternMatched",
            "  Properties\n    P : \"optional\"\n      Pattern : \"[0-9]+\"\n      Type : \"string\"\n",
            "\"123\"", ""},
        ValidationCase{
            "PatternMissedByAPart",
            "  Properties\n    P : \"optional\"\n      Pattern : \"[0-9]+\"\n      Type : \"string\"\n",
            "\"12a\"", "Значение свойства P не удовлетворяет шаблону\n"},
        ValidationCase{
            "PatternOfAnotherGrammar",
            "  Properties\n    P : \"optional\"\n      Pattern : \"a(?<=a)\"\n      Type : \"string\"\n",
            "\"a\"",
            "  - Ошибка вычисления шаблона для свойства P. Exception: look-behind (?<= or (?<! is not part "
            "of the "
            "ECMAScript grammar at offset 1\n"},
        ValidationCase{"NumericWithDots", "  Properties\n    P : \"optional\"\n      Type : \"numeric\"\n",
                       "\"1.2.3\"", ""},
        ValidationCase{"NumericWithASign", "  Properties\n    P : \"optional\"\n      Type : \"numeric\"\n",
                       "\"-1\"", "  - Значение свойства P не соответствует типу numeric\n"},
        ValidationCase{"BoolAsText",
                       "  Properties\n    P : \"optional\"\n      Allowed : 7\n      Type : \"bool\"\n",
                       "\"True\"", ""},
        ValidationCase{"BoolThatIsNone", "  Properties\n    P : \"optional\"\n      Type : \"bool\"\n",
                       "\"yes\"", "  - Значение свойства P не соответствует типу bool\n"},
        ValidationCase{"AllowedSingleValue", "  Properties\n    P : \"optional\"\n      Allowed : 7\n", "7",
                       ""},
        ValidationCase{"AllowedTextIsNoNumber",
                       "  Properties\n    P : \"optional\"\n      Allowed : {1, 2}\n", "\"2\"",
                       "  - Значение P не содержится в массиве допустимых значений\n"},
        ValidationCase{"AllowedEmpty", "  Properties\n    P : \"optional\"\n      Allowed : {}\n", "1",
                       "  - Для свойства P не задан массив допустимых значений\n"},
        ValidationCase{
            "LengthExact",
            "  Properties\n    P : \"optional\"\n      Length : 4\n      Type : \"vector<byte>\"\n",
            "{1, 2, 3}", "  - Значение свойства P имеет неверную длину\n"},
        ValidationCase{
            "LengthAsText",
            "  Properties\n    P : \"optional\"\n      Length : \"4\"\n      Type : \"list<string>\"\n",
            "{\"a\", \"b\", \"c\", \"d\"}", ""},
        ValidationCase{"LengthRangeEmptyList",
                       "  Properties\n    P : \"optional\"\n      LengthRange : \"[1,3]\"\n      Type : "
                       "\"list<string>\"\n",
                       "{}", "  - Длина значения свойства P не попадает в диапазон\n"},
        ValidationCase{"LengthRangeMalformed",
                       "  Properties\n    P : \"optional\"\n      LengthRange : \"[1,3\"\n      Type : "
                       "\"list<string>\"\n",
                       "{\"a\"}", "  - Диапазон длины значения свойства P задан некорректно\n"},
        ValidationCase{
            "ByteAbove255",
            "  Properties\n    P : \"optional\"\n      Length : 1\n      Type : \"vector<byte>\"\n", "{300}",
            "  - Значение свойства P не соответствует заданному типу\n"},
        ValidationCase{"MandatoryRoleAbsent",
                       "  Connections\n    R : \"mandatory\"\n      Dimension : \"[1,..]\"\n", "",
                       "  - Значение обязательной роли R не задано\n"},
        ValidationCase{"AutoRoleAbsent", "  Connections\n    R : \"auto\"\n", "",
                       "  - Значение auto роли R не задано\n"},
        ValidationCase{"OptionalRoleUnderItsDimension",
                       "  Connections\n    R : \"optional\"\n      Dimension : \"[1,..]\"\n", "",
                       "  - По роли R подключено недопустимое количество модулей\n"},
        ValidationCase{"DimensionOfOnePiece",
                       "  Connections\n    R : \"optional\"\n      Dimension : \"[1,\"\n", "",
                       "  - Диапазон количества модулей, подключаемых по роли R задан неверно\n"},
        ValidationCase{"DimensionWithAnEmptyBound",
                       "  Connections\n    R : \"optional\"\n      Dimension : \"[1, \"\n", "",
                       "  - Диапазон количества модулей, подключаемых по роли R задан некорректно\n"},
        // Properties before roles, each in the name order of its declarations.
        ValidationCase{"EveryFaultOneLine",
                       "  Connections\n    R : \"mandatory\"\n  Properties\n    A : \"mandatory\"\n    P : "
                       "\"optional\"\n"
                       "      Type : \"int\"\n",
                       "\"x\"",
                       "  - Значение обязательного свойства A не задано\n"
                       "  - Значение свойства P не соответствует заданному типу. Ожидается int\n"
                       "  - Значение обязательной роли R не задано\n"}),
    [](testing::TestParamInfo<ValidationCase> const& info) { return std::string(info.param.name); });

// Validation has two lasting effects on a record: it may replace a text by a Boolean, and it
// appends to the lines kept from earlier runs. Both are fixed here, so a caller must not expect a
// second run to start afresh.
TEST(Validation, ABoolTextBecomesABooleanAndRunningTwiceRepeatsTheLines) {
  SmartPointer<IRegistry> registry = Kernel::Testing::RegistryFromTreeText(
      "<root>: Corvantis\\Images\nT\n  Properties\n    B : \"optional\"\n      Type : \"bool\"\n"
      "    M : \"mandatory\"\n");
  Properties record(RegistryKeyWrapper::Adopt(registry->Open("Corvantis/Images/T", false)));
  SmartPointer<IVariant> text;
  text.Attach(new Variant("True"));
  record.SetProperty("B", text);
  record.Validate();
  // The stored value is read back after the first run, as it is SetProperty inside CheckTypedValue
  // that swaps the text for a Boolean.
  SmartPointer<IVariant> value;
  value.Attach(record.GetValue("B"));
  EXPECT_EQ(value->GetType(), VariantType::Boolean);
  // On the second run B is already a Boolean and passes the type check directly, adding nothing. M
  // is still absent, and its line is appended to the one kept from the first run: two equal lines,
  // not one.
  EXPECT_EQ(
      record.Validate().ErrorMessage(),
      "  - Значение обязательного свойства M не задано\n  - Значение обязательного свойства M не задано\n");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::SchemeLoader
