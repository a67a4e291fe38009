#pragma once

// The TreeText printer: writes hives as a header line each and one line per key, with no
// comments, documentation or multi-line values, so that the text reads back as hives.

#include <string>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

class ITextPrinter : public IExportable {
 public:
  // The printer's whole output after writing the hives; an empty text when the list holds
  // no hive.
  virtual std::string Serialize(IEnumeration<IRegistryHive*>* hives) = 0;
};

class TreeTextPrinter : public Exportable<ITextPrinter> {
 public:
  TreeTextPrinter() = default;

  // The output is never cleared: a second call returns the first text followed by the
  // second. A value without a text conversion throws KernelException; so does a tree that the
  // reader would refuse, keys nested deeper than TreeTextMaxKeyDepth (TreeTextKeysTooDeep) or
  // arrays deeper than TreeTextMaxArrayNesting (TextArraysTooDeep).
  std::string Serialize(IEnumeration<IRegistryHive*>* hives) override;

  // Appends the hive being printed.
  void SerializeHive();
  // Appends the key's line and, below it, its children's, depth first in name order, a
  // first "!Documentation" child left out with everything below it. Walks the tree with a
  // stack of its own, so a deep tree cannot exhaust the call stack.
  void SerializeKey(RegistryKeyWrapper const& key, int depth);
  // " : " and the value text.
  static std::string SerializeKeyValue(Variant* value);

 private:
  void AppendKeyLine(IRegistryKey* key, int depth);

  std::string output;
  SmartPointer<IRegistryHive> hive;     // the hive being printed, empty between hives
  SmartPointer<IRegistryKey> lastData;  // the data key of the hive printed last
};

// The value text of a value: nothing for Empty, a quoted text for a String (quotes doubled,
// LF and CR written as "\x0A" and "\x0D"), "{a, b}" for an Array, and the text conversion
// for every other type. Nested arrays are walked without recursion. BadCastException
// leaves for a type without a text conversion, KernelException with TextArraysTooDeep for
// arrays nested deeper than the reader takes (TreeTextMaxArrayNesting).
std::string ToStringEx(IVariant* value);

}  // namespace Corvantis::Framework::Kernel
