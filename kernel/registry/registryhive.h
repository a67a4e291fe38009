#pragma once

// A parsed fragment of metadata: a key tree and the registry path where it belongs.

#include <cstdint>
#include <string>

#include "kernel/core/exportable.h"
#include "kernel/registry/iregistryhive.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel {

// Filled by one reader thread before it is shared, so it has no lock.
class RegistryHive : public Exportable<IRegistryHive> {
 public:
  IRegistryKey* GetData() override { return data.Copy(); }
  // Holds data with a reference of its own and releases the former key.
  void SetData(IRegistryKey* newData) override { data = newData; }
  char const* GetRoot() const override { return root.c_str(); }
  void SetRoot(char const* newRoot) override { root = newRoot; }
  TreeTextParserErrors GetParseResult() const override { return parseResult; }
  void SetParseResult(TreeTextParserErrors const& result) override { parseResult = result; }
  char const* GetParserMessage() const override { return parserMessage.c_str(); }
  void SetParserMessage(char const* message) override { parserMessage = message; }

 private:
  SmartPointer<IRegistryKey> data;
  std::string root;
  TreeTextParserErrors parseResult = TreeTextParserErrors::NoError;
  std::string parserMessage;
};

}  // namespace Corvantis::Framework::Kernel
