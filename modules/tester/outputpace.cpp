#include "modules/tester/outputpace.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// A console takes a few hundred messages in this time: the wait ends soon after the inbox has
// drained, without a wake-up for every message taken.
constexpr std::chrono::microseconds Look{200};

}  // namespace

void OutputPace::Keep(IRequestDispatcher* handle) const {
  auto* const gauge = dynamic_cast<IInboxGauge*>(handle);
  if (!gauge || MostWaiting(*gauge) <= High) return;
  while (MostWaiting(*gauge) > Low) std::this_thread::sleep_for(Look);
}

size_t OutputPace::MostWaiting(IInboxGauge& gauge) const {
  size_t most = 0;
  for (std::string const& receiver : receivers)
    most = std::max(most, gauge.GetWaitingCount(receiver.c_str()));
  return most;
}

}  // namespace Corvantis::Framework::Kernel::Tester
