/*
 * Gathers the configuration of one module instance and turns it into a single flat list of
 * alternating names and values. Explicit values come in through SetProperty and
 * SetCollectionProperty, while the image description supplies defaults, tells which collection an
 * item belongs to, and may give a name another spelling. These calls only fill the maps, and
 * Serialize reads them and changes nothing. Without an image, no defaults are added, collection
 * items are ignored and names go out as they stand.
 */
#include "modules/schemeloader/properties.h"

namespace Corvantis::Framework::Kernel::SchemeLoader {

namespace {

SmartPointer<IVariant> Text(std::string const& text) {
  return Adopt<IVariant>(new Variant(text));
}

// A two-element array [name, value].
SmartPointer<IVariant> Pair(std::string const& name, IVariant* value) {
  ExportableEnumeration<IVariant> pair;
  pair.Add(Text(name));
  pair.Add(value);
  return Adopt<IVariant>(new Variant(pair));
}

// The "Default" value of a declaration (a copy with one reference), or null.
SmartPointer<IVariant> DefaultOf(RegistryKeyWrapper const& declaration) {
  if (!declaration->IsSubKeyExists("Default")) return {};
  return Adopt(declaration->GetSubKeyValue("Default"));
}

}  // namespace

// Defaults go in with emplace, which keeps a value already present, while SetProperty overwrites.
// An explicit value therefore wins whichever of the two is called first.
void Properties::Activate() {
  if (!image) return;
  image["Properties"].VisitChildren([&](RegistryKeyWrapper const& declaration) {
    SmartPointer<IVariant> value = DefaultOf(declaration);
    if (value) values.emplace(declaration->GetName(), value);
  });
}

// A null value is stored as an empty Variant, so the name still counts as set and Activate will
// not put a default in its place.
void Properties::SetProperty(std::string const& name, IVariant* value) {
  values[name] = value ? SmartPointer<IVariant>(value) : Adopt<IVariant>(new Variant());
}

// The item is filed under the first declaration that knows all its element names, and a
// declaration without children accepts any. With declarations {Port} and {Port, Speed}, an item
// {Port, Speed} has 1 of 2 names accepted by the first and goes to the second. An item that fits
// no declaration is not stored.
void Properties::SetCollectionProperty(std::string const& itemName, CollectionItem elements) {
  if (!image) return;
  bool taken = false;
  image["Collections"].VisitChildren([&](RegistryKeyWrapper const& declaration) {
    // The visit cannot be broken off, so once the item is filed the remaining declarations are
    // passed over.
    if (taken) return;
    size_t accepted = 0;
    bool const acceptsAll = declaration->GetSubKeysCount() == 0;
    for (auto const& element : elements)
      if (acceptsAll || declaration->IsSubKeyExists(element.first.c_str())) ++accepted;
    if (accepted != elements.size()) return;
    taken = true;
    CollectionItem item;
    for (auto const& element : elements)
      item.emplace(element.first, Adopt<IVariant>(new Variant(element.second.p)));
    // Elements the item leaves out are filled from the declaration's defaults; those it has are
    // kept.
    declaration.VisitChildren([&](RegistryKeyWrapper const& element) {
      if (item.count(element->GetName())) return;
      SmartPointer<IVariant> value = DefaultOf(element);
      if (value) item.emplace(element->GetName(), value);
    });
    // A later item of a name already filed keeps the first one's values.
    itemValues.emplace(itemName, std::move(item));
    collections[declaration->GetName()].push_back(itemName);
  });
}

// "Connections" is asked before "Properties", so a name declared with a Variable in both takes the
// one from "Connections".
std::string Properties::QueryVariable(std::string const& name) const {
  if (!image) return name;
  for (char const* section : {"Connections", "Properties"}) {
    std::string const path = std::string(section) + "\\" + name + "\\Variable";
    if (image->IsSubKeyExists(section) && image.IsKeyExists(path))
      return image.GetKeyValue<std::string>(path);
  }
  return name;
}

// Null means the name was never stored. Otherwise the temporary pointer's own reference is handed
// to the caller, who has to release it; the map keeps its own.
IVariant* Properties::GetValue(std::string const& name) const {
  auto found = values.find(name);
  return found == values.end() ? nullptr : SmartPointer<IVariant>(found->second).Detach();
}

// Plain values come first, then collections, then link groups. A collection's name is followed by
// a list of item names, each with its list of [element, value] pairs; a group's name is followed
// by a list of [role, address] pairs. Declaration and item names of collections are written
// unchanged, the other names pass through QueryVariable.
ExportableEnumeration<IVariant> Properties::Serialize() const {
  ExportableEnumeration<IVariant> list;
  for (auto const& [name, value] : values) {
    list.Add(Text(QueryVariable(name)));
    list.Add(Adopt<IVariant>(new Variant(value.p)));
  }
  for (auto const& [declaration, items] : collections) {
    ExportableEnumeration<IVariant> collection;
    for (std::string const& itemName : items) {
      ExportableEnumeration<IVariant> elements;
      auto found = itemValues.find(itemName);
      if (found != itemValues.end())
        for (auto const& [element, value] : found->second)
          elements.Add(Pair(QueryVariable(element), Adopt<IVariant>(new Variant(value.p))));
      collection.Add(Text(itemName));
      collection.Add(Adopt<IVariant>(new Variant(elements)));
    }
    list.Add(Text(declaration));
    list.Add(Adopt<IVariant>(new Variant(collection)));
  }
  for (auto const& [group, roles] : linkGroups) {
    ExportableEnumeration<IVariant> links;
    for (auto const& [role, address] : roles) links.Add(Pair(QueryVariable(role), Text(address)));
    list.Add(Text(QueryVariable(group)));
    list.Add(Adopt<IVariant>(new Variant(links)));
  }
  return list;
}

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
