#pragma once

// The one value type of the system: a reference-counted Variant over an immutable,
// reference-counted value holder whose class fixes the value's type.

#include <chrono>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/exportable.h"
#include "kernel/core/ivariant.h"
#include "kernel/core/loadarena.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// The source of a conversion of an Empty value.
struct EmptyValue {};

// One cell of the conversion matrix: the value of stored type S read as T. The defined
// cells are listed in kernel/core/variantconversions.h; a pair without meaning throws
// BadCastException.
template <class T, class S>
CORVANTIS_LOCAL T CastTo(S const& value);

// The class lives in variant.cpp, its literal parsing in variantparse.cpp and its conversions
// in variantconversions.h and .cpp.
class Variant : public Exportable<IVariant> {
 public:
  class IValueHolder : public IExportable {
   public:
    virtual VariantType GetType() const = 0;
    // A holder with the same value, with one reference for the caller.
    virtual IValueHolder* Clone() = 0;
  };

  // A holder of one value that never changes; copies share it.
  template <class V, VariantType Code>
  class ValueHolder : public Exportable<IValueHolder> {
   public:
    explicit ValueHolder(V const& v) : value(v) {}
    explicit ValueHolder(V&& v) : value(std::move(v)) {}
    V const& GetValue() const { return value; }
    VariantType GetType() const override { return Code; }
    IValueHolder* Clone() override {
      this->AddRef();
      return this;
    }

   private:
    V const value;
  };

  class EmptyHolder : public Exportable<IValueHolder> {
   public:
    VariantType GetType() const override { return VariantType::Empty; }
    IValueHolder* Clone() override {
      AddRef();
      return this;
    }
  };

  class IntegerHolder : public ValueHolder<int, VariantType::Int32> {
    using ValueHolder::ValueHolder;
  };
  class BooleanHolder : public ValueHolder<bool, VariantType::Boolean> {
    using ValueHolder::ValueHolder;
  };
  class StringHolder : public ValueHolder<std::string, VariantType::String> {
    using ValueHolder::ValueHolder;
  };
  class Int64Holder : public ValueHolder<long long, VariantType::Int64> {
    using ValueHolder::ValueHolder;
  };
  class UintHolder : public ValueHolder<unsigned int, VariantType::UInt32> {
    using ValueHolder::ValueHolder;
  };
  class ByteArrayHolder : public ValueHolder<std::vector<unsigned char>, VariantType::ByteVector> {
    using ValueHolder::ValueHolder;
  };

  // Each copy of a time point gets a holder of its own.
  class TimePointHolder : public Exportable<IValueHolder> {
   public:
    explicit TimePointHolder(std::chrono::system_clock::time_point const& v) : value(v) {}
    std::chrono::system_clock::time_point const& GetValue() const { return value; }
    VariantType GetType() const override { return VariantType::TimePoint; }
    IValueHolder* Clone() override { return new TimePointHolder(value); }

   private:
    std::chrono::system_clock::time_point const value;
  };

  class ArrayHolder : public Exportable<IValueHolder> {
   public:
    // Holds list (null allowed) with a reference of its own.
    explicit ArrayHolder(IEnumeration<IVariant*>* list);
    // Over ParseArray(text) (variantparse.cpp); throws as ParseArray does.
    explicit ArrayHolder(std::string const& text);
    // Releases the list without recursing as deep as the arrays nest.
    ~ArrayHolder() override;
    // The element list with one added reference, or null.
    IEnumeration<IVariant*>* GetValue() const { return list.Copy(); }
    VariantType GetType() const override { return VariantType::Array; }
    IValueHolder* Clone() override {
      AddRef();
      return this;
    }

    // A new list with one new Variant per element of source (which must not be null), each
    // sharing the element's holder; one reference for the caller.
    static IEnumeration<IVariant*>* CopyVariantEnumeration(IEnumeration<IVariant*>* source);

   private:
    SmartPointer<IEnumeration<IVariant*>> list;
  };

  class ExportableHolder : public Exportable<IValueHolder> {
   public:
    // Holds object (null allowed) with a reference of its own.
    explicit ExportableHolder(IExportable* object) : object(object) {}
    // The object with one added reference, or null.
    IExportable* GetValue() const { return object.Copy(); }
    VariantType GetType() const override { return VariantType::Exportable; }
    IValueHolder* Clone() override {
      AddRef();
      return this;
    }

   private:
    SmartPointer<IExportable> object;
  };

  // A holder that is never freed, for values shared by many keys and threads for the life
  // of the process: its reference counting does nothing, so sharing it touches no counter
  // that every thread writes. Make it once and never release it to zero.
  template <class Holder>
  class PermanentHolder final : public Holder {
   public:
    using Holder::Holder;
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
  };

  // A holder whose memory comes from LoadArena: a reader that builds a tree in a scope of it
  // makes the holders of the values it reads in the tree's chunks.
  template <class Holder>
  class ArenaHolder final : public Holder {
   public:
    using Holder::Holder;
    static void* operator new(std::size_t size) { return LoadArena::Allocate(size); }
    static void operator delete(void* block) noexcept { LoadArena::Free(block); }
  };

  // The shared holders of Empty, true and false (permanent holders), one each per process:
  // made in the kernel library (kernel/core/sharedholders.cpp) and handed to every unit from
  // there, so that no value outlives the code of its holder when a unit is unloaded.
  struct HolderFactory {
    // Each returns the shared holder with one added reference.
    CORVANTIS_PROCESS_WIDE static IValueHolder* Empty();
    CORVANTIS_PROCESS_WIDE static IValueHolder* True();
    CORVANTIS_PROCESS_WIDE static IValueHolder* False();
  };

  Variant();
  Variant(int value);
  Variant(unsigned int value);
  Variant(long long value);
  // long (and int64_t, which is long here) is refused: a 32-bit long meant Int32, a 64-bit
  // one would mean Int64. Pass int for Int32 or long long for Int64.
  Variant(long value) = delete;
  explicit Variant(bool value);
  Variant(char const* value);
  Variant(std::string const& value);
  // The text or bytes move into the new holder.
  Variant(std::string&& value);
  Variant(std::chrono::system_clock::time_point const& value);
  Variant(std::vector<unsigned char> const& value);
  Variant(std::vector<unsigned char>&& value);
  // Exportable holding object (null allowed) with a reference of its own.
  explicit Variant(IExportable* object);
  // Array over a copy of the list (one level deep).
  explicit Variant(IEnumeration<IVariant*>* list);
  explicit Variant(ExportableEnumeration<IVariant> const& list);
  // Array of copies of the values; a null element becomes Empty.
  explicit Variant(std::vector<IVariant*> const& values);
  explicit Variant(std::set<std::string> const& texts);
  explicit Variant(std::list<std::string> const& texts);
  // A copy of the other value (shares its holder); null, or an IVariant that is not a
  // Variant, gives Empty.
  explicit Variant(IVariant* other);
  Variant(Variant const& other);
  ~Variant() override;

  Variant& operator=(Variant const& other);
  Variant& operator=(int value);
  Variant& operator=(long value) = delete;
  Variant& operator=(unsigned int value);
  Variant& operator=(long long value);
  Variant& operator=(bool value);
  Variant& operator=(char const* value);
  Variant& operator=(std::string const& value);
  Variant& operator=(std::string&& value);
  Variant& operator=(std::vector<unsigned char> const& value);
  Variant& operator=(std::vector<unsigned char>&& value);
  Variant& operator=(std::chrono::system_clock::time_point const& value);
  Variant& operator=(ExportableEnumeration<IVariant> const& list);
  Variant& operator=(IVariant const* other);
  void SetExportableValue(IExportable* object);
  // The value becomes an Array over list itself (null: an Array that holds none), with a
  // reference of its own, not over a copy. For a list that was built for this value alone:
  // nobody changes it afterwards, as nobody can change the copy of the other constructors.
  void TakeArray(IEnumeration<IVariant*>* list);
  // The value takes adopted (not null) with the caller's reference to it.
  void TakeHolder(IValueHolder* adopted) noexcept { SetHolder(adopted); }
  // The value shares shared (not null), adding a reference to it.
  void ShareHolder(IValueHolder* shared) { SetHolder(shared->Clone()); }
  // The value becomes value, in a holder of type Holder cut from the LoadArena scope open on
  // this thread (a heap block without one): the readers that build a tree make the values
  // they read so.
  template <class Holder, class V>
  void SetInArena(V&& value) {
    TakeHolder(new ArenaHolder<Holder>(std::forward<V>(value)));
  }
  // Empty; an Empty value keeps its holder.
  void Clear();

  VariantType GetType() const override;

  // The holder, without an added reference.
  IValueHolder* GetHolder() const { return holder; }

  // The value read as T, by the conversion matrix; BadCastException where undefined.
  template <class T>
  T ConvertTo() const;
  // value must be a non-null Variant.
  template <class T>
  static T ConvertTo(IVariant* value);
  template <class T>
  static T Access(IVariant* value);

  // Whether the two values are equal by the rules of a's type; null equals null only. Arrays
  // are compared item by item without recursing as deep as they nest.
  static bool IsEqual(IVariant* a, IVariant* b);

  // -- literals (variantparse.cpp) --
  // Replaces the value with the literal read from text; false only for a text whose first
  // non-blank byte is "<", "?" or "$". Braces left open are dropped with what they hold (the
  // value is the innermost list left open), however many there are. Arrays nest up to
  // TextArrayNestingLimit levels (256, kernel/core/nestinglimits.h): a value that would be
  // built one level deeper throws KernelException with TextArraysTooDeep, and the value is
  // left as it was. No other text is refused.
  bool Parse(std::string const& text);
  // The items of the inside of a brace literal (the first level), as a new list with one
  // reference; throws as Parse does for arrays that would be built deeper than the limit.
  static IEnumeration<IVariant*>* ParseArray(std::string const& text);

 private:
  // Replaces the holder by adopted, whose reference passes to this value (adopted may be the
  // held holder itself, with a reference added by Clone).
  void SetHolder(IValueHolder* adopted) noexcept { holder.Attach(adopted); }

  SmartPointer<IValueHolder> holder;
};

}  // namespace Corvantis::Framework::Kernel

namespace std {
// The display name of a type code, such as "Int32 (1)".
std::string to_string(Corvantis::Framework::Kernel::VariantType type);
}  // namespace std

#include "kernel/core/variantconversions.h"
