// Subschemes: module images that ask for groups of further modules per item of a list, and
// the unwrapping of those items into instances and links of the working copy.
#include "kernel/core/utils.h"
#include "modules/schemeloader/clone.h"
#include "modules/schemeloader/machine.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

// Evaluates the instance's value to get its module type. A result that still begins with "[" is
// taken as a configuration path that gave nothing, and the "Default" child is used instead, as
// written and without evaluation. False is returned only after a Fail has been raised.
bool Machine::ResolveType(RegistryKeyWrapper const& instance, std::string& type) {
  type = EvalOption(instance.GetValue<std::string>(), false);
  if (type.rfind("[", 0) != 0) return true;
  if (!instance->IsSubKeyExists("Default")) {
    RaiseFail(ErrorNumber(Errors::InvalidModuleDescription),
              "Не указано значение по умолчанию для параметра " + type);
    return false;
  }
  type = instance.GetSubKeyValue<std::string>("Default");
  return true;
}

// Walks the instances from cursor to cursorEnd, both of which must be set beforehand, and notes
// those whose image asks for subschemes: subSchemes gets the option names, resolvedTypes the
// evaluated type. For an instance "Terminal" whose image has "Instances\Readers", the entry is
// Terminal with the list {Readers}. On failure the cursor stays at the instance that caused it.
bool Machine::FindSubSchemes() {
  for (; cursor != cursorEnd; ++cursor) {
    RegistryKeyWrapper const instance = *cursor;
    std::string const name = instance->GetName();
    if (name.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), "Идентификатор экземпляра не может быть пустым");
      return false;
    }
    // This looks at the text as written, before evaluation, so that a missing type is reported
    // with the instance's name.
    if (instance.GetValue<std::string>().empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidModuleDescription),
                "Тип модуля для экземпляра '" + name + "' не задан");
      return false;
    }
    // Generation 1 applies when none is given. A value of another type than Int32 is refused, not
    // converted.
    int generation = 1;
    if (instance->IsSubKeyExists("Generation")) {
      if (instance.GetSubKeyValueType("Generation") != VariantType::Int32) {
        RaiseFail(ErrorNumber(Errors::InvalidGeneration),
                  "Для экземпляра '" + name + "' задано неверное поколение");
        return false;
      }
      generation = instance.GetSubKeyValue<int>("Generation");
    }
    std::string type;
    if (!ResolveType(instance, type)) return false;
    if (!CheckModuleType(type, name)) return false;
    // A unit that cannot be loaded is no fault of the description: its instance's creation
    // reports it, and an instance that its condition skips never needs it.
    bool loaded = false;
    try {
      loaded = factory && factory->ColdLoad(type.c_str(), generation);
    } catch (std::exception const&) {
      loaded = false;
    }
    if (!loaded) continue;
    try {
      RegistryKeyWrapper const image = OpenRegistryKey("Corvantis/Images/" + type);
      if (!image->IsSubKeyExists("Instances")) continue;
      std::list<std::string> options;
      bool malformed = false;
      image["Instances"].VisitChildren([&](RegistryKeyWrapper const& option) {
        std::string const optionName = option->GetName();
        // "Default" is no option name and is skipped. The flag stands in for a break: after one
        // malformed option the rest are passed over, so only one Fail is raised here.
        if (malformed || optionName == "Default") return;
        // UnwrapSubschemes picks an item's scheme from the children of "Type"; without any, no
        // item of this option could be matched.
        RegistryKeyWrapper const kinds = option.QuerySubKey("Type");
        if (!kinds || kinds->GetSubKeysCount() == 0) {
          RaiseFail(ErrorNumber(Errors::InvalidScheme), "Мета-описатель модуля " + name +
                                                            " не содержит секции Type для порождаемых схем " +
                                                            optionName);
          malformed = true;
          return;
        }
        options.push_back(optionName);
      });
      // The return inside the visitor ends only that visit, so the flag carries the failure out.
      // The maps are filled after this check, and a malformed image leaves no entry in them.
      if (malformed) return false;
      subSchemes.emplace(name, std::move(options));
      resolvedTypes.emplace(name, type);
    } catch (std::exception const& failure) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), failure.what());
      return false;
    }
  }
  return true;
}

// Turns the items of one option into instances and links, and records in renames which Main
// instance stands for each item. Item "A" under option "Readers" of "Terminal" gives
// "Terminal.Readers.A" -> "Terminal_Readers_A_Main". Items beginning with "&" create nothing: they
// are put aside until the visit is over, so a reference may stand before the item it names.
bool Machine::UnwrapSubschemes(RegistryKeyWrapper const& image, RegistryKeyWrapper const& items,
                               std::string const& option, std::map<std::string, std::string>& renames,
                               std::string const& instance) {
  std::string const owner = instance + "." + option + ".";
  std::string const main = instance + "_" + option + "_";
  std::vector<RegistryKeyWrapper> references;
  RegistryKeyWrapper const kinds = image["Instances\\" + option + "\\Type"];
  bool stopped = false;
  items.VisitChildren([&](RegistryKeyWrapper const& item) {
    if (stopped) return;
    std::string kind = item.GetValue<std::string>();
    if (kind.rfind("&", 0) == 0) {
      references.push_back(item);
      return;
    }
    if (item->IsSubKeyExists("Create")) {
      int const before = failsRaised;
      std::string const condition = EvalOption(item.GetSubKeyValue<std::string>("Create"), false);
      if (condition.empty()) {
        // As for instances and links: a condition that gave nothing at all has not reported
        // itself, and the bring-up would wait for ever.
        if (failsRaised == before)
          RaiseFail(ErrorNumber(Errors::InvalidRequest),
                    "Условие Create элемента '" + std::string(item->GetName()) + "' подсхемы " + option +
                        " экземпляра '" + instance + "' не дало значения");
        stopped = true;
        return;
      }
      // Only the exact text "False" skips the item. A skipped item gets no entry in renames, so a
      // reference to it fails below as pointing to nothing.
      if (condition == "False") return;
    }
    // The item's kind need only be a part of an allowed name, and the first match in visiting
    // order wins: "Card" chooses "CardReaderScheme" from {CardReaderScheme, PinPadScheme}. An
    // empty kind is part of every name and takes the first.
    std::string chosen;
    kinds.VisitChildren([&](RegistryKeyWrapper const& allowed) {
      std::string const allowedName = allowed->GetName();
      if (chosen.empty() && allowedName.find(kind) != std::string::npos) chosen = allowedName;
    });
    if (chosen.empty()) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), kind + " - неизвестный описатель схемы");
      stopped = true;
      return;
    }
    kind = chosen;
    RegistryKeyWrapper const subscheme = OpenRegistryKey(std::string("Kernel/Schemes/") + kind + "/Default");
    // Reports and sets the flag in one step; returning its void result ends the current visit, and
    // the flag makes the following items do nothing.
    auto refuse = [&](std::string const& text) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme), text);
      stopped = true;
    };
    if (!subscheme || subscheme->GetSubKeysCount() == 0)
      return refuse("Не существует мета-описатель автогенерируемых подсхем " + kind);
    if (!subscheme->IsSubKeyExists("Instances"))
      return refuse("Мета-описатель автогенерируемых подсхем " + kind + " не содержит секции Instances");
    if (!subscheme->IsSubKeyExists("Links"))
      return refuse("Мета-описатель автогенерируемых подсхем " + kind + " не содержит секции Links");
    // The entry added to renames points to an instance ending in "_Main", so a subscheme without a
    // "Main" would leave the owner's link without a target.
    if (!subscheme["Instances"]->IsSubKeyExists("Main"))
      return refuse("Мета-описатель автогенерируемых подсхем " + kind + " не содержит модуля Main");
    // Both calls come after the checks above, so a subscheme that lacks a section adds nothing to
    // the working copy.
    Create(subscheme, instance, option, item);
    CreateLink(subscheme, instance, option, item);
    std::string const itemName = ItemName(item);
    renames.emplace(owner + itemName, main + itemName + "_Main");
  });
  if (stopped) return false;
  for (RegistryKeyWrapper const& item : references) {
    std::string const kind = item.GetValue<std::string>();
    // "&A" is looked up as "Terminal.Readers.A". References are resolved in their own order, so
    // one may name an earlier reference, but naming itself or a later reference finds nothing and
    // fails.
    auto found = renames.find(owner + kind.substr(1));
    if (found == renames.end()) {
      RaiseFail(ErrorNumber(Errors::InvalidScheme),
                "Ссылка " + kind + " в модуле " + instance +
                    " ссылается на отсутствующую подсхему или является закольцованной");
      return false;
    }
    renames.emplace(owner + item->GetName(), std::string(found->second));
  }
  return true;
}

// Links each owner to the Main instances recorded in renames. Each new link is a copy of the
// scheme's first link with From, Role and To replaced; whatever else that link holds, such as a
// "Create" condition, is carried over. With no subschemes or no renames there is nothing to do,
// and a scheme without links is then accepted.
bool Machine::UnwrapLinks(std::map<std::string, std::string>& renames) {
  if (subSchemes.empty() || renames.empty()) return true;
  RegistryKeyWrapper const links = SubKey(scheme, "Links");
  if (links->GetSubKeysCount() == 0) {
    // The owner-to-Main links are made after the scheme's first link; without any there is
    // nothing to make them from.
    RaiseFail(ErrorNumber(Errors::InvalidScheme), "Схема не содержит связей для подключения подсхем");
    return false;
  }
  // New links are numbered on from the present count: with three links the first new one is named
  // "4".
  unsigned int count = links->GetSubKeysCount();
  for (auto const& [key, main] : renames) {
    RegistryKeyWrapper const link = Clone(links[0]);
    // The key is cut at its first dot, so "Terminal.Readers.A" gives From "Terminal" and Role
    // "Readers.A". The owner's name must therefore contain no dot. A key without one becomes From
    // as a whole, with an empty Role.
    size_t const dot = key.find('.');
    Variant from(key.substr(0, dot));
    Variant role(dot == std::string::npos ? std::string() : key.substr(dot + 1));
    Variant to(main);
    link->SetSubKeyValue("From", &from);
    link->SetSubKeyValue("Role", &role);
    link->SetSubKeyValue("To", &to);
    AddRenamed(links, link, std::to_string(++count));
  }
  return true;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
