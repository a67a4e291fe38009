#pragma once

// The value-style handle through which code reads and writes registry keys: one reference to
// a key (or none), typed reads and writes through the conversion matrix, and iteration of
// the children in name order.

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registrykey.h"
#include "kernel/registry/registrylock.h"

namespace Corvantis::Framework::Kernel {

class RegistryKeyWrapperIterator;

// Members other than the constructors, assignment, emptiness tests, Clear, Begin, End, begin,
// end, the ForEach family and FindSubkeyWith need a wrapper that holds a key.
class RegistryKeyWrapper {
 public:
  RegistryKeyWrapper() = default;
  // Holds key with a reference of its own; the caller keeps its reference.
  RegistryKeyWrapper(IRegistryKey* key) : key(key) {}
  RegistryKeyWrapper(RegistryKeyWrapper const& other) = default;
  RegistryKeyWrapper& operator=(RegistryKeyWrapper const& other) {
    key = other.key;
    return *this;
  }

  // A wrapper that takes over the caller's reference to key.
  static RegistryKeyWrapper Adopt(IRegistryKey* key) {
    RegistryKeyWrapper wrapper;
    wrapper.key.Attach(key);
    return wrapper;
  }

  // The held key without an added reference, or null.
  IRegistryKey* Get() const { return key; }
  IRegistryKey* operator->() const { return key; }
  bool IsEmpty() const { return !key; }
  explicit operator bool() const { return !!key; }
  bool operator!() const { return !key; }

  // The key at a path below this one; an empty wrapper when it is absent.
  RegistryKeyWrapper operator[](char const* path) const { return Adopt(key->GetKey(path)); }
  RegistryKeyWrapper operator[](std::string const& path) const { return (*this)[path.c_str()]; }
  // The child at a position of the iteration order; empty past the last child.
  RegistryKeyWrapper operator[](int index) const;
  RegistryKeyWrapper QueryKey(char const* path) const { return Adopt(key->GetKey(path)); }
  RegistryKeyWrapper QuerySubKey(char const* name) const { return Adopt(key->GetSubKey(name)); }
  bool IsKeyExists(std::string const& path) const { return key->IsKeyExists(path.c_str()); }
  // The first child, in iteration order, that has a key at path; one reference for the
  // caller, and *found receives that key with one reference. Null when none has it.
  IRegistryKey* FindSubkeyWith(std::string const& path, IRegistryKey** found) const;
  // "" when index is not below the number of children.
  std::string GetChildName(unsigned int index) const;
  // The children's own name texts, valid while the children live and keep their names.
  std::vector<char const*> GetSubkeyNames() const;

  // The key's value as T; T's default when the key yields no value object.
  template <class T>
  T GetValue() const {
    RegistryLock lock;
    return Convert<T>(key->PeekValue(), T());
  }

  template <class T>
  T GetSubKeyValue(char const* name) const {
    RegistryLock lock;
    return ConvertPresent<T>(key->PeekSubKeyValue(name), name);
  }

  template <class T>
  T GetSubKeyValue(char const* name, T defaultValue) const {
    RegistryLock lock;
    return Convert<T>(key->PeekSubKeyValue(name), std::move(defaultValue));
  }

  template <class T>
  T GetKeyValue(char const* path) const {
    RegistryLock lock;
    return ConvertPresent<T>(key->PeekKeyValue(path), path);
  }

  template <class T>
  T GetKeyValue(std::string const& path) const {
    return GetKeyValue<T>(path.c_str());
  }

  template <class T>
  T GetKeyValue(char const* path, T defaultValue) const {
    RegistryLock lock;
    return Convert<T>(key->PeekKeyValue(path), std::move(defaultValue));
  }

  template <class T>
  T GetKeyValue(std::string const& path, T defaultValue) const {
    return GetKeyValue<T>(path.c_str(), std::move(defaultValue));
  }

  // A copy of the value at path with one reference for the caller, or null.
  IVariant* GetKeyValue(std::string const& path) const { return key->GetKeyValue(path.c_str()); }

  // Empty when there is no such child.
  VariantType GetSubKeyValueType(char const* name) const;

  template <class T>
  void SetValue(T value) {
    Variant temporary = MakeVariant(value);
    key->SetValue(&temporary);
  }

  // Nothing happens when the child exists.
  template <class T>
  void CreateSubKey(char const* name, T value) {
    Variant temporary = MakeVariant(value);
    key->CreateSubKey(name, &temporary);
  }

  template <class T>
  void CreateKey(char const* path, T value) {
    Variant temporary = MakeVariant(value);
    key->CreateKey(path, &temporary);
  }

  void CreateKey(char const* path, char const* text) { CreateKey<char const*>(path, text); }

  // Moves the child oldName to newName with its value and children. Throws
  // KeyAlreadyExistsException when newName exists and KeyNotFoundException when oldName does
  // not, changing nothing. A child that another tree shares is left as it is there: this key
  // gets a renamed copy with the child's value and the very same grandchildren.
  void RenameSubKey(char const* oldName, char const* newName);

  // Releases the key's children; nothing for an empty wrapper.
  void Clear() {
    if (key) key->Clear();
  }

  // The key's iterators with one reference for the caller; null for an empty wrapper.
  IRegistryKeyIterator* Begin() const { return key ? key->Begin() : nullptr; }
  IRegistryKeyIterator* End() const { return key ? key->End() : nullptr; }
  RegistryKeyWrapperIterator begin() const;
  RegistryKeyWrapperIterator end() const;

  // Calls function(child, arguments...) for each child in iteration order; the arguments are
  // passed by reference, so the function may update them.
  template <class... A>
  void ForEach(void (*function)(RegistryKeyWrapper const&, A&...),
               std::type_identity_t<A>&... arguments) const {
    VisitChildren([&](RegistryKeyWrapper const& child) { function(child, arguments...); });
  }

  // The same for a callback whose further parameters are of any kind.
  template <class... P>
  void ForEach(void (*function)(RegistryKeyWrapper const&, P...),
               std::type_identity_t<P>... arguments) const {
    VisitChildren([&](RegistryKeyWrapper const& child) { function(child, arguments...); });
  }

  // Calls (object->*method)(child, arguments...) for each child in iteration order.
  template <class Object, class... P>
  void ForEach(Object* object, void (Object::*method)(RegistryKeyWrapper const&, P...),
               std::type_identity_t<P>... arguments) const {
    VisitChildren([&](RegistryKeyWrapper const& child) { (object->*method)(child, arguments...); });
  }

  template <class Object, class... P>
  void ForEach(Object const* object, void (Object::*method)(RegistryKeyWrapper const&, P...) const,
               std::type_identity_t<P>... arguments) const {
    VisitChildren([&](RegistryKeyWrapper const& child) { (object->*method)(child, arguments...); });
  }

  // Calls Function(grandchild, arguments...) for every child of every child, both levels in
  // iteration order: under "Enumerations", every generation of every enumeration.
  template <auto Function, class... A>
  void ForEachForEach(A&&... arguments) const {
    VisitChildren([&](RegistryKeyWrapper const& child) {
      child.VisitChildren(
          [&](RegistryKeyWrapper const& grandchild) { Function(grandchild, std::forward<A>(arguments)...); });
    });
  }

  // Calls visit(child) for each child in iteration order; nothing for an empty wrapper.
  template <class Visit>
  void VisitChildren(Visit&& visit) const {
    if (!key) return;
    SmartPointer<IRegistryKeyIterator> position;
    position.Attach(key->Begin());
    SmartPointer<IRegistryKeyIterator> last;
    last.Attach(key->End());
    while (!position->IsEqualTo(last)) {
      RegistryKeyWrapper child = Adopt(position->GetValue());
      position->MoveNext();
      visit(child);
    }
  }

 private:
  // Converts the adopted value, or gives fallback for null.
  template <class T>
  static T Convert(IVariant* adopted, T fallback) {
    SmartPointer<IVariant> value;
    value.Attach(adopted);
    if (!value) return fallback;
    return Variant::ConvertTo<T>(value);
  }

  // Converts the adopted value; null means that the key named missing is absent.
  template <class T>
  static T ConvertPresent(IVariant* adopted, char const* missing) {
    SmartPointer<IVariant> value;
    value.Attach(adopted);
    if (!value) throw KeyNotFoundException(missing);
    return Variant::ConvertTo<T>(value);
  }

  template <class T>
  static Variant MakeVariant(T const& value) {
    if constexpr (std::is_convertible_v<T, IVariant*> && std::is_pointer_v<T>)
      return Variant(static_cast<IVariant*>(value));
    else
      return Variant(value);
  }

  SmartPointer<IRegistryKey> key;
};

// Walks a key's children in name order, the documentation child passed over when it is
// first. Copies share the underlying key iterator.
class RegistryKeyWrapperIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = RegistryKeyWrapper;
  using difference_type = std::ptrdiff_t;
  using pointer = RegistryKeyWrapper*;
  using reference = RegistryKeyWrapper&;

  RegistryKeyWrapperIterator() = default;
  RegistryKeyWrapperIterator(RegistryKeyWrapperIterator const&) = default;
  RegistryKeyWrapperIterator& operator=(RegistryKeyWrapperIterator const& other) {
    iterator = other.iterator;
    current = other.current;
    return *this;
  }

  // Adopts the caller's reference to a key iterator.
  void Attach(IRegistryKeyIterator* keyIterator) { iterator.Attach(keyIterator); }

  // The current child; an empty wrapper at the end.
  RegistryKeyWrapper& operator*() {
    current = iterator ? RegistryKeyWrapper::Adopt(iterator->GetValue()) : RegistryKeyWrapper();
    return current;
  }
  RegistryKeyWrapper* operator->() { return &**this; }

  RegistryKeyWrapperIterator& operator++() {
    if (iterator) iterator->MoveNext();
    return *this;
  }

  bool operator==(RegistryKeyWrapperIterator const& other) const {
    if (iterator) return iterator->IsEqualTo(other.iterator);
    return !other.iterator;
  }
  bool operator!=(RegistryKeyWrapperIterator const& other) const {
    if (iterator) return !iterator->IsEqualTo(other.iterator);
    return !!other.iterator;
  }

 private:
  // Declared first so that the current child goes before the key iterator.
  SmartPointer<IRegistryKeyIterator> iterator;
  RegistryKeyWrapper current;
};

inline RegistryKeyWrapperIterator RegistryKeyWrapper::begin() const {
  RegistryKeyWrapperIterator iterator;
  iterator.Attach(Begin());
  return iterator;
}

inline RegistryKeyWrapperIterator RegistryKeyWrapper::end() const {
  RegistryKeyWrapperIterator iterator;
  iterator.Attach(End());
  return iterator;
}

inline RegistryKeyWrapperIterator begin(RegistryKeyWrapper const& wrapper) {
  return wrapper.begin();
}
inline RegistryKeyWrapperIterator end(RegistryKeyWrapper const& wrapper) {
  return wrapper.end();
}
inline RegistryKeyWrapperIterator begin(RegistryKeyWrapper& wrapper) {
  return wrapper.begin();
}
inline RegistryKeyWrapperIterator end(RegistryKeyWrapper& wrapper) {
  return wrapper.end();
}

}  // namespace Corvantis::Framework::Kernel
