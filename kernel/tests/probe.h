#pragma once

// A counted test object that reports how many of its kind are alive.
//
// Threading: one thread makes and counts probes (alive is a plain count).

#include "kernel/core/exportable.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel::Testing {

class Probe : public Exportable<IExportable> {
 public:
  Probe() { ++alive; }
  ~Probe() override { --alive; }

  // The current reference count.
  int32_t Count() { return RefCount(this); }

  static inline int alive = 0;
};

}  // namespace Corvantis::Framework::Kernel::Testing
