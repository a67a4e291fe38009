// The kernel's default file-access object refuses null streams, paths and modes with an
// error number, as the platform layer's file-system object does.
#include "kernel/registry/ioplatformapi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/nullstreams.h"

namespace Corvantis::Framework::Kernel::Io {
namespace {

TEST(IoPlatformApi, RefusesNullStreamsPathsAndModesWithoutCrashing) {
  std::filesystem::path const file =
      std::filesystem::temp_directory_path() / ("ioplatformapi_" + std::to_string(::getpid()));
  std::ofstream(file) << "abc";
  PlatformApi api;
  Testing::ExpectNullArgumentsRefused(api, file.c_str());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Io
