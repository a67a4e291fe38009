// The shared holders of Empty, true and false: one each per process, in the kernel library.
#include <new>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

namespace {
// The holder lives in static storage of the kernel library, not on the heap: a permanent
// holder, never freed, made on first use (every new key and list item starts Empty, so its
// count would otherwise be the most written word of a load). Each call adds a reference.
template <class Holder, auto... Value>
Variant::IValueHolder* Shared() {
  using Permanent = Variant::PermanentHolder<Holder>;
  alignas(Permanent) static unsigned char storage[sizeof(Permanent)];
  static Variant::IValueHolder* const holder = new (storage) Permanent(Value...);
  holder->AddRef();
  return holder;
}
}  // namespace

Variant::IValueHolder* Variant::HolderFactory::Empty() {
  return Shared<EmptyHolder>();
}

Variant::IValueHolder* Variant::HolderFactory::True() {
  return Shared<BooleanHolder, true>();
}

Variant::IValueHolder* Variant::HolderFactory::False() {
  return Shared<BooleanHolder, false>();
}

}  // namespace Corvantis::Framework::Kernel
