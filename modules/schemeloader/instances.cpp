/*
 * Brings up a scheme's instances one at a time and expands subschemes into further instances of
 * that scheme. CreateNextInstance moves the cursor to the next instance whose Create condition
 * lets it through, requests it from the host and returns; at the end of the range it raises the
 * step that loads properties. Create copies a subscheme's instances into the scheme under names
 * made of owner, option, item and instance. A fault goes to RaiseFail and ends the step.
 */
#include <algorithm>

#include "modules/schemeloader/clone.h"
#include "modules/schemeloader/machine.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

// Raises the failure itself, so a caller only has to stop on false. The cast to unsigned char lets
// letters outside ASCII through: a byte such as 0xD0 counts as 208, not as a negative number below
// 0x20.
bool Machine::CheckModuleType(std::string const& type, std::string const& instance) {
  // The kernel turns a type into a file name in its system root: a type must not be able
  // to name a file anywhere else.
  bool const unsafe = type.empty() || type.find('/') != std::string::npos || type.find('\\') != std::string::npos ||
                      type.find("..") != std::string::npos ||
                      std::any_of(type.begin(), type.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (!unsafe) return true;
  RaiseFail(ErrorNumber(Errors::InvalidModuleDescription),
            "Недопустимый тип модуля '" + type + "' для экземпляра '" + instance + "'");
  return false;
}

void Machine::CreateNextInstance() {
  while (true) {
    if (cursor == cursorEnd) {
      implementation.RaiseLoadProperties();
      return;
    }
    RegistryKeyWrapper const instance = *cursor;
    std::string const name = instance->GetName();
    int const generation = instance->IsSubKeyExists("Generation") ? instance.GetSubKeyValue<int>("Generation") : 1;
    std::string type = EvalOption(instance.GetValue<std::string>(), false);
    // EvalOption gives an option back unchanged when the configuration has no such path, so a
    // leading '[' here means unresolved and Default takes over.
    if (type.starts_with('[')) {
      if (!instance->IsSubKeyExists("Default")) {
        RaiseFail(ErrorNumber(Errors::InvalidModuleDescription), "Не указано значение по умолчанию для параметра " + type);
        return;
      }
      type = instance.GetSubKeyValue<std::string>("Default");
    }
    if (instance->IsSubKeyExists("Create")) {
      int const before = failsRaised;
      // Passing true makes typeof read the types declared in the scheme, since the instance that a
      // condition names may not be created yet.
      std::string const condition = EvalOption(instance.GetSubKeyValue<std::string>("Create"), true);
      if (condition == "False") {
        ++cursor;
        continue;
      }
      if (condition.empty()) {
        // A condition that failed has reported itself; one that gave nothing at all (an
        // empty text) would leave the bring-up waiting for ever.
        if (failsRaised == before)
          RaiseFail(ErrorNumber(Errors::InvalidRequest),
                    "Условие Create экземпляра '" + name + "' не дало значения");
        return;
      }
    }
    if (!CheckModuleType(type, name)) return;
    // The cursor stays on this instance after the request; it has to be moved on before the next
    // call, or the same instance would be requested again.
    requestedType = type;
    hostWrapper.CreateInstance(type, generation, "");
    return;
  }
}

std::string Machine::ItemName(RegistryKeyWrapper const& item) {
  std::string name = EvalOption(item->GetName(), false);
  if (name.starts_with('[') && item->IsSubKeyExists("Default")) name = item.GetSubKeyValue<std::string>("Default");
  return name;
}

void Machine::Create(RegistryKeyWrapper const& subscheme, std::string const& owner, std::string const& option,
                     RegistryKeyWrapper const& item) {
  std::string const itemName = ItemName(item);
  RegistryKeyWrapper const declared = subscheme["Instances"];
  if (!declared || !declared->IsSubKeyExists("Main")) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), "Подсхема " + itemName + " не содержит модуля-Main");
    return;
  }
  RegistryKeyWrapper const target = SubKey(scheme, "Instances");
  // The callback returns nothing that could end the visit, so after a fault this flag makes it
  // pass over the remaining children. Copies already added stay in the scheme.
  bool stopped = false;
  declared.VisitChildren([&](RegistryKeyWrapper const& child) {
    if (stopped) return;
    std::string const name = child->GetName();
    std::string const type = child.GetValue<std::string>();
    if (name.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), "Идентификатор экземпляра не может быть пустым");
      stopped = true;
    } else if (type.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidModuleDescription), "Тип модуля для экземпляра '" + name + "' не задан");
      stopped = true;
    } else if (type.starts_with('[')) {
      RaiseFail(ErrorNumber(Errors::InvalidModuleDescription), "Экземпляр подсхемы должен иметь значение");
      stopped = true;
    }
    if (stopped) return;
    RegistryKeyWrapper const copy = Clone(child);
    child["Properties"].VisitChildren([&](RegistryKeyWrapper const& property) {
      std::string const path = std::string("Properties\\") + property->GetName();
      // This mark is settled before the overrides are looked at, so the item's name wins over an
      // override of the same property.
      if (TextIfString(property) == "<Name>") {
        Variant text(itemName);
        copy->SetKeyValue(path.c_str(), &text);
        return;
      }
      // For instance Main and property Port the item's override is the value "Main.Port"; without
      // one the copy keeps the cloned value.
      std::string const override = name + "." + property->GetName();
      if (!item->IsSubKeyExists(override.c_str())) return;
      SmartPointer<IVariant> value;
      value.Attach(item->GetSubKeyValue(override.c_str()));
      copy->SetKeyValue(path.c_str(), value);
    });
    // Owner Pool, option Readers, item A and instance Main give "Pool_Readers_A_Main". CreateLink
    // puts the same prefix before From and To, so both must change together.
    AddRenamed(target, copy, owner + "_" + option + "_" + itemName + "_" + name);
  });
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
