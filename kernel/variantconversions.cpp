/*
 * Expands the CORVANTIS_VARIANT_CASTS list into CastTo specializations that throw BadCastException
 * without reading their argument.
 */
#include "kernel/variantconversions.h"

namespace Corvantis::Framework::Kernel {

#define CORVANTIS_STUB_CAST(T, S) \
  template <>                     \
  T CastTo<T, S>(S const&) {      \
    throw BadCastException();     \
  }
CORVANTIS_VARIANT_CASTS(CORVANTIS_STUB_CAST)

}  // namespace Corvantis::Framework::Kernel
