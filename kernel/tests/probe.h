#pragma once

// A counted test object that reports how many of its kind are alive.

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel::Testing {

class Probe : public Exportable<IExportable> {
 public:
  Probe() { ++alive; }
  ~Probe() override { --alive; }

  // The current count, read by adding and releasing one reference.
  int32_t Count() {
    AddRef();
    return Release();
  }

  static inline int alive = 0;
};

}  // namespace Corvantis::Framework::Kernel::Testing
