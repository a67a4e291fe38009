// The kernel's default file-access object refuses null streams, paths and modes with an
// error number, as the platform layer's file-system object does.
#include "kernel/registry/ioplatformapi.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/nullstreams.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::Io {
namespace {

TEST(IoPlatformApi, RefusesNullStreamsPathsAndModesWithoutCrashing) {
  Testing::TemporaryFolder const folder("ioplatformapi");
  std::string const file = folder.Write("file", "abc");
  PlatformApi api;
  Testing::ExpectNullArgumentsRefused(api, file.c_str());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Io
