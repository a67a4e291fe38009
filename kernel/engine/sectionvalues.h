#pragma once

// What the section runners share: a registry value copied for evaluation, and the texts of
// their reports.

#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

// A new value holding a copy of the key's value (Empty when it has none): evaluating it in
// place never changes the registry.
inline SmartPointer<Variant> CopyOfValue(IRegistryKey* key) {
  SmartPointer<Variant> copy;
  copy.Attach(new Variant());
  if (!key) return copy;
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  *copy = static_cast<IVariant const*>(value);
  return copy;
}

// The report of a variable that a Store entry or a SetTo setting cannot set.
inline constexpr char VariableNotSetText[] =
    "Не удалось установить значение в переменную! Переменная в инструкции SetTo не указана?";

}  // namespace Corvantis::Framework::Kernel
