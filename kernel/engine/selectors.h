#pragma once

// Value mappers that handler expressions build with MakeDictionary and MakeSelector and
// apply with Select: a table from keys to values with a default for every other key.

#include <string>
#include <unordered_map>

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class ISelector : public IExportable {
 public:
  // The value stored for the key, else the default value; one new reference for the
  // caller, or null when the key is missing and there is no default.
  virtual IVariant* Transform(IVariant* key) = 0;
};

// The table behind both selectors. Filled while its built-in function runs, read only
// afterwards; nothing here is synchronised.
template <class Key>
class SelectorTable : public Exportable<ISelector> {
 public:
  SelectorTable() = default;
  SelectorTable(SelectorTable const&) = delete;
  SelectorTable& operator=(SelectorTable const&) = delete;
  ~SelectorTable() override {
    for (auto& entry : transforms) entry.second->Release();
    transforms.clear();
    defaultValue.Release();
  }

  // A key already present keeps its first value; a null value is not stored.
  void RegisterTransform(Key const& key, IVariant* value) {
    if (!value) return;
    if (transforms.emplace(key, value).second) value->AddRef();
  }

  // Null clears the default.
  void SetDefaultValue(IVariant* value) {
    if (value != defaultValue) defaultValue = value;
  }

 protected:
  IVariant* Find(Key const& key) const {
    auto const found = transforms.find(key);
    if (found == transforms.end()) return defaultValue.Copy();
    found->second->AddRef();
    return found->second;
  }

 private:
  std::unordered_map<Key, IVariant*> transforms;  // one reference per value
  SmartPointer<IVariant> defaultValue;
};

// Keys are the text forms of the key values, matched byte for byte.
class Dictionary : public SelectorTable<std::string> {
 public:
  IVariant* Transform(IVariant* key) override;
};

// Keys are the key values read as 32-bit unsigned numbers.
class EnumSelector : public SelectorTable<unsigned int> {
 public:
  IVariant* Transform(IVariant* key) override;
};

}  // namespace Corvantis::Framework::Kernel
