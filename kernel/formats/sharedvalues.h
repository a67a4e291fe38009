#pragma once

// The values that the metadata readers hand out again and again, made once per process and
// never freed: the TreeText reader's frequent values and the Ybc reader's holders of small
// numbers. They live in the kernel library (sharedvalues.cpp), so that a tree that a unit read
// and handed to the registry holds no value whose code goes when the unit is unloaded.
//
// Threading: made on first use, which is safe from any thread; afterwards only read.

#include "kernel/core/variant.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

// The TreeText reader's values; each holds a reference that is never given up.
struct TreeTextShared {
  Variant* empty;
  Variant* trueValue;
  Variant* falseValue;
  Variant* digits[10];
  Variant* minus;
};
CORVANTIS_PROCESS_WIDE TreeTextShared const& TreeTextSharedValues();

// The permanent holder of value, for -128 to 255 (counts, generations and flags are frequent in
// metadata); null for any other number.
CORVANTIS_PROCESS_WIDE Variant::IValueHolder* SharedInteger(int value);

}  // namespace Corvantis::Framework::Kernel
