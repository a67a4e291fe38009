#include "kernel/runtime/wakeround.h"

#include "kernel/runtime/reciverthread.h"

namespace Corvantis::Framework::Kernel {

void WakeRound::Add(ReciverThread* worker) {
  worker->AddRef();
  workers.push_back(worker);
}

void WakeRound::TakePart() {
  // Each index is taken by one participant alone, so its slot is touched by that one only.
  for (std::size_t index; (index = next.fetch_add(1)) < workers.size();) {
    ReciverThread* const worker = workers[index];
    worker->WakeOwed(this);
    worker->Release();
  }
}

}  // namespace Corvantis::Framework::Kernel
