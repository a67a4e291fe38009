#pragma once

// The interface of the system's one value type: a value that knows its type; Variant
// (kernel/core/variant.h) is its implementation.

#include <cstdint>

#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

enum class VariantType : uint8_t {
  Empty = 0,
  Int32 = 1,
  Boolean = 2,
  String = 3,
  Array = 4,
  Exportable = 5,
  TimePoint = 6,
  Int64 = 7,
  UInt32 = 8,
  ByteVector = 9,
  // A code without a holder: no value has it and every conversion rejects it.
  Lambda = 10,
};

class CORVANTIS_SHARED_TYPE IVariant : public IExportable {
 public:
  virtual VariantType GetType() const = 0;
};

}  // namespace Corvantis::Framework::Kernel
