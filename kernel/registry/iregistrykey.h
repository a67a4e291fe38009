#pragma once

// One node of the registry tree as every library sees it: a named key with one value and
// children ordered by the bytes of their names, found by paths of names separated by "/" or
// "\". RegistryKey (kernel/registry/registrykey.h) is its implementation.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/ivariant.h"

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

}  // namespace Corvantis::Framework::Kernel
