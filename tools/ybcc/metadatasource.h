#pragma once

// One TreeText file as the metadata check reads it: its hives, and where each of their keys
// was read, so that a fault found in a key names its line.
//
// Threading: one thread loads and reads a source; it has no lock of its own.

#include <cstddef>
#include <string>

#include "kernel/core/enumeration.h"
#include "kernel/formats/treetextsourcemap.h"
#include "kernel/registry/iregistryhive.h"
#include "tools/ybcc/finding.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

class MetadataSource {
 public:
  // text is the file's text in Windows-1251, as the build stores it.
  explicit MetadataSource(std::string text);

  // The hives, in text order, without a new reference.
  IEnumeration<IRegistryHive*>* Hives() const { return hives; }
  // The text that was read, Windows-1251.
  std::string const& Text() const { return text; }

  // Where the key was read; null for a key that this file did not give.
  TreeTextKeySpan const* Span(IRegistryKey const* key) const { return map.Find(key); }
  bool Gave(IRegistryKey const* key) const { return Span(key) != nullptr; }
  std::size_t LineOf(std::size_t offset) const { return map.LineOf(offset); }

  // A finding at the key's line, naming the key by its name.
  Finding At(IRegistryKey* key, std::string text) const;

 private:
  std::string const text;
  TreeTextSourceMap map;
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
};

// A name of the file's text (Windows-1251) as a message shows it (UTF-8).
std::string Shown(std::string const& name);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
