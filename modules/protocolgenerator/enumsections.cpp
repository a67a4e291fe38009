// The enumeration and flag-set sections of a generation block.

#include <cstdint>
#include <set>
#include <string>

#include "kernel/core/utils.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

constexpr char Quote = '"';

bool HoldsText(RegistryKeyWrapper const& value) {
  VariantType const type = ValueTypeOf(value);
  return type == VariantType::String || type == VariantType::Empty;
}

// The number of an enumeration value at its position (from 1): a decimal text is its number,
// any other text (or none) the position; the number is stored in the description so that the
// later sections read it there.
int NumberEnumerationValue(RegistryKeyWrapper& value, int position) {
  if (!HoldsText(value)) return value.GetValue<int>();
  std::string const text = TextOf(value);
  int const number = Utils::IsNumber(text) ? std::atoi(text.c_str()) : position;
  value.SetValue<int>(number);
  return number;
}

// The number of a flag at its position (from 1): a text (or none) takes the position's bit, the
// 32nd the highest bit of the int (a negative number). The description check refuses flags whose
// position leaves the 32 bits.
int NumberFlag(RegistryKeyWrapper const& value, int position) {
  if (!HoldsText(value)) return value.GetValue<int>();
  return static_cast<int>(std::uint32_t{1} << (position - 1));
}

// The number that the validator and the conversion read: by now every value of the
// generation holds its number.
int StoredNumber(RegistryKeyWrapper const& value, int position) {
  return HoldsText(value) ? position : value.GetValue<int>();
}

// The validator's test of a flag value against the mask of all flags. With the highest bit in
// the mask an int holds no value beyond it, and "value <= mask" would take none but the
// negative ones: the value is compared as the unsigned bits it carries.
std::string MaskTest(int mask) {
  if (mask >= 0) return "value <= " + std::to_string(mask) + ";";
  return "static_cast<unsigned int>(value) <= " + std::to_string(static_cast<unsigned int>(mask)) + "u;";
}

void WriteSummary(HeaderScript& script, std::string const& documentation) {
  if (documentation.empty()) return;
  script.WriteLine("/// <summary> ");
  WriteComment(script, "/// ", documentation);
  script.WriteLine("/// </summary>");
}

// "name = number," for every value but the last, which has no comma; its documentation
// follows behind marker.
void WriteValue(HeaderScript& script, RegistryKeyWrapper const& value, int number, bool last,
                char const* marker) {
  WriteWithComment(script, NameOf(value) + " = " + std::to_string(number) + (last ? "" : ","), marker,
                   DocumentationOf(value));
}

// "enum class name { ... };" with the values of one generation, each numbered.
void WriteEnumeration(HeaderScript& script, std::string const& name, RegistryKeyWrapper const& values) {
  script.WriteLine("enum class " + name);
  script.WriteLine("{");
  script.IncreaseIndentation(IndentStep);
  unsigned int const count = ChildCount(values);
  int position = 0;
  values.VisitChildren([&](RegistryKeyWrapper const& value) {
    ++position;
    RegistryKeyWrapper stored = value;
    int const number = NumberEnumerationValue(stored, position);
    WriteValue(script, value, number, static_cast<unsigned int>(position) >= count, " // ");
  });
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("};");
  script.WriteLine("");
}

// IsValid<name>Value: true for the numbers of the values, tested as runs of consecutive numbers.
void WriteValidator(HeaderScript& script, std::string const& name, RegistryKeyWrapper const& values) {
  std::set<int> numbers;
  int position = 0;
  values.VisitChildren(
      [&](RegistryKeyWrapper const& value) { numbers.insert(StoredNumber(value, ++position)); });

  script.WriteLine("/// <summary>");
  script.WriteLine(Utf8(u8"/// Валидатор корректности значения для перечислимого типа ") + name);
  script.WriteLine("/// </summary>");
  script.WriteLine("inline bool IsValid" + name + "Value(const int value)");
  script.WriteLine("{");
  script.Write("  return ");
  script.IncreaseIndentation(IndentStep);
  if (numbers.empty()) script.WriteLine("false;");
  for (auto run = numbers.begin(); run != numbers.end();) {
    long long const first = *run;
    long long last = first;
    for (++run; run != numbers.end() && *run == last + 1; ++run) last = *run;
    script.Write("((value >= " + std::to_string(first) + ")&&(value < " + std::to_string(last + 1) + "))");
    if (run != numbers.end())
      script.Write(" || ");
    else
      script.WriteLine(";");
  }
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("}");
  script.WriteLine("");
}

// ConvertTo<name>: a switch from each number to its value; any other number throws.
void WriteConversion(HeaderScript& script, std::string const& name, RegistryKeyWrapper const& values) {
  script.WriteLine("/// <summary>");
  script.WriteLine(
      Utf8(u8"/// Следует использовать для преобразования числовых значений к перечислимому типу ") + name);
  script.WriteLine("/// </summary>");
  script.WriteLine("inline " + name + " ConvertTo" + name + "(const int value)");
  script.WriteLine("{");
  script.WriteLine("  switch (value)");
  script.WriteLine("  {");
  script.IncreaseIndentation(IndentStep);
  std::set<int> cased;
  int position = 0;
  values.VisitChildren([&](RegistryKeyWrapper const& value) {
    int const number = StoredNumber(value, ++position);
    // A number that two values share returns the first of them.
    if (!cased.insert(number).second) return;
    script.WriteLine("  case " + std::to_string(number) + ":");
    script.WriteLine("    return " + name + "::" + NameOf(value) + ";");
  });
  script.WriteLine("  default: throw KernelException(" + std::string(1, Quote) +
                   Utf8(u8"Невозможно преобразовать числовое значение %d к типу ") + name + Quote +
                   ", value);");
  script.WriteLine("  }");
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("}");
  script.WriteLine("");
}

}  // namespace

void ProtocolExporter::ExportEnums(RegistryKeyWrapper const& protocol, int generation) {
  RegistryKeyWrapper const enumerations = protocol.QuerySubKey("Enumerations");
  if (ChildCount(enumerations) == 0) return;
  script.WriteLine("#pragma region Enumerations");

  // Every enumeration first, so that the functions below may name any of them.
  enumerations.VisitChildren([&](RegistryKeyWrapper const& enumeration) {
    std::string const name = NameOf(enumeration);
    WriteSummary(script, DocumentationOf(enumeration));
    enumeration.VisitChildren([&](RegistryKeyWrapper const& values) {
      if (GenerationOf(values) == generation) WriteEnumeration(script, name, values);
    });
  });

  enumerations.VisitChildren([&](RegistryKeyWrapper const& enumeration) {
    std::string const name = NameOf(enumeration);
    enumeration.VisitChildren([&](RegistryKeyWrapper const& values) {
      if (GenerationOf(values) != generation) return;
      WriteValidator(script, name, values);
      WriteConversion(script, name, values);
    });
  });

  script.WriteLine("#pragma endregion");
  script.WriteLine("");
}

void ProtocolExporter::ExportFlags(RegistryKeyWrapper const& protocol, int generation) {
  RegistryKeyWrapper const flagSets = protocol.QuerySubKey("Flags");
  if (ChildCount(flagSets) == 0) return;
  script.WriteLine("#pragma region Flags");
  script.WriteLine("");

  flagSets.VisitChildren([&](RegistryKeyWrapper const& flags) {
    std::string const name = NameOf(flags);
    WriteSummary(script, DocumentationOf(flags));
    flags.VisitChildren([&](RegistryKeyWrapper const& values) {
      if (GenerationOf(values) != generation) return;
      script.WriteLine("enum class " + name);
      script.WriteLine("{");
      script.IncreaseIndentation(IndentStep);
      unsigned int const count = ChildCount(values);
      int position = 0;
      int mask = 0;
      values.VisitChildren([&](RegistryKeyWrapper const& value) {
        ++position;
        int const number = NumberFlag(value, position);
        mask |= number;
        WriteValue(script, value, number, static_cast<unsigned int>(position) >= count, " //");
      });
      script.DecreaseIndentation(IndentStep);
      script.WriteLine("};");
      script.WriteLine("");

      script.WriteLine("/// <summary>");
      script.WriteLine(Utf8(u8"/// Оператор, позволяющий формировать маски для флагов ") + name);
      script.WriteLine("/// </summary>");
      script.WriteLine("inline " + name + " operator|(" + name + " a, " + name + " b)");
      script.WriteLine("{");
      script.WriteLine("  return static_cast<" + name + ">(static_cast<int>(a) | static_cast<int>(b));");
      script.WriteLine("}");
      script.WriteLine("");

      script.WriteLine("/// <summary>");
      script.WriteLine(Utf8(u8"/// Позволяет проверить установлена ли маска mask в ") + name);
      script.WriteLine("/// </summary>");
      script.WriteLine(Utf8(u8"/// <param name=\"variable\">Переменная</param>"));
      script.WriteLine(Utf8(u8"/// <param name=\"mask\">Маска для проверки</param>"));
      script.WriteLine("inline bool IsFlagSet(" + name + " variable, " + name + " mask)");
      script.WriteLine("{");
      script.WriteLine("  int m = static_cast<int>(mask);");
      script.WriteLine("  return (static_cast<int>(variable) & m)==m;");
      script.WriteLine("}");
      script.WriteLine("");

      script.WriteLine("/// <summary>");
      script.WriteLine(Utf8(u8"/// Валидатор корректности значения для флага ") + name);
      script.WriteLine("/// </summary>");
      script.WriteLine(Utf8(u8"/// <param name=\"value\">Значение для проверки</param>"));
      script.WriteLine("inline bool IsValid" + name + "Value(const int value)");
      script.WriteLine("{");
      script.Write("  return ");
      script.IncreaseIndentation(IndentStep);
      script.WriteLine(MaskTest(mask));
      script.DecreaseIndentation(IndentStep);
      script.WriteLine("}");
    });
  });

  script.WriteLine("#pragma endregion");
  script.WriteLine("");
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
