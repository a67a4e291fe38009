/*
 * Copies a script's named variables into an Evaluator, first those of the set Default and then
 * those of the chosen one. Select fills the wrappers defaults and selected that Resolve and
 * Activate read, so it has to run before them, and the data file's tree must be set before
 * Activate if a value refers to it. Select and Activate report a refusal as a Failure and success
 * as nullopt.
 */
#include "modules/tester/datasets.h"

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char BadDataSetName[] = "Имя набора данных задано некорректно";
constexpr char Default[] = "Default";

}  // namespace

std::optional<Failure> DataSets::MisnamedChoice() const {
  if (chosen.empty()) return Failure{TesterErrors::ScriptNotSet, BadDataSetName};
  return std::nullopt;
}

std::optional<Failure> DataSets::Select(RegistryKeyWrapper const& section) {
  if (auto failure = MisnamedChoice()) return failure;
  // A missing section passes and leaves both wrappers untouched. While defaults is null, Resolve
  // returns names as written and Activate decides whether the choice can stand.
  if (!section) return std::nullopt;
  defaults = section.QuerySubKey(Default);
  selected = section.QuerySubKey(chosen.c_str());
  if (!defaults) return Failure{TesterErrors::DataSetMissing, "Набор данных Default не определен"};
  if (!selected)
    return Failure{TesterErrors::DataSetMissing,
                   "Указанный пользователем набор данных " + chosen + " не определен"};
  // The set Default may be empty; any other chosen set must hold variables.
  if (chosen != Default && selected->GetSubKeysCount() == 0)
    return Failure{TesterErrors::DataSetEmpty, "Ошибка формата набора данных " + chosen};
  return std::nullopt;
}

std::string DataSets::Resolve(std::string const& written) const {
  if (!defaults) return written;
  // The chosen set is asked first so that its value hides one of the same name in Default.
  if (selected && selected->IsSubKeyExists(written.c_str()))
    return selected.GetSubKeyValue<std::string>(written.c_str());
  if (defaults->IsSubKeyExists(written.c_str())) return defaults.GetSubKeyValue<std::string>(written.c_str());
  return written;
}

std::optional<Failure> DataSets::Activate(Evaluator& values) const {
  if (!defaults) {
    if (chosen != Default)
      return Failure{TesterErrors::DataSetMissing, "Наборы данных в скрипте отсутствуют"};
    return std::nullopt;
  }
  if (auto failure = ActivateSet(defaults, "Неверное имя переменной в наборе данных Default",
                                 "Не смогли загрузить переменную", values))
    return failure;
  // If both wrappers hold the same key object, its variables were set just now and a second pass
  // is skipped.
  if (selected.Get() == defaults.Get()) return std::nullopt;
  return ActivateSet(selected, nullptr, "Не смогли загрузить переменную ", values);
}

// unnamed null: the refusal names the chosen set.
std::optional<Failure> DataSets::ActivateSet(RegistryKeyWrapper const& set, char const* unnamed,
                                             char const* unloaded, Evaluator& values) const {
  for (RegistryKeyWrapper variable : set) {
    std::string const name = variable->GetName();
    // The first failure ends the pass; variables set before it stay in values.
    if (name.empty())
      return Failure{TesterErrors::DataSetEmpty,
                     unnamed ? std::string(unnamed) : "Неверное имя переменной в наборе данных " + chosen};
    SmartPointer<IVariant> value;
    value.Attach(variable->GetValue());
    if (!SetVariable(name, value, values))
      return Failure{TesterErrors::DataSetVariableNotLoaded, unloaded + name + " из набора данных"};
  }
  return std::nullopt;
}

bool DataSets::SetVariable(std::string const& name, IVariant* value, Evaluator& values) const {
  if (!value || value->GetType() != VariantType::String) return values.SetVariable(name, value);
  std::string const text = Variant::Access<std::string>(value);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return values.SetVariable(name, value);
  if (!dataFile) return false;
  // Evaluation comes before the replacement, so dots that come out of a variable separate levels
  // too: with P holding "a.b", the value "[<P>]" reads the key a\b.
  std::string const path =
      Utils::ReplaceAll(values.EvalString(text.substr(1, text.size() - 2), false), ".", "\\");
  // The value "[]" gives an empty path and is refused here.
  if (path.empty() || !dataFile.IsKeyExists(path)) return false;
  SmartPointer<IVariant> found;
  found.Attach(dataFile.GetKeyValue(path));
  if (!found) return false;
  return values.SetVariable(name, found);
}

}  // namespace Corvantis::Framework::Kernel::Tester
