#pragma once

// The TreeText data source: reads the hives of a TreeText text (Load) and writes hives as
// TreeText (Save), together with the header and hive readers it is made of.
//
// A text holds one or more hives, each begun by a header line "<root>: path" and followed
// by one key per line, indented two spaces (or one tab) per level:
//
//   <root>: Kernel/Sample
//   Device : "Printer"
//     | the documentation of Device
//     Port : 3
//
// Texts are read and written as bytes, without code-page conversion.

#include <string>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/registry/iregistrydatasource.h"

namespace Corvantis::Framework::Kernel {

class TreeTextSourceMap;

// Keys nested deeper than this end their hive with HierarchyError and the text below, so that
// neither reading nor printing nor destroying a tree read from a crafted text can exhaust the
// stack. The printer refuses such a tree with the same text.
inline constexpr int TreeTextMaxKeyDepth = 256;
inline constexpr char TreeTextKeysTooDeep[] =
    "Превышена допустимая глубина вложенности ключей (256 уровней).";

class TreeTextDataSource : public Exportable<IRegistryDataSource> {
 public:
  TreeTextDataSource() = default;
  explicit TreeTextDataSource(std::string text) : text(std::move(text)) {}

  // Every hive of the text, in text order, as a new list with one reference for the
  // caller. The text is consumed: it is empty afterwards. Malformed text never throws;
  // each hive carries its parse result and message.
  IEnumeration<IRegistryHive*>* Load() override;
  // The same, noting in map where each key of the text was read.
  IEnumeration<IRegistryHive*>* Load(TreeTextSourceMap& map);

  // Replaces the text by the hives printed as TreeText. When a value cannot be printed,
  // KernelException leaves and the text is unchanged.
  void Save(IEnumeration<IRegistryHive*>* hives) override;

  std::string const& GetText() const { return text; }
  void SetText(std::string newText) { text = std::move(newText); }

 private:
  std::string text;
};

// Appends the root path of a header to out; p right after the header's colon, left at the
// start of the next line.
void SelectBranchName(char const*& p, std::string& out);

// Appends a text value (quoted or not) to out; p at its first byte, left at the ';', '|',
// LF or NUL that ended it.
void SelectValue(char const*& p, std::string& out);

}  // namespace Corvantis::Framework::Kernel
