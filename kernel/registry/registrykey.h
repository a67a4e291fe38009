#pragma once

// One node of the registry tree: a named key with one value and children ordered by the
// bytes of their names, found by paths of names separated by "/" or "\".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// The child in which the TreeText reader keeps a key's comment lines. While it is the first
// child in name order, counting and iterating the children pass over it.
inline constexpr char DocumentationKeyName[] = "!Documentation";

class IRegistryKeyIterator;

// Every key, value, iterator and list that an operation returns carries one reference for
// the caller. Arguments are borrowed: what a key keeps it copies or adds a reference to.
class IRegistryKey : public IExportable {
 public:
  virtual char const* GetName() const = 0;
  virtual void SetName(char const* name) = 0;
  // A copy of the value; later changes of the key do not show in it.
  virtual IVariant* GetValue() = 0;
  virtual void SetValue(IVariant* value) = 0;
  // Shares child; a child of the same name is replaced whole.
  virtual void AddChild(IRegistryKey* child) = 0;
  virtual bool IsSubKeyExists(char const* name) const = 0;
  virtual IRegistryKey* GetSubKey(char const* name) = 0;
  // Does nothing when a child of that name exists.
  virtual void CreateSubKey(char const* name, IVariant* value) = 0;
  virtual void RemoveSubKey(char const* name) = 0;
  virtual IVariant* GetSubKeyValue(char const* name) const = 0;
  virtual void SetSubKeyValue(char const* name, IVariant* value) = 0;
  virtual unsigned int GetSubKeysCount() const = 0;
  virtual IEnumeration<IRegistryKey*>* GetSubKeys() = 0;
  virtual bool IsKeyExists(char const* path) = 0;
  virtual IRegistryKey* GetKey(char const* path) = 0;
  // Creates the missing keys on the way with Empty values.
  virtual void CreateKey(char const* path, IVariant* value) = 0;
  virtual void RemoveKey(char const* path) = 0;
  virtual IVariant* GetKeyValue(char const* path) = 0;
  virtual void SetKeyValue(char const* path, IVariant* value) = 0;
  virtual unsigned int GetSubKeysCount(char const* path) = 0;
  virtual IEnumeration<IRegistryKey*>* GetSubKeys(char const* path) = 0;
  // Releases every child; the key's own name and value stay.
  virtual void Clear() = 0;
  virtual IRegistryKeyIterator* Begin() = 0;
  virtual IRegistryKeyIterator* End() = 0;
  // The key's own value object: it shows later changes and lives inside the key, so the
  // caller releases it before the key goes.
  virtual IVariant* PeekValue() = 0;
  virtual IVariant* PeekKeyValue(char const* path) = 0;
  virtual IVariant* PeekSubKeyValue(char const* name) const = 0;
  virtual IRegistryKey* PeekSubKey(char const* name) = 0;
  virtual IRegistryKey* SelectFirst(char const* pattern) = 0;
};

// A position among a key's children, in name order.
class IRegistryKeyIterator : public IExportable {
 public:
  virtual bool IsEqualTo(IRegistryKeyIterator* other) = 0;
  // Returns the iterator itself, without an added reference.
  virtual IRegistryKeyIterator* MoveNext() = 0;
  // The current child, or null at the end.
  virtual IRegistryKey* GetValue() = 0;
  virtual IRegistryKeyIterator* Advance(int count) = 0;
};

class RegistryKeyIterator;

// Every operation holds the registry mutex (kernel/registry/registrylock.h) while it runs, so keys
// may be read and changed from any thread.
class RegistryKey : public Exportable<IRegistryKey> {
 public:
  explicit RegistryKey(std::string const& name);
  explicit RegistryKey(char const* name);
  // The value becomes a copy of value; null gives Empty.
  RegistryKey(char const* name, IVariant* value);
  RegistryKey(std::string const& name, Variant* value);
  RegistryKey(RegistryKey const&) = delete;
  RegistryKey& operator=(RegistryKey const&) = delete;
  ~RegistryKey() override;

  char const* GetName() const override;
  void SetName(char const* name) override;
  IVariant* GetValue() override;
  void SetValue(IVariant* value) override;
  void AddChild(IRegistryKey* child) override;
  bool IsSubKeyExists(char const* name) const override;
  IRegistryKey* GetSubKey(char const* name) override;
  void CreateSubKey(char const* name, IVariant* value) override;
  void RemoveSubKey(char const* name) override;
  IVariant* GetSubKeyValue(char const* name) const override;
  void SetSubKeyValue(char const* name, IVariant* value) override;
  unsigned int GetSubKeysCount() const override;
  IEnumeration<IRegistryKey*>* GetSubKeys() override;
  bool IsKeyExists(char const* path) override;
  IRegistryKey* GetKey(char const* path) override;
  void CreateKey(char const* path, IVariant* value) override;
  void RemoveKey(char const* path) override;
  IVariant* GetKeyValue(char const* path) override;
  void SetKeyValue(char const* path, IVariant* value) override;
  unsigned int GetSubKeysCount(char const* path) override;
  IEnumeration<IRegistryKey*>* GetSubKeys(char const* path) override;
  void Clear() override;
  IRegistryKeyIterator* Begin() override;
  IRegistryKeyIterator* End() override;
  IVariant* PeekValue() override;
  IVariant* PeekKeyValue(char const* path) override;
  IVariant* PeekSubKeyValue(char const* name) const override;
  IRegistryKey* PeekSubKey(char const* name) override;
  IRegistryKey* SelectFirst(char const* pattern) override;

  // The first match of pattern below any child, in name order, the documentation child
  // included; one reference for the caller, or null.
  IRegistryKey* Scan(char const* pattern);
  // The child of that name, created with value (null gives Empty) when it is missing; one
  // reference for the caller.
  IRegistryKey* MakeSubKey(char const* name, IVariant* value);

 private:
  friend class RegistryKeyIterator;

  // Children by the name they had when they were added: a key renamed while another parent
  // still holds it cannot break this parent's order.
  using Children = std::map<std::string, IRegistryKey*, std::less<>>;

  Children::const_iterator FirstVisible() const;

  Variant value;
  Children children;
  std::string name;
  // Changes whenever a child is added or removed, so that iterators know when to find
  // their place again.
  uint64_t childrenVersion = 0;
};

// Keeps the key alive and finds its place again by name after the children changed, so an
// iteration that runs while other threads add or remove children stays valid.
class RegistryKeyIterator : public Exportable<IRegistryKeyIterator> {
 public:
  RegistryKeyIterator(RegistryKey* key, RegistryKey::Children::const_iterator position);

  bool IsEqualTo(IRegistryKeyIterator* other) override;
  IRegistryKeyIterator* MoveNext() override;
  IRegistryKey* GetValue() override;
  IRegistryKeyIterator* Advance(int count) override;

 private:
  void SetPosition(RegistryKey::Children::const_iterator newPosition);
  // Call with the registry mutex held.
  void Refresh();
  IRegistryKey* Current();

  SmartPointer<RegistryKey> key;
  RegistryKey::Children::const_iterator position;
  std::string currentName;
  uint64_t version;
  bool atEnd;
};

}  // namespace Corvantis::Framework::Kernel
