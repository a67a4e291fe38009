// The kernel library's watermark: the build stamp, found in the library file as text.
#include "kernel/unit/watermark.h"
#include "kernel/core/visibility.h"

namespace {
constexpr auto KernelWatermark = Corvantis::Framework::Kernel::Watermark::Make(
    "Corvantis.Framework.Kernel", Corvantis::Framework::Kernel::BuildStamp::TargetId, __DATE__, __TIME__);
}

extern "C" {

CORVANTIS_EXPORT char const* g_Corvantis_Framework_Kernel_Watermark = KernelWatermark.text;

CORVANTIS_EXPORT char const* Corvantis_Framework_Kernel_Watermark() {
  return g_Corvantis_Framework_Kernel_Watermark;
}
}
