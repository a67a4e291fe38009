#pragma once

// One node of the registry tree: a named key with one value and children ordered by the
// bytes of their names, found by paths of names separated by "/" or "\".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/loadarena.h"
#include "kernel/core/variant.h"
#include "kernel/registry/iregistrykey.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

class RegistryKeyIterator;

// The registry's key. Every operation holds the registry mutex while it runs.
class RegistryKey : public Exportable<IRegistryKey, LastRelease::LookFirst> {
 public:
  explicit RegistryKey(std::string const& name);
  explicit RegistryKey(std::string&& name);
  explicit RegistryKey(char const* name);
  // The value becomes a copy of value; null gives Empty.
  RegistryKey(char const* name, IVariant* value);
  RegistryKey(std::string const& name, Variant* value);
  RegistryKey(RegistryKey const&) = delete;
  RegistryKey& operator=(RegistryKey const&) = delete;
  ~RegistryKey() override;

  // Keys made while a LoadArena::Scope is open on the thread come from its chunks.
  static void* operator new(std::size_t size) { return LoadArena::Allocate(size); }
  static void operator delete(void* block) noexcept { LoadArena::Free(block); }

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
  friend class RegistryTreeBuilder;

  // Children by the name they had when they were added: a key renamed while another parent
  // still holds it cannot break this parent's order.
  using Children = std::map<std::string, IRegistryKey*, std::less<>,
                            LoadArena::Allocator<std::pair<std::string const, IRegistryKey*>>>;

  Children::const_iterator FirstVisible() const;
  // Called with the registry mutex held after a child was added, replaced or removed.
  void ChildrenChanged();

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
  void Refresh() CORVANTIS_REQUIRES(RegistryHeld);
  IRegistryKey* Current() CORVANTIS_REQUIRES(RegistryHeld);

  SmartPointer<RegistryKey> key;
  RegistryKey::Children::const_iterator position;
  std::string currentName;
  uint64_t version;
  bool atEnd;
};

}  // namespace Corvantis::Framework::Kernel
