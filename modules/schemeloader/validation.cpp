/*
 * Checks a record's values against the declarations in its module image and gathers the faults as
 * lines of text. Validate walks properties, then collection items, then roles; the first two go
 * through CheckConstraints, which tries the type with CheckTypedValue and then Allowed, while
 * roles go to CheckDimensons. Ranges of values, lengths and module counts are all split by
 * SplitInterval and judged by CheckRange. The checks share the member validation, appending to it
 * and returning it as it stands, so a result carries earlier lines too. A bool check can also
 * change the record, storing a Boolean in place of text.
 */
#include <climits>
#include <cstdlib>
#include <list>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/wholematch.h"
#include "modules/schemeloader/properties.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

// Types are matched exactly, case included. A type added here needs its branch in AcceptsValueType
// too, or each value of it would be refused.
bool IsKnownType(std::string const& type) {
  for (char const* known : {"string", "int", "bool", "vector<byte>", "numeric", "list<string>"})
    if (type == known) return true;
  return false;
}

// A first filter by variant type only; the contents are tested later. So bool lets any text
// through, and CheckTypedValue then admits just True and False, while an Array for vector<byte>
// may still fail in its conversion, as {300} does.
bool AcceptsValueType(std::string const& type, VariantType value) {
  if (type == "string") return value == VariantType::String || value == VariantType::Empty;
  if (type == "int") return value == VariantType::Int32;
  if (type == "bool") return value == VariantType::Boolean || value == VariantType::String;
  if (type == "vector<byte>") return value == VariantType::ByteVector || value == VariantType::Array;
  if (type == "list<string>") return value == VariantType::Array;
  if (type == "numeric") return value == VariantType::String || value == VariantType::Int32;
  return false;
}

// The interval's two non-empty pieces, trimmed; false when there are not exactly two.
bool SplitInterval(std::string const& interval, std::string& lower, std::string& upper) {
  // An empty last piece is not counted, so "[1," yields one piece and is refused here. "[1, "
  // yields two and returns true with upper empty, which CheckRange must then reject.
  std::vector<std::string> const pieces = Utils::Split(interval, ',');
  if (pieces.size() != 2) return false;
  lower = Utils::Trim(pieces[0]);
  upper = Utils::Trim(pieces[1]);
  return true;
}

}  // namespace

// Returns 0 for a value inside, 1 for one outside and 2 for bounds without their brackets. Round
// brackets exclude the limit, square ones include it: with (1,10) the value 10 gives 1, with
// [1,10] it gives 0.
int Properties::CheckRange(int value, std::string const& lower, std::string const& upper) {
  if (lower.empty() || (lower.front() != '(' && lower.front() != '[')) return 2;
  if (upper.empty() || (upper.back() != ')' && upper.back() != ']')) return 2;
  bool const lowerOutside = lower.front() == '(';
  bool const upperOutside = upper.back() == ')';
  std::string const lowerText = lower.substr(1);
  std::string const upperText = upper.substr(0, upper.size() - 1);
  // Two dots stand for no limit on that side: [1,..] becomes 1 to INT_MAX, so 0 gives 1 and 5
  // gives 0.
  int const lowerLimit = lowerText == ".." ? INT_MIN : std::atoi(lowerText.c_str());
  int const upperLimit = upperText == ".." ? INT_MAX : std::atoi(upperText.c_str());
  if (value == lowerLimit && lowerOutside) return 1;
  if (value < lowerLimit) return 1;
  if (value == upperLimit && upperOutside) return 1;
  if (value <= upperLimit) return 0;
  return 1;
}

// Converts the value to Container to count its elements, then applies Length and LengthRange. A
// wrong Length returns at once, so it adds one line even if LengthRange would fail as well.
template <class Container>
ValidationResult Properties::CheckArrayConstraints(RegistryKeyWrapper const& declaration, IVariant* value,
                                                   std::string const& name) {
  try {
    int const count = static_cast<int>(Variant::ConvertTo<Container>(value).size());
    if (declaration->IsSubKeyExists("Length") && count != declaration.GetSubKeyValue<int>("Length")) {
      validation.AddErrorMessage("  - Значение свойства " + name + " имеет неверную длину");
      return validation;
    }
    if (declaration->IsSubKeyExists("LengthRange")) {
      std::string lower, upper;
      int const outcome = SplitInterval(declaration.GetSubKeyValue<std::string>("LengthRange"), lower, upper)
                              ? CheckRange(count, lower, upper)
                              : 2;
      if (outcome == 1)
        validation.AddErrorMessage("  - Длина значения свойства " + name + " не попадает в диапазон");
      if (outcome == 2)
        validation.AddErrorMessage("  - Диапазон длины значения свойства " + name + " задан некорректно");
    }
  } catch (std::exception const&) {
    // A value that is no array of the kind, or a bound that does not read: one line.
    validation.AddErrorMessage("  - Значение свойства " + name + " не соответствует заданному типу");
  }
  return validation;
}

// The template's body is in this source file, so other files can link only to the containers
// instantiated here.
template ValidationResult Properties::CheckArrayConstraints<std::vector<unsigned char>>(
    RegistryKeyWrapper const&, IVariant*, std::string const&);
template ValidationResult Properties::CheckArrayConstraints<std::list<std::string>>(RegistryKeyWrapper const&,
                                                                                    IVariant*,
                                                                                    std::string const&);

// The path leads from the image's root to the declaration, such as Properties\P. A null value or
// an absent declaration adds nothing. The result is the whole of validation so far, so its
// validity does not speak for this value alone.
ValidationResult Properties::CheckConstraints(std::string const& name, IVariant* value,
                                              std::string const& path) {
  RegistryKeyWrapper const declaration = image.QueryKey(path.c_str());
  if (!declaration || !value) return validation;
  // False means stop, not necessarily a fault: a bool text that was accepted also ends here,
  // without the Allowed check.
  if (declaration->IsSubKeyExists("Type") && !CheckTypedValue(declaration, name, value, path))
    return validation;
  if (declaration->IsSubKeyExists("Allowed")) CheckAllowed(declaration, name, value);
  return validation;
}

// Tests run from general to particular: a known type, a fitting variant type, then the type's own
// constraint. The later ConvertTo calls rely on the variant type having been accepted first.
bool Properties::CheckTypedValue(RegistryKeyWrapper const& declaration, std::string const& name,
                                 IVariant* value, std::string const& path) {
  std::string const type = declaration.GetSubKeyValue<std::string>("Type");
  if (!IsKnownType(type)) {
    validation.AddErrorMessage("  - Тип свойства " + name + " неизвестен");
    return false;
  }
  VariantType const valueType = value->GetType();
  if (!AcceptsValueType(type, valueType)) {
    validation.AddErrorMessage("  - Значение свойства " + name +
                               " не соответствует заданному типу. Ожидается " + type);
    return false;
  }
  if (type == "vector<byte>" || type == "list<string>") {
    if (type == "vector<byte>")
      CheckArrayConstraints<std::vector<unsigned char>>(declaration, value, name);
    else
      CheckArrayConstraints<std::list<std::string>>(declaration, value, name);
    if (!validation.IsValid()) return false;
  }
  if (type == "string" && declaration->IsSubKeyExists("Pattern") && !CheckPattern(declaration, name, value))
    return false;
  if (type == "int" && declaration->IsSubKeyExists("Range") && !CheckIntRange(declaration, name, value))
    return false;
  if (type == "numeric" && valueType == VariantType::String) {
    std::string const text = Variant::ConvertTo<std::string>(value);
    // Dots are ignored wherever they stand: 1.2.3 is tested again as 123 and passes, while -1
    // fails both times. An Int32 value skips this test.
    if (!Utils::IsNumber(text) && !Utils::IsNumber(Utils::ReplaceAll(text, ".", ""))) {
      validation.AddErrorMessage("  - Значение свойства " + name + " не соответствует типу numeric");
      return false;
    }
  }
  if (type == "bool" && valueType == VariantType::String) {
    std::string const text = Variant::ConvertTo<std::string>(value);
    if (text != "True" && text != "False") {
      validation.AddErrorMessage("  - Значение свойства " + name + " не соответствует типу bool");
      return false;
    }
    // A property's text True or False is stored as the bool it names; no Allowed check follows.
    if (path.rfind("Properties\\", 0) == 0) {
      // Only paths under Properties come here, as SetProperty stores into the record's own
      // properties; the text of a collection item stays text.
      SmartPointer<IVariant> flag;
      flag.Attach(new Variant(text == "True"));
      SetProperty(name, flag);
    }
    return false;
  }
  return true;
}

// A pattern that cannot be used, or that exceeds the matcher's work limit, gives no answer, which
// is reported apart from a mismatch. The whole text must match: 12a fails [0-9]+.
bool Properties::CheckPattern(RegistryKeyWrapper const& declaration, std::string const& name,
                              IVariant* value) {
  MatchOutcome const outcome =
      MatchWhole(declaration.GetSubKeyValue<std::string>("Pattern"), Variant::ConvertTo<std::string>(value));
  if (!outcome.Answered()) {
    validation.AddErrorMessage("  - Ошибка вычисления шаблона для свойства " + name +
                               ". Exception: " + outcome.error);
    return false;
  }
  if (!outcome.Matches()) {
    validation.AddErrorMessage("Значение свойства " + name + " не удовлетворяет шаблону");
    return false;
  }
  return true;
}

bool Properties::CheckIntRange(RegistryKeyWrapper const& declaration, std::string const& name,
                               IVariant* value) {
  std::string lower, upper;
  if (!SplitInterval(declaration.GetSubKeyValue<std::string>("Range"), lower, upper)) {
    validation.AddErrorMessage("  - Диапазон значений свойства " + name + " задан некорректно");
    return false;
  }
  int const outcome = CheckRange(Variant::ConvertTo<int>(value), lower, upper);
  if (outcome == 1) validation.AddErrorMessage("  - Значение свойства " + name + " не попадает в диапазон");
  if (outcome == 2)
    validation.AddErrorMessage("  - Диапазон значений свойства " + name + " задан некорректно");
  return outcome == 0;
}

// A single Allowed value converts to a list of one. Equality minds the type, so the text "2" is
// not found in {1, 2}; an empty list is reported as a fault of the declaration.
void Properties::CheckAllowed(RegistryKeyWrapper const& declaration, std::string const& name,
                              IVariant* value) {
  SmartPointer<IVariant> allowedValue;
  allowedValue.Attach(declaration->GetSubKeyValue("Allowed"));
  ExportableEnumeration<IVariant> const allowed =
      Variant::ConvertTo<ExportableEnumeration<IVariant>>(allowedValue);
  if (allowed.GetCount() == 0) {
    validation.AddErrorMessage("  - Для свойства " + name + " не задан массив допустимых значений");
    return;
  }
  for (int i = 0; i < allowed.GetCount(); ++i) {
    SmartPointer<IVariant> candidate;
    candidate.Attach(const_cast<ExportableEnumeration<IVariant>&>(allowed).GetItem(i));
    if (Variant::IsEqual(value, candidate)) return;
  }
  validation.AddErrorMessage("  - Значение " + name + " не содержится в массиве допустимых значений");
}

// Counts the modules in a role's text by its bars: A|B|C gives 3, and an absent role 0, so [1,..]
// refuses an optional role left unset.
ValidationResult Properties::CheckDimensons(std::string const& role) {
  RegistryKeyWrapper const declaration = image.QueryKey(("Connections\\" + role).c_str());
  if (!declaration || !declaration->IsSubKeyExists("Dimension")) return validation;
  std::string lower, upper;
  if (!SplitInterval(declaration.GetSubKeyValue<std::string>("Dimension"), lower, upper)) {
    validation.AddErrorMessage("  - Диапазон количества модулей, подключаемых по роли " + role +
                               " задан неверно");
    return validation;
  }
  int count = 0;
  if (auto found = values.find(role); found != values.end())
    count = static_cast<int>(Utils::Split(Variant::ConvertTo<std::string>(found->second), '|').size());
  int const outcome = CheckRange(count, lower, upper);
  if (outcome == 1)
    validation.AddErrorMessage("  - По роли " + role + " подключено недопустимое количество модулей");
  if (outcome == 2)
    validation.AddErrorMessage("  - Диапазон количества модулей, подключаемых по роли " + role +
                               " задан некорректно");
  return validation;
}

// Adds to validation without clearing it, so a second call repeats the lines. Without an image
// nothing is checked.
ValidationResult Properties::Validate() {
  if (!image) return validation;
  image["Properties"].VisitChildren([&](RegistryKeyWrapper const& declaration) {
    std::string const name = declaration->GetName();
    std::string const kind = declaration.GetValue<std::string>();
    auto found = values.find(name);
    // Kinds are compared exactly: a declaration marked Mandatory, with a capital, is skipped,
    // value and all.
    if (kind != "mandatory" && kind != "auto" && kind != "optional") return;
    if (found != values.end()) {
      // The check works on this copy of the pointer, since CheckTypedValue may replace the stored
      // value through SetProperty meanwhile.
      SmartPointer<IVariant> value = found->second;
      CheckConstraints(name, value, "Properties\\" + name);
    } else if (kind == "mandatory") {
      validation.AddErrorMessage("  - Значение обязательного свойства " + name + " не задано");
    } else if (kind == "auto") {
      validation.AddErrorMessage("  - Значение автоматического свойства " + name + " не задано");
    }
  });
  // Not a structured binding: the lambda below captures the name, which clang 14 does not
  // allow of a binding.
  for (auto const& entry : collections) {
    std::string const& collection = entry.first;
    RegistryKeyWrapper const declarations = image.QueryKey(("Collections\\" + collection).c_str());
    for (std::string const& item : entry.second) {
      declarations.VisitChildren([&](RegistryKeyWrapper const& declaration) {
        std::string const name = declaration->GetName();
        std::string const kind = declaration.GetValue<std::string>();
        if (kind != "mandatory" && kind != "optional") return;
        CollectionItem const& elements = itemValues[item];
        auto found = elements.find(name);
        if (found != elements.end()) {
          SmartPointer<IVariant> value = found->second;
          CheckConstraints(name, value, "Collections\\" + collection + "\\" + name);
        } else if (kind == "mandatory") {
          validation.AddErrorMessage("  - Значение обязательного свойства " + name + " в коллекции " + item +
                                     " не задано");
        }
      });
    }
  }
  image["Connections"].VisitChildren([&](RegistryKeyWrapper const& declaration) {
    std::string const role = declaration->GetName();
    std::string const kind = declaration.GetValue<std::string>();
    bool const present = values.count(role) != 0;
    // An absent mandatory or auto role returns early: otherwise a Dimension of [1,..] would count
    // 0 modules and add a second line for the same fault.
    if (!present && kind == "mandatory") {
      validation.AddErrorMessage("  - Значение обязательной роли " + role + " не задано");
      return;
    }
    if (!present && kind == "auto") {
      validation.AddErrorMessage("  - Значение auto роли " + role + " не задано");
      return;
    }
    if (declaration->IsSubKeyExists("Dimension")) CheckDimensons(role);
  });
  return validation;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
