#pragma once

// A parsed fragment of metadata, as every library sees it: a key tree and the registry path
// where it belongs. RegistryHive (kernel/registry/registryhive.h) is its implementation.

#include <cstdint>

#include "kernel/core/exportable.h"
#include "kernel/registry/iregistrykey.h"

namespace Corvantis::Framework::Kernel {

// The result of reading one hive; only a hive with NoError is merged.
enum class TreeTextParserErrors : int32_t {
  NoError = 0,
  // A key name occurs twice under one parent.
  DuplicateKey = 1,
  // The indentation does not form a tree.
  HierarchyError = 2,
  // A value has a format that the reader does not accept.
  ValueError = 3,
};

class IRegistryHive : public IExportable {
 public:
  // The key whose children are the hive's top-level keys, with one reference; or null.
  virtual IRegistryKey* GetData() = 0;
  virtual void SetData(IRegistryKey* data) = 0;
  // The registry path under which the content belongs; owned by the hive.
  virtual char const* GetRoot() const = 0;
  virtual void SetRoot(char const* root) = 0;
  virtual TreeTextParserErrors GetParseResult() const = 0;
  virtual void SetParseResult(TreeTextParserErrors const& result) = 0;
  // The reader's description of a failure; owned by the hive.
  virtual char const* GetParserMessage() const = 0;
  virtual void SetParserMessage(char const* message) = 0;
};

}  // namespace Corvantis::Framework::Kernel
