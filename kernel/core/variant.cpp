#include "kernel/core/variant.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Corvantis::Framework::Kernel {

Variant::ArrayHolder::ArrayHolder(IEnumeration<IVariant*>* list) : list(list) {}

namespace {
// Releasing an array releases its elements, whose arrays release theirs in turn. While one
// release runs on a thread, the lists that nested arrays give up wait here, so that freeing
// a deeply nested value is a loop rather than a recursion as deep as the nesting.
thread_local std::vector<IEnumeration<IVariant*>*>* t_listsToRelease = nullptr;
}  // namespace

Variant::ArrayHolder::~ArrayHolder() {
  IEnumeration<IVariant*>* own = list.Detach();
  if (!own) return;
  if (t_listsToRelease) {
    t_listsToRelease->push_back(own);
    return;
  }
  // The outermost release: own goes first, so that an array without nested arrays needs no
  // list of its own.
  std::vector<IEnumeration<IVariant*>*> pending;
  t_listsToRelease = &pending;
  own->Release();
  while (!pending.empty()) {
    IEnumeration<IVariant*>* next = pending.back();
    pending.pop_back();
    next->Release();
  }
  t_listsToRelease = nullptr;
}

namespace {
using List = ExportableEnumeration<IVariant>;

// One new Variant per value, copying it as Variant(IVariant*) does.
IEnumeration<IVariant*>* CopyValues(std::vector<IVariant*> const& values) {
  SmartPointer<List> list;
  list.Attach(new List());
  for (IVariant* value : values) {
    SmartPointer<Variant> copy;
    copy.Attach(new Variant(value));
    list->Add(copy);
  }
  return list.Detach();
}

template <class Texts>
IEnumeration<IVariant*>* TextValues(Texts const& texts) {
  SmartPointer<List> list;
  list.Attach(new List());
  for (std::string const& text : texts) {
    SmartPointer<Variant> value;
    value.Attach(new Variant(text));
    list->Add(value);
  }
  return list.Detach();
}

Variant::IValueHolder* NewArrayHolder(IEnumeration<IVariant*>* adoptedList) {
  SmartPointer<IEnumeration<IVariant*>> list;
  list.Attach(adoptedList);
  return new Variant::ArrayHolder(list);
}

}  // namespace

IEnumeration<IVariant*>* Variant::ArrayHolder::CopyVariantEnumeration(IEnumeration<IVariant*>* source) {
  SmartPointer<List> list;
  list.Attach(new List());
  int32_t count = source->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    SmartPointer<IVariant> item;
    item.Attach(source->GetItem(i));
    SmartPointer<Variant> copy;
    copy.Attach(new Variant(static_cast<IVariant*>(item)));
    list->Add(copy);
  }
  return list.Detach();
}

Variant::Variant() {
  holder.Attach(HolderFactory::Empty());
}
Variant::Variant(int value) {
  holder.Attach(new IntegerHolder(value));
}
Variant::Variant(unsigned int value) {
  holder.Attach(new UintHolder(value));
}
Variant::Variant(long long value) {
  holder.Attach(new Int64Holder(value));
}
Variant::Variant(bool value) {
  holder.Attach(value ? HolderFactory::True() : HolderFactory::False());
}
Variant::Variant(char const* value) {
  holder.Attach(new StringHolder(std::string(value)));
}
Variant::Variant(std::string const& value) {
  holder.Attach(new StringHolder(value));
}
Variant::Variant(std::string&& value) {
  holder.Attach(new StringHolder(std::move(value)));
}
Variant::Variant(std::chrono::system_clock::time_point const& value) {
  holder.Attach(new TimePointHolder(value));
}
Variant::Variant(std::vector<unsigned char> const& value) {
  holder.Attach(new ByteArrayHolder(value));
}
Variant::Variant(std::vector<unsigned char>&& value) {
  holder.Attach(new ByteArrayHolder(std::move(value)));
}
Variant::Variant(IExportable* object) {
  holder.Attach(new ExportableHolder(object));
}

Variant::Variant(IEnumeration<IVariant*>* list) {
  // Without a list the value is an Array that holds none.
  holder.Attach(list ? NewArrayHolder(ArrayHolder::CopyVariantEnumeration(list)) : new ArrayHolder(nullptr));
}

Variant::Variant(ExportableEnumeration<IVariant> const& list) {
  holder.Attach(NewArrayHolder(CopyValues(list.Items())));
}

Variant::Variant(std::vector<IVariant*> const& values) {
  holder.Attach(NewArrayHolder(CopyValues(values)));
}
Variant::Variant(std::set<std::string> const& texts) {
  holder.Attach(NewArrayHolder(TextValues(texts)));
}
Variant::Variant(std::list<std::string> const& texts) {
  holder.Attach(NewArrayHolder(TextValues(texts)));
}

Variant::Variant(IVariant* other) {
  Variant* value = other ? dynamic_cast<Variant*>(other) : nullptr;
  holder.Attach(value ? value->holder->Clone() : HolderFactory::Empty());
}

Variant::Variant(Variant const& other) : Exportable<IVariant>(other) {
  holder.Attach(other.holder->Clone());
}

Variant::~Variant() {}

Variant& Variant::operator=(Variant const& other) {
  if (this != &other) SetHolder(other.holder->Clone());
  return *this;
}

Variant& Variant::operator=(int value) {
  SetHolder(new IntegerHolder(value));
  return *this;
}

Variant& Variant::operator=(unsigned int value) {
  SetHolder(new UintHolder(value));
  return *this;
}

Variant& Variant::operator=(long long value) {
  SetHolder(new Int64Holder(value));
  return *this;
}

Variant& Variant::operator=(bool value) {
  SetHolder(value ? HolderFactory::True() : HolderFactory::False());
  return *this;
}

Variant& Variant::operator=(char const* value) {
  // A null text is refused by std::string before the old value is given up.
  SetHolder(new StringHolder(std::string(value)));
  return *this;
}

Variant& Variant::operator=(std::string const& value) {
  SetHolder(new StringHolder(value));
  return *this;
}

Variant& Variant::operator=(std::string&& value) {
  SetHolder(new StringHolder(std::move(value)));
  return *this;
}

Variant& Variant::operator=(std::vector<unsigned char> const& value) {
  SetHolder(new ByteArrayHolder(value));
  return *this;
}

Variant& Variant::operator=(std::vector<unsigned char>&& value) {
  SetHolder(new ByteArrayHolder(std::move(value)));
  return *this;
}

Variant& Variant::operator=(std::chrono::system_clock::time_point const& value) {
  SetHolder(new TimePointHolder(value));
  return *this;
}

Variant& Variant::operator=(ExportableEnumeration<IVariant> const& list) {
  SetHolder(NewArrayHolder(CopyValues(list.Items())));
  return *this;
}

Variant& Variant::operator=(IVariant const* other) {
  Variant const* value = other ? dynamic_cast<Variant const*>(other) : nullptr;
  if (value != this) SetHolder(value ? value->holder->Clone() : HolderFactory::Empty());
  return *this;
}

void Variant::SetExportableValue(IExportable* object) {
  SetHolder(new ExportableHolder(object));
}

void Variant::TakeArray(IEnumeration<IVariant*>* list) {
  SetHolder(new ArrayHolder(list));
}

void Variant::Clear() {
  if (GetType() != VariantType::Empty) SetHolder(HolderFactory::Empty());
}

VariantType Variant::GetType() const {
  return holder->GetType();
}

namespace {
using TimePoint = std::chrono::system_clock::time_point;

bool SameTime(Variant const& a, Variant const& b) {
  return a.ConvertTo<TimePoint>() == b.ConvertTo<TimePoint>();
}

bool SameUnsigned(Variant const& a, Variant const& b) {
  return a.ConvertTo<unsigned int>() == b.ConvertTo<unsigned int>();
}

bool SameLongLong(Variant const& a, Variant const& b) {
  return a.ConvertTo<long long>() == b.ConvertTo<long long>();
}

// Compared as 64-bit numbers when the judged value lies above the signed 32-bit range, else as
// unsigned 32-bit numbers (which throws for a negative 64-bit value).
bool RangeRule(Variant const& a, Variant const& b, Variant const& judged) {
  if (judged.ConvertTo<long long>() > 2147483647LL) return SameLongLong(a, b);
  return SameUnsigned(a, b);
}

// The value that a holder of type Holder keeps for v.
template <class Holder>
auto const& Held(Variant const& v) {
  return static_cast<Holder*>(v.GetHolder())->GetValue();
}

bool SameObject(Variant const& a, Variant const& b) {
  SmartPointer<IExportable> left;
  left.Attach(a.ConvertTo<IExportable*>());
  SmartPointer<IExportable> right;
  right.Attach(b.ConvertTo<IExportable*>());
  return left == right.operator->();
}

// Each below compares x, of the type that its name says, with y of type tb.

bool Int32Equals(Variant const& x, Variant const& y, VariantType tb) {
  switch (tb) {
    case VariantType::Int32:
      return Held<Variant::IntegerHolder>(x) == Held<Variant::IntegerHolder>(y);
    case VariantType::TimePoint:
      return SameTime(x, y);
    case VariantType::Int64:
      return RangeRule(x, y, y);
    case VariantType::UInt32:
      return SameUnsigned(x, y);
    default:
      return false;
  }
}

bool Int64Equals(Variant const& x, Variant const& y, VariantType tb) {
  switch (tb) {
    case VariantType::Int32:
      return SameLongLong(x, y);
    case VariantType::TimePoint:
      return SameTime(x, y);
    case VariantType::Int64:
      return Held<Variant::Int64Holder>(x) == Held<Variant::Int64Holder>(y);
    case VariantType::UInt32:
      return RangeRule(x, y, x);
    default:
      return false;
  }
}

bool UInt32Equals(Variant const& x, Variant const& y, VariantType tb) {
  switch (tb) {
    case VariantType::Int32:
      return SameUnsigned(x, y);
    case VariantType::Int64:
      return RangeRule(x, y, y);
    case VariantType::UInt32:
      return Held<Variant::UintHolder>(x) == Held<Variant::UintHolder>(y);
    default:
      return false;
  }
}

// An array equals a byte vector of the bytes it converts to (two arrays are compared item by
// item by Variant::IsEqual).
bool ArrayEquals(Variant const& x, Variant const& y, VariantType tb) {
  if (tb == VariantType::ByteVector)
    return x.ConvertTo<std::vector<unsigned char>>() == Held<Variant::ByteArrayHolder>(y);
  return false;
}

bool ByteVectorEquals(Variant const& x, Variant const& y, VariantType tb) {
  if (tb == VariantType::ByteVector)
    return Held<Variant::ByteArrayHolder>(x) == Held<Variant::ByteArrayHolder>(y);
  if (tb == VariantType::Array)
    return Held<Variant::ByteArrayHolder>(x) == y.ConvertTo<std::vector<unsigned char>>();
  return false;
}

// Two arrays of one length whose items are still to be compared.
struct OpenArrays {
  SmartPointer<IEnumeration<IVariant*>> left;
  SmartPointer<IEnumeration<IVariant*>> right;
  int32_t next = 0;
  int32_t count = 0;
};

// Whether x equals y, values of other kinds than two arrays.
bool ValuesEqual(Variant const& x, Variant const& y) {
  VariantType tb = y.GetType();
  switch (x.GetType()) {
    case VariantType::Empty:
      return tb == VariantType::Empty;
    case VariantType::Int32:
      return Int32Equals(x, y, tb);
    case VariantType::Boolean:
      return tb == VariantType::Boolean && Held<Variant::BooleanHolder>(x) == Held<Variant::BooleanHolder>(y);
    case VariantType::String:
      return tb == VariantType::String &&
             std::strcmp(Held<Variant::StringHolder>(x).c_str(), Held<Variant::StringHolder>(y).c_str()) == 0;
    case VariantType::Array:
      return ArrayEquals(x, y, tb);
    case VariantType::Exportable:
      return tb == VariantType::Exportable && SameObject(x, y);
    case VariantType::TimePoint:
      return (tb == VariantType::Int32 || tb == VariantType::TimePoint || tb == VariantType::Int64) &&
             SameTime(x, y);
    case VariantType::Int64:
      return Int64Equals(x, y, tb);
    case VariantType::UInt32:
      return UInt32Equals(x, y, tb);
    case VariantType::ByteVector:
      return ByteVectorEquals(x, y, tb);
    default:
      return false;
  }
}

// Whether a equals b; two arrays of one length are equal so far, and go to open for their
// items to be compared in turn.
bool EqualSoFar(IVariant* a, IVariant* b, std::vector<OpenArrays>& open) {
  if (!a) return !b;
  if (!b) return false;
  if (a == b) return true;
  Variant* va = dynamic_cast<Variant*>(a);
  Variant* vb = dynamic_cast<Variant*>(b);
  if (!va || !vb) return false;
  if (va->GetHolder() == vb->GetHolder()) return true;
  if (va->GetType() != VariantType::Array || vb->GetType() != VariantType::Array)
    return ValuesEqual(*va, *vb);
  OpenArrays arrays;
  arrays.left.Attach(va->ConvertTo<IEnumeration<IVariant*>*>());
  arrays.right.Attach(vb->ConvertTo<IEnumeration<IVariant*>*>());
  arrays.count = arrays.left ? arrays.left->GetCount() : 0;
  if (arrays.count != (arrays.right ? arrays.right->GetCount() : 0)) return false;
  if (arrays.count > 0) open.push_back(std::move(arrays));
  return true;
}

}  // namespace

// Nested arrays are compared by a loop over the arrays still open, not by a recursion as deep
// as they nest.
bool Variant::IsEqual(IVariant* a, IVariant* b) {
  std::vector<OpenArrays> open;
  if (!EqualSoFar(a, b, open)) return false;
  while (!open.empty()) {
    OpenArrays& innermost = open.back();
    if (innermost.next >= innermost.count) {
      open.pop_back();
      continue;
    }
    SmartPointer<IVariant> x;
    x.Attach(innermost.left->GetItem(innermost.next));
    SmartPointer<IVariant> y;
    y.Attach(innermost.right->GetItem(innermost.next));
    ++innermost.next;
    if (!EqualSoFar(x, y, open)) return false;
  }
  return true;
}

}  // namespace Corvantis::Framework::Kernel

std::string std::to_string(Corvantis::Framework::Kernel::VariantType type) {
  switch (static_cast<unsigned>(type)) {
    case 0:
      return "Empty (0)";
    case 1:
      return "Int32 (1)";
    case 2:
      return "Boolean (2)";
    case 3:
      return "String (3)";
    case 4:
      return "Array (4)";
    case 5:
      return "Exportable (5)";
    case 6:
      return "TimePoint (6)";
    case 7:
      return "Int64 (7)";
    case 8:
      return "UInt32 (8)";
    case 9:
      return "ByteVector (9)";
    case 10:
      return "Lambda (10)";
    default:
      return "Unknown Type (incompatible kernel?)";
  }
}
