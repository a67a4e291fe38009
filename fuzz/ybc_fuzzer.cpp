// Reads arbitrary bytes as a Ybc image. An image that loads must write out again, and that
// image must read back to the very same bytes. Any crash, sanitizer report, hang or
// exception other than the reader's KernelException is a fault.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/formats/ybcdatasource.h"

using namespace Corvantis::Framework::Kernel;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

IEnumeration<IRegistryHive*>* Load(unsigned char const* bytes, std::size_t size) {
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(bytes, static_cast<int>(size)));
  return source->Load();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  if (size > INT_MAX) return 0;
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  try {
    hives.Attach(Load(data, size));
  } catch (KernelException const&) {
    return 0;  // a refused image: the expected outcome for most inputs
  }
  Require(hives && hives->GetCount() >= 1);

  // What the reader accepts, the writer can write (same nesting limits, no lengths past
  // 32 bits); the written image is canonical, so it reads back to itself.
  std::vector<unsigned char> const image = YbcDataSource::BuildImage(hives);
  SmartPointer<IEnumeration<IRegistryHive*>> again;
  again.Attach(Load(image.data(), image.size()));
  Require(again->GetCount() == hives->GetCount());
  Require(YbcDataSource::BuildImage(again) == image);
  return 0;
}
