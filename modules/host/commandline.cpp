/*
 * Looks up options under the registry key opened by the constructor. QueryValue finds an option by
 * name, and GetOptionText and GetOptionValues turn its variant into one text or a list.
 * HasValueArgument goes back to the raw arguments when the stored value is a Boolean.
 */
#include "modules/host/commandline.h"

#include <list>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Host {

namespace {

constexpr char CommandLineKey[] = "Kernel/Host/CommandLine";

}  // namespace

CommandLine::CommandLine(IRegistry* registry) {
  // Without a registry root stays empty, and QueryValue then reports every option as not given.
  if (registry) root = RegistryKeyWrapper::Adopt(registry->Open(CommandLineKey, false));
}

IVariant* CommandLine::QueryValue(std::string const& name, bool& given) const {
  given = false;
  // An empty name would address "Options" itself.
  if (!root || name.empty()) return nullptr;
  RegistryKeyWrapper option = root.QueryKey(("Options/" + name).c_str());
  if (!option) return nullptr;
  // Set apart from the returned pointer, since GetValue may yield null for an option that exists;
  // GetOptionText turns that case into an empty text.
  given = true;
  return option->GetValue();
}

std::optional<std::string> CommandLine::GetOptionText(std::string const& name) const {
  bool given = false;
  SmartPointer<IVariant> value;
  value.Attach(QueryValue(name, given));
  if (!given) return std::nullopt;
  if (!value) return std::string();
  switch (value->GetType()) {
    case VariantType::Empty:
      return std::string();
    case VariantType::Boolean:
      if (!HasValueArgument(name)) return std::string();
      break;
    default:
      break;
  }
  return Variant::ConvertTo<std::string>(value);
}

std::vector<std::string> CommandLine::GetOptionValues(std::string const& name) const {
  bool given = false;
  SmartPointer<IVariant> value;
  value.Attach(QueryValue(name, given));
  std::vector<std::string> values;
  if (!value) return values;
  if (value->GetType() == VariantType::Array) {
    for (std::string const& text : Variant::ConvertTo<std::list<std::string>>(value))
      if (!text.empty()) values.push_back(text);
    return values;
  }
  // A single value takes the same path as GetOptionText, so a bare option stored as Boolean true
  // yields an empty text and adds nothing.
  std::optional<std::string> text = GetOptionText(name);
  if (text && !text->empty()) values.push_back(*text);
  return values;
}

bool CommandLine::HasValueArgument(std::string const& name) const {
  int const count = root.GetSubKeyValue<int>("Raw", 0);
  std::string const option = "-" + name;
  // The last occurrence is the one whose value the kernel kept.
  for (int i = count - 1; i >= 1; --i) {
    if (root.GetSubKeyValue<std::string>(std::to_string(i).c_str(), std::string()) != option) continue;
    if (i + 1 >= count) return false;
    std::string const next = root.GetSubKeyValue<std::string>(std::to_string(i + 1).c_str(), std::string());
    // With "-x True" the next argument is a value; with "-x -y" it starts with a dash, so -x
    // stands alone.
    return !next.empty() && next[0] != '-';
  }
  // Without the arguments the value is all there is to go by.
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Host
