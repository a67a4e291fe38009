// The metadata readers' shared values: one set per process, in the kernel library.
#include "kernel/formats/sharedvalues.h"

#include <string>

namespace Corvantis::Framework::Kernel {

namespace {
constexpr int SharedIntegerMin = -128;
constexpr int SharedIntegerMax = 255;
}  // namespace

// The static local is filled once even when several threads come first together; the variants are
// held by bare pointers and are not deleted here.
TreeTextShared const& TreeTextSharedValues() {
  static TreeTextShared const values = [] {
    TreeTextShared v{};
    v.empty = new Variant();
    v.trueValue = new Variant(true);
    v.falseValue = new Variant(false);
    for (int i = 0; i < 10; ++i) v.digits[i] = new Variant(i);
    v.minus = new Variant(std::string("-"));
    return v;
  }();
  return values;
}

Variant::IValueHolder* SharedInteger(int value) {
  using Holder = Variant::PermanentHolder<Variant::IntegerHolder>;
  static Variant::IValueHolder* const* const table = [] {
    // 255 - (-128) + 1 gives 384 slots, both ends included.
    auto* holders = new Variant::IValueHolder*[SharedIntegerMax - SharedIntegerMin + 1];
    for (int i = SharedIntegerMin; i <= SharedIntegerMax; ++i) holders[i - SharedIntegerMin] = new Holder(i);
    return holders;
  }();
  // The range is tested before the index is formed: -128 reads slot 0, 0 reads slot 128 and 255
  // reads slot 383, while 256 gives null.
  if (value < SharedIntegerMin || value > SharedIntegerMax) return nullptr;
  return table[value - SharedIntegerMin];
}

}  // namespace Corvantis::Framework::Kernel
