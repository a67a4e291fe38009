#pragma once

// The console host's source of bus addresses: the decimal texts 1, 2, 3 and so on.
#include <cstdint>
#include <deque>
#include <string>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

// The kernel asks for addresses from whichever receiver thread creates an object, so calls
// may overlap. Every text handed out is kept for the generator's life: a caller on one
// thread can never see its text overwritten by a call on another, and an address is a few
// bytes per object created.
class InprocUnicalIdGenerator : public Exportable<IUnicalIdGenerator> {
 public:
  char const* GetUnicalId() override;

 private:
  Mutex lock;
  int32_t counter CORVANTIS_GUARDED_BY(lock) = 0;
  std::deque<std::string> texts CORVANTIS_GUARDED_BY(lock);  // a deque never moves the texts it already holds
};

}  // namespace Corvantis::Framework::Kernel
