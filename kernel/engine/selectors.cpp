/*
 * Converts a lookup key to the table's key type, a null one to empty text or 0.
 */
#include "kernel/engine/selectors.h"

namespace Corvantis::Framework::Kernel {

IVariant* Dictionary::Transform(IVariant* key) {
  return Find(key ? Variant::ConvertTo<std::string>(key) : std::string());
}

IVariant* EnumSelector::Transform(IVariant* key) {
  return Find(key ? Variant::ConvertTo<unsigned int>(key) : 0u);
}

}  // namespace Corvantis::Framework::Kernel
