/*
 * Keeps a thread's open bounds as a linked stack: the constructor pushes and the destructor
 * restores the outer one, so bounds must close in reverse order of opening.
 */
#include "kernel/runtime/stopbound.h"

#include <utility>

namespace Corvantis::Framework::Kernel {

namespace {

thread_local StopBound* t_current = nullptr;

}  // namespace

StopBound::StopBound(Clock::duration limit) : deadline(Clock::now() + limit), outer(t_current) {
  t_current = this;
}

StopBound::~StopBound() {
  t_current = outer;
}

StopBound* StopBound::Current() {
  return t_current;
}

void StopBound::RecordNotStopped(Object object) {
  notStopped.push_back(std::move(object));
}

}  // namespace Corvantis::Framework::Kernel
