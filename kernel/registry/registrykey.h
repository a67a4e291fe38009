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
#include "kernel/core/loadarena.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

// The child in which the TreeText reader keeps a key's comment lines. While it is the first
// child in name order, counting and iterating the children pass over it.
inline constexpr char DocumentationKeyName[] = "!Documentation";

class IRegistryKeyIterator;

// Every key, value, iterator and list that an operation returns carries one reference for
// the caller. Arguments are borrowed: what a key keeps it copies or adds a reference to.
// Names and paths must not be null. A path is names separated by "/" or "\" in any mix;
// leading separators are dropped, and "a/" names the child "" of a.
//
// Threading: every operation holds the one registry mutex (kernel/registry/registrylock.h)
// while it runs, so keys may be read and changed from any thread. A key may sit in several
// trees at once (a hive and the registry share the very key objects after a merge).
class IRegistryKey : public IExportable {
 public:
  // The text belongs to the key: valid until it is renamed.
  virtual char const* GetName() const = 0;
  // The parent keeps finding the key under the name it had when it was added.
  virtual void SetName(char const* name) = 0;
  // A copy of the value; later changes of the key do not show in it.
  virtual IVariant* GetValue() = 0;
  // The value becomes a copy of value; null gives Empty.
  virtual void SetValue(IVariant* value) = 0;
  // Shares child (a null child does nothing); a child of the same name is replaced whole.
  virtual void AddChild(IRegistryKey* child) = 0;
  virtual bool IsSubKeyExists(char const* name) const = 0;
  // The child of that name, or null.
  virtual IRegistryKey* GetSubKey(char const* name) = 0;
  // A new child with a copy of value (null gives Empty); does nothing when a child of that
  // name exists.
  virtual void CreateSubKey(char const* name, IVariant* value) = 0;
  // Does nothing when there is no such child.
  virtual void RemoveSubKey(char const* name) = 0;
  // A copy of the child's value, or null when there is no such child.
  virtual IVariant* GetSubKeyValue(char const* name) const = 0;
  // Sets the child's value, creating the child when it is missing.
  virtual void SetSubKeyValue(char const* name, IVariant* value) = 0;
  // The children, in name order, without the documentation child (DocumentationKeyName).
  virtual unsigned int GetSubKeysCount() const = 0;
  virtual IEnumeration<IRegistryKey*>* GetSubKeys() = 0;
  // The same by path, relative to this key: a missing key gives false, null, 0 or nothing.
  virtual bool IsKeyExists(char const* path) = 0;
  virtual IRegistryKey* GetKey(char const* path) = 0;
  // Creates the missing keys on the way with Empty values, the last one with a copy of
  // value; does nothing when the key exists.
  virtual void CreateKey(char const* path, IVariant* value) = 0;
  virtual void RemoveKey(char const* path) = 0;
  virtual IVariant* GetKeyValue(char const* path) = 0;
  // Sets the key's value, creating it (and the keys on the way) when it is missing.
  virtual void SetKeyValue(char const* path, IVariant* value) = 0;
  virtual unsigned int GetSubKeysCount(char const* path) = 0;
  virtual IEnumeration<IRegistryKey*>* GetSubKeys(char const* path) = 0;
  // Releases every child; the key's own name and value stay.
  virtual void Clear() = 0;
  // The first child in name order (the documentation child passed over) and the position
  // after the last. An iteration stays valid while children are added or removed: it goes
  // on from the name it stood on.
  virtual IRegistryKeyIterator* Begin() = 0;
  virtual IRegistryKeyIterator* End() = 0;
  // The key's own value object: it shows later changes and lives inside the key, so the
  // caller releases it before the key goes. A caller that reads it while other threads may
  // write the key holds a RegistryLock around the read.
  virtual IVariant* PeekValue() = 0;
  // The same for the key at path and for a child; null when it is missing.
  virtual IVariant* PeekKeyValue(char const* path) = 0;
  virtual IVariant* PeekSubKeyValue(char const* name) const = 0;
  // As GetSubKey.
  virtual IRegistryKey* PeekSubKey(char const* name) = 0;
  // The first key below this one that pattern matches, or null. A pattern is steps separated
  // as in a path, each matched against the children of the key reached so far:
  //   name      the child of exactly that name;
  //   *         every child in name order, the documentation child included;
  //   *{A|B}    the children A, B, ... in the order written ("*{}" matches nothing);
  //   >name     the child name when it exists (and then only it), otherwise as "*".
  // Where a step offers several children, the first below which the rest of the pattern
  // matches wins. The last step is always an exact name ("a/*" is the child "*" of a). Any
  // other step that begins with "*" is no pattern to rely on.
  //   "*{Send|Raise}/Receive"  Send/Receive if it exists, else Raise/Receive
  //   "*/Dependencies/Kernel"  the first child that has Dependencies/Kernel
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
