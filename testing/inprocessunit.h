#pragma once

// InProcessUnit: a unit served by the test program itself, for a test that runs objects of
// its own through the kernel's standard factory (factory->AddExtension(type, unit)): Load
// always succeeds and CreateInstance hands back what the test's maker makes. Use it where a
// real module library is not the point of the test.
//
// Threading: the factory may call CreateInstance from any thread; the maker must be safe to
// call so. The unit keeps no state of its own.

#include <functional>
#include <string>
#include <utility>

#include "kernel/api/iextension.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel::Testing {

class InProcessUnit : public Exportable<IExtension> {
 public:
  // make returns a new object with one reference for the caller, or null.
  explicit InProcessUnit(std::function<IObject*(IKernelApi*)> make) : make(std::move(make)) {}

  int Load(std::string const&, IKernelApi*) override { return UnitLoaded; }
  IObject* CreateInstance(IKernelApi* api) override { return make(api); }

 private:
  std::function<IObject*(IKernelApi*)> make;
};

}  // namespace Corvantis::Framework::Kernel::Testing
