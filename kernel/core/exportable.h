#pragma once

// Reference counting of every object that crosses a library boundary, and the owning
// pointers that hold such objects.

#include <atomic>
#include <cstdint>
#include <utility>

#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// Base of every interface handed between libraries. The last Release deletes the object
// through its own deleting destructor, so it is freed by the library that created it.
class CORVANTIS_SHARED_TYPE IExportable {
 public:
  virtual ~IExportable() {}
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
};

// How the last reference of an object is dropped.
enum class LastRelease {
  // Always with the atomic decrement, whose result says whether it was the last.
  Decrement,
  // The holder of the only reference left frees the object without the decrement. For
  // objects that mostly die with one owner (the keys of a loaded tree): for one whose
  // references are dropped on several threads, the extra look before the decrement would
  // fetch its cache line twice.
  LookFirst,
};

// Implements the counting of an interface. A new object has one reference: its creator's.
template <class I, LastRelease Last = LastRelease::Decrement>
class Exportable : public I {
 public:
  Exportable() = default;
  // A copy is a new object: it starts with its own single reference.
  Exportable(Exportable const&) : I() {}
  Exportable& operator=(Exportable const&) { return *this; }
  ~Exportable() override {}

  int32_t AddRef() override {
    refCount.fetch_add(1);
    return refCount.load();
  }

  // The count left is taken from the decrement itself: once this reference is gone another
  // thread may free the object, so it must not be read again.
  int32_t Release() override {
    // With the only reference left no other thread holds one to add or drop, and the
    // acquiring load sees every write made before the others let theirs go.
    if constexpr (Last == LastRelease::LookFirst) {
      if (refCount.load(std::memory_order_acquire) == 1) {
        delete this;
        return 0;
      }
    }
    int32_t left = refCount.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

  // True when the caller's reference is the only one left: no other thread holds the object
  // or can reach it, and the acquiring load sees everything the others did before they let go.
  bool IsSoleReference() const { return refCount.load(std::memory_order_acquire) == 1; }

 private:
  std::atomic<int32_t> refCount{1};
};

// Holds one reference to T while it holds a non-null pointer.
template <class T>
class SmartPointer {
 public:
  SmartPointer() = default;
  SmartPointer(T* object) : p(object) {
    if (p) p->AddRef();
  }
  SmartPointer(SmartPointer const& other) : p(other.p) {
    if (p) p->AddRef();
  }
  SmartPointer(SmartPointer&& other) noexcept : p(other.p) { other.p = nullptr; }
  ~SmartPointer() { Release(); }

  // Gives up the held reference; the pointer is empty afterwards.
  void Release() noexcept {
    if (p) {
      T* old = p;
      p = nullptr;
      old->Release();
    }
  }

  T* operator=(T* object) {
    if (object != p) {
      if (object) object->AddRef();
      T* old = p;
      p = object;
      if (old) old->Release();
    }
    return p;
  }

  T* operator=(SmartPointer const& other) { return *this = other.p; }

  SmartPointer& operator=(SmartPointer&& other) noexcept {
    if (this != &other) {
      T* old = p;
      p = other.p;
      other.p = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  // Adopts the caller's reference to object. The held pointer is released first, even when
  // it is the same object.
  void Attach(T* object) noexcept {
    Release();
    p = object;
  }

  T* operator<<=(T* object) noexcept {
    if (object != p) Attach(object);
    return p;
  }

  // Hands the held reference to the caller.
  T* Detach() noexcept {
    T* old = p;
    p = nullptr;
    return old;
  }

  // A new reference to the held object, for the caller.
  T* Copy() const {
    if (p) p->AddRef();
    return p;
  }

  void Create() { Attach(new T()); }

  template <class U>
  void Create() {
    Attach(new U());
  }

  void Swap(SmartPointer& other) noexcept { std::swap(p, other.p); }

  T* operator->() const { return p; }
  operator T*() const { return p; }
  bool operator!() const { return p == nullptr; }
  bool operator==(T* object) const { return p == object; }
  bool operator!=(T* object) const { return p != object; }

 public:
  // The held pointer, open as generated protocol code reads it (`val.p`).
  T* p = nullptr;
};

// Takes over the reference that the caller was handed, as by a call that returns a new
// reference: Adopt(key->GetSubKey(name)). Adopt<IVariant>(new Variant(1)) holds the new
// object by its interface.
template <class T>
SmartPointer<T> Adopt(T* object) noexcept {
  SmartPointer<T> held;
  held.Attach(object);
  return held;
}

// A SmartPointer that adopts any exported object as far as it implements I.
template <class I>
class SmartQiPointer : public SmartPointer<I> {
 public:
  using SmartPointer<I>::SmartPointer;
  using SmartPointer<I>::operator=;
  SmartQiPointer() = default;
  SmartQiPointer(SmartQiPointer const&) = default;
  SmartQiPointer(SmartQiPointer&&) noexcept = default;
  SmartQiPointer& operator=(SmartQiPointer const& other) {
    SmartPointer<I>::operator=(other);
    return *this;
  }

  // Adopts the caller's reference when object implements I. An object that does not is
  // released, since the caller handed its reference over.
  template <class U>
  void Attach(U* object) noexcept {
    SmartPointer<I>::Release();
    if (!object) return;
    I* queried = dynamic_cast<I*>(object);
    if (queried)
      this->p = queried;
    else
      object->Release();
  }

  template <class U>
  I* operator<<=(U* object) noexcept {
    I* queried = object ? dynamic_cast<I*>(object) : nullptr;
    if (queried != this->p || (object && !queried)) Attach(object);
    return this->p;
  }
};

}  // namespace Corvantis::Framework::Kernel
