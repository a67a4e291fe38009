// The examination of a scheme: its description turned into a self-contained working copy
// (base schemes, configuration defaults, used schemes, subschemes), then the first creation
// request. The descriptions in the registry are never changed: everything works on clones.
#include <algorithm>
#include <map>
#include <vector>

#include "kernel/core/utils.h"
#include "modules/schemeloader/clone.h"
#include "modules/schemeloader/machine.h"
#include "modules/schemeloader/schemeerrors.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

// Ends with a slash: scheme "Main" with id "Default" is found at "Kernel/Schemes/Main/Default".
constexpr char SchemesKey[] = "Kernel/Schemes/";
// How deep base and used schemes may nest.
constexpr unsigned char MaximumDepth = 32;

using Parameters = std::map<std::string, RegistryKeyWrapper>;

// Why a scheme at path may not join the chain being expanded, or "" when it may.
std::string RefusedNesting(std::string const& path, unsigned char depth, std::set<std::string> const& chain) {
  // The chain holds only the schemes now being expanded, from the outermost inwards, so a hit
  // means that a scheme would contain itself.
  if (chain.count(path)) return "Циклическая ссылка на схему " + path;
  // Counting starts at 1 in ExamineScheme, so depth 32 is still expanded and 33 is refused. The
  // limit also keeps the counter far below the range of unsigned char.
  if (depth > MaximumDepth)
    return "Схема " + path + " вложена слишком глубоко: допускается не более " +
           std::to_string(MaximumDepth) + " уровней Extend и Using";
  return {};
}

// Clones before adding, because the instance may still belong to the registry's own description.
void CloneInstancesService(RegistryKeyWrapper const& instance, RegistryKeyWrapper const& scheme) {
  SubKey(scheme, "Instances")->AddChild(Clone(instance).Get());
}

// The prefix keeps a base scheme's links apart from links of the same name in the extending
// scheme: link "L" taken over at depth 1 becomes "1.L".
void CloneLinksService(RegistryKeyWrapper const& link, RegistryKeyWrapper const& scheme,
                       std::string const& prefix) {
  AddRenamed(SubKey(scheme, "Links"), Clone(link), prefix + link->GetName());
}

// The value of parameter and a clone of each of its subkeys, put on target.
void Substitute(RegistryKeyWrapper const& target, RegistryKeyWrapper const& parameter) {
  SmartPointer<IVariant> value;
  value.Attach(parameter->GetValue());
  target->SetValue(value);
  // Each subkey is cloned because the same parameter may be put on several properties.
  parameter.VisitChildren([&](RegistryKeyWrapper const& child) { target->AddChild(Clone(child).Get()); });
}

// Replaces a placeholder in the value of a property, in its Default subkey, or in both. The text
// must be the whole placeholder, such as "<Port>"; one inside a longer text is not found.
// Placeholders are read from the original property and the result is written to the copy.
void CloneProperties(RegistryKeyWrapper const& property, RegistryKeyWrapper const& copy,
                     Parameters const& parameters) {
  std::string const path = std::string("Properties\\") + property->GetName();
  if (auto found = parameters.find(TextIfString(property)); found != parameters.end())
    Substitute(copy.QueryKey(path.c_str()), found->second);
  // A missing Default reads as the empty text, which matches no parameter, since every name in the
  // map carries angle brackets.
  if (auto found = parameters.find(TextIfString(property.QuerySubKey("Default"))); found != parameters.end())
    Substitute(copy.QueryKey((path + "\\Default").c_str()), found->second);
}

void CloneInstanceWithProperties(RegistryKeyWrapper const& instance, RegistryKeyWrapper const& scheme,
                                 Parameters const& parameters) {
  RegistryKeyWrapper const copy = Clone(instance);
  // Visits the original while changing the copy, so the keys being walked do not change during the
  // visit.
  instance["Properties"].VisitChildren(
      [&](RegistryKeyWrapper const& property) { CloneProperties(property, copy, parameters); });
  SubKey(scheme, "Instances")->AddChild(copy.Get());
}

// Only the value of Create can be set by a parameter; the rest of the link is copied as written.
// With Create set to "<WithLog>", the using scheme decides the flag through its parameter WithLog.
void CloneLinksByFlag(RegistryKeyWrapper const& link, RegistryKeyWrapper const& scheme,
                      std::string const& prefix, Parameters const& parameters) {
  RegistryKeyWrapper const copy = Clone(link);
  if (auto found = parameters.find(TextIfString(link.QuerySubKey("Create"))); found != parameters.end()) {
    SmartPointer<IVariant> value;
    value.Attach(found->second->GetValue());
    copy->SetSubKeyValue("Create", value);
  }
  AddRenamed(SubKey(scheme, "Links"), copy, prefix + link->GetName());
}

}  // namespace

// Turns a description into the working copy that the later handlers walk, and ends by requesting
// the first instance. The order is fixed: Extend, configuration defaults, Using, subschemes,
// links. Every failure is raised once and ends the examination before any instance is requested.
void Machine::ExamineScheme(std::string const& schemeName, std::string const& schemeId) {
  if (schemeName.empty()) {
    RaiseFail(ErrorNumber(Errors::InvalidRequest), "Имя схемы не может быть пустым");
    return;
  }
  if (schemeId.empty()) {
    RaiseFail(ErrorNumber(Errors::InvalidRequest), "Идентификатор схемы не может быть пустым");
    return;
  }
  // Noted by name and id, the same pair that AllModulesValidated1Handler looks up before it
  // requests an embedded scheme.
  examinedSchemes.emplace(schemeName, schemeId);
  std::string const path = SchemesKey + schemeName + "/" + schemeId;
  scheme = OpenRegistryKey(path);
  if (!scheme || scheme->GetSubKeysCount() == 0) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), "Открыть ключ " + path + " не удалось");
    return;
  }
  // Follows the embedding chain from the description alone, so a circle is refused before the
  // first instance of the outermost scheme is created.
  if (std::string const circle = EmbeddingCircle(path); !circle.empty()) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), "Циклическая ссылка на встроенную схему: " + circle);
    return;
  }
  // Tested before Extend is resolved, so the scheme needs its own Instances key even if a base
  // scheme supplies the instances.
  if (!scheme->IsSubKeyExists("Instances")) {
    RaiseFail(ErrorNumber(Errors::InstancesRequired), "Ошибка формата - требуется Instances");
    return;
  }
  // Starts with the scheme's own path, so a base or used scheme that leads back to it is
  // recognised as a circle.
  std::set<std::string> chain = {path};
  bool failed = false;
  if (scheme->IsSubKeyExists("Extend")) scheme = ExpandScheme(scheme, 1, chain, failed);
  if (failed) return;
  // Read after Extend, but ExpandScheme takes over only instances and links, so the Configuration
  // entries of a base scheme do not count here.
  if (scheme->IsSubKeyExists("Configuration") && configuration)
    scheme["Configuration"].VisitChildren([&](RegistryKeyWrapper const& entry) { LoadConfiguration(entry); });
  if (scheme->IsSubKeyExists("Using")) scheme = ExpandUsing(scheme, 1, chain, failed);
  if (failed) return;

  // Without Extend or Using, scheme is still the registry's own key. The steps below work on this
  // tree, so it must be a copy from here on.
  scheme = Clone(scheme);
  RegistryKeyWrapper const declared = scheme["Instances"];
  cursor = declared.begin();
  cursorEnd = declared.end();
  // An Instances key may exist and still be empty; without this check there would be no first
  // instance to request.
  if (cursor == cursorEnd) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), "Не объявлено ни одного экземпляра модуля для создания");
    return;
  }
  subSchemes.clear();
  resolvedTypes.clear();
  if (!FindSubSchemes()) return;

  // Shared by all owners: UnwrapSubschemes receives it for each option, and UnwrapLinks uses it
  // once at the end, when every subscheme has been unwrapped.
  std::map<std::string, std::string> renames;
  for (auto const& [owner, options] : subSchemes) {
    RegistryKeyWrapper const instance = scheme["Instances\\" + owner];
    RegistryKeyWrapper const image = OpenRegistryKey("Corvantis/Images/" + resolvedTypes[owner]);
    for (std::string const& option : options) {
      if (!instance->IsSubKeyExists(option.c_str())) continue;
      RegistryKeyWrapper const entry = instance.QuerySubKey(option.c_str());
      std::string const value = entry.GetValue<std::string>();
      RegistryKeyWrapper items;
      // A value in square brackets points into the configuration: "[Ports.Main]" is looked up as
      // "Ports\Main". If the path is empty or missing there, items stays empty and Default is
      // tried next.
      if (value.size() >= 2 && value.front() == '[' && value.back() == ']' && configuration) {
        std::string const itemsPath = Utils::ReplaceAll(value.substr(1, value.size() - 2), ".", "\\");
        if (!itemsPath.empty() && configuration.IsKeyExists(itemsPath))
          items = configuration.QueryKey(itemsPath.c_str());
      }
      if (!items && entry->IsSubKeyExists("Default")) items = entry.QuerySubKey("Default");
      // An option that is present but yields no entries is an error, whereas an option that is
      // absent was simply skipped above.
      if (!items || items->GetSubKeysCount() == 0) {
        RaiseFail(ErrorNumber(Errors::InvalidScheme),
                  "Модуль " + owner + " не содержит метаданных для автогенерируемой подсхемы");
        return;
      }
      if (!UnwrapSubschemes(image, items, option, renames, owner)) return;
    }
  }
  if (!UnwrapLinks(renames)) return;

  // Taken anew, because unwrapping subschemes may have changed the instances since the iterators
  // above were set.
  RegistryKeyWrapper const created = scheme["Instances"];
  cursor = created.begin();
  cursorEnd = created.end();
  CreateNextInstance();
}

// Follows EmbeddedScheme from scheme to scheme and returns the circle as text, or the empty text
// when the chain ends. The walk ends because a path seen before stops it.
std::string Machine::EmbeddingCircle(std::string const& path) {
  std::vector<std::string> chain;
  std::set<std::string> seen;
  for (std::string next = path; !next.empty();) {
    if (seen.count(next)) {
      std::string circle;
      // Starts at the first occurrence, so a lead-in is left out: for A, B, C and again B the
      // result is "B -> C -> B", with full key paths in place of the letters.
      for (auto at = std::find(chain.begin(), chain.end(), next); at != chain.end(); ++at)
        circle += *at + " -> ";
      return circle + next;
    }
    chain.push_back(next);
    seen.insert(next);
    RegistryKeyWrapper const described = OpenRegistryKey(next);
    // A scheme that cannot be opened ends the chain here and is not reported by this function.
    std::string const embedded =
        described ? described.GetSubKeyValue<std::string>("EmbeddedScheme", std::string()) : "";
    next = embedded.empty()
               ? std::string()
               : SchemesKey + embedded + "/" +
                     described.GetSubKeyValue<std::string>("EmbeddedSchemeId", std::string("Default"));
  }
  return {};
}

// The common step of ExpandScheme and ExpandUsing: it checks, opens and, where the nested scheme
// has the same key, expands one level deeper. Without that key the registry's own key is returned,
// so callers must clone whatever they take from it.
RegistryKeyWrapper Machine::ExpandNested(std::string const& path, char const* key, Expansion expand,
                                         unsigned char depth, std::set<std::string>& chain, bool& failed) {
  if (std::string const refusal = RefusedNesting(path, depth, chain); !refusal.empty()) {
    RaiseFail(ErrorNumber(Errors::InvalidScheme), refusal);
    failed = true;
    return {};
  }
  RegistryKeyWrapper nested = OpenRegistryKey(path);
  chain.insert(path);
  if (nested->IsSubKeyExists(key))
    nested = (this->*expand)(nested, static_cast<unsigned char>(depth + 1), chain, failed);
  // Removed again, so that two neighbours may use the same scheme; only a scheme inside itself is
  // refused. A path already in the chain was refused above, so this never removes an outer level's
  // entry.
  chain.erase(path);
  return nested;
}

// Returns a clone of the source to which the instances and links of its base are added. The base
// is expanded first, so a whole line of bases arrives through this one call.
RegistryKeyWrapper Machine::ExpandScheme(RegistryKeyWrapper const& source, unsigned char depth,
                                         std::set<std::string>& chain, bool& failed) {
  RegistryKeyWrapper const expanded = Clone(source);
  std::string const baseName = expanded.GetSubKeyValue<std::string>("Extend", std::string());
  expanded->RemoveSubKey("Extend");
  // The value of Extend includes the id, as in "Main/Default", unlike the names under Using, which
  // get "/Default" appended.
  std::string const basePath = SchemesKey + baseName;
  RegistryKeyWrapper const base =
      ExpandNested(basePath, "Extend", &Machine::ExpandScheme, depth, chain, failed);
  if (failed) return expanded;
  base["Instances"].VisitChildren(
      [&](RegistryKeyWrapper const& instance) { CloneInstancesService(instance, expanded); });
  // Prefixes pile up from the inside out: link "L" of the base's base becomes "2.L" there and
  // "1.2.L" here.
  std::string const prefix = std::to_string(depth) + ".";
  base["Links"].VisitChildren(
      [&](RegistryKeyWrapper const& link) { CloneLinksService(link, expanded, prefix); });
  return expanded;
}

// Adds a scheme's default to the loaded configuration. A path that already exists is kept, so
// values from the file win. Only the entry's own value is taken, not its subkeys; "Db.Host" is
// created as "Db\Host".
void Machine::LoadConfiguration(RegistryKeyWrapper const& entry) {
  std::string const path = Utils::ReplaceAll(entry->GetName(), ".", "\\");
  if (path.empty() || configuration.IsKeyExists(path)) return;
  SmartPointer<IVariant> value;
  value.Attach(entry->GetValue());
  configuration->CreateKey(path.c_str(), value);
}

// Works in two passes: first it selects the used schemes by their conditions, then it adds the
// instances and links of each to the clone.
RegistryKeyWrapper Machine::ExpandUsing(RegistryKeyWrapper const& source, unsigned char depth,
                                        std::set<std::string>& chain, bool& failed) {
  RegistryKeyWrapper const expanded = Clone(source);
  std::vector<std::string> selected;
  expanded["Using"].VisitChildren([&](RegistryKeyWrapper const& use) {
    std::string value = use.GetValue<std::string>();
    // An entry without a condition is always selected.
    if (!value.empty()) {
      value = EvalOption(value, false);
      // A result that still begins with a bracket was not resolved, so Default decides. Without a
      // Default the text differs from "True" and the scheme is left out.
      if ((value.rfind("![", 0) == 0 || value.rfind("[", 0) == 0) && use->IsSubKeyExists("Default"))
        value = use.GetSubKeyValue<std::string>("Default");
      if (value != "True") return;
    }
    selected.push_back(use->GetName());
  });
  for (std::string const& name : selected) {
    std::string const usedPath = SchemesKey + name + "/Default";
    RegistryKeyWrapper const used =
        ExpandNested(usedPath, "Using", &Machine::ExpandUsing, depth, chain, failed);
    if (failed) return expanded;
    Parameters parameters;
    expanded["Using\\" + name + "\\Parameters"].VisitChildren([&](RegistryKeyWrapper const& parameter) {
      // Stored with angle brackets, the way placeholders are written, so that a property's text
      // can be looked up directly.
      parameters.emplace("<" + std::string(parameter->GetName()) + ">", Clone(parameter));
    });
    used["Instances"].VisitChildren([&](RegistryKeyWrapper const& instance) {
      CloneInstanceWithProperties(instance, expanded, parameters);
    });
    // The scheme's name is part of the prefix because several schemes may be used at the same
    // depth: link "L" of "Log" becomes "1.Log.L".
    std::string const prefix = std::to_string(depth) + "." + name + ".";
    used["Links"].VisitChildren(
        [&](RegistryKeyWrapper const& link) { CloneLinksByFlag(link, expanded, prefix, parameters); });
  }
  return expanded;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
