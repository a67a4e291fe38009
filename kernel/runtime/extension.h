#pragma once

// A unit that is a module library: "<system root>/<type>.so", bound through its exported
// QueryVendorMetaData and CreateInstance.

#include <string>

#include "kernel/runtime/extensionbase.h"
#include "kernel/unit/unitexports.h"

namespace Corvantis::Framework::Kernel {

class Extension : public ExtensionBase {
 public:
  explicit Extension(std::string name);
  ~Extension() override;

  // Opens the library and merges its metadata: UnitLoaded; UnitUnusable when it has no
  // QueryVendorMetaData or that gives no source; UnitAbsent when the file cannot be opened.
  // Failing metadata throws KernelException "Error loading metadata from : <name>. Details:
  // ..." (the export threw) or "Metadata validation error : <name>. Details: ..." (the
  // source failed validation). The library stays open until the unit is destroyed.
  int Load(std::string const& systemRoot, IKernelApi* api) override;
  // The library's CreateInstance(api), or null when it has none.
  IObject* CreateInstance(IKernelApi* api) override;

 private:
  UnitExports::CreateInstanceFunction createInstance = nullptr;
};

}  // namespace Corvantis::Framework::Kernel
