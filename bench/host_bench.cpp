// Start to stop of an application whose main object leaves at once: the kernel library
// loaded as the console host loads it, the main object a fixture unit. Both bus stops (the
// top bus and the main object's child bus) pause 50 ms for the objects to act on Stop, so
// the pauses set the floor of this figure.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/api/iapplicationhost.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "testing/countingids.h"

namespace Kernel = Corvantis::Framework::Kernel;

namespace {

// The build folder of this program: bench/ lies beside bin/ and tests/.
std::string BuildFolder() {
  char path[PATH_MAX] = {};
  ssize_t const length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, length > 0 ? static_cast<size_t>(length) : 0);
  self = self.substr(0, self.rfind('/'));
  return self.substr(0, self.rfind('/'));
}

void BM_StartToStopOfALeavingApplication(benchmark::State& state) {
  std::string const build = BuildFolder();
  void* library = dlopen((build + "/bin/Corvantis.Framework.Kernel.so").c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    state.SkipWithError("the kernel library is not built");
    return;
  }
  auto load = reinterpret_cast<Kernel::IKernelApi* (*)()>(dlsym(library, "LoadKernelApi"));
  auto unload = reinterpret_cast<void (*)()>(dlsym(library, "UnloadKernelApi"));
  std::string const root = build + "/tests/busfixtures";
  if (access((root + "/Fixture.Leaver.so").c_str(), R_OK) != 0) {
    dlclose(library);
    state.SkipWithError("the fixture units are not built (tests are off)");
    return;
  }

  Kernel::SmartPointer<Kernel::IKernelApi> api;
  api.Attach(load());
  Kernel::SmartPointer<Kernel::IFactory> factory;
  factory.Attach(api->GetStandardFactory());
  factory->SetSystemRoot(root.c_str());
  Kernel::SmartPointer<Kernel::Testing::CountingIds> ids;
  ids.Attach(new Kernel::Testing::CountingIds());
  std::vector<std::string> texts{"/bench/Corvantis.Framework.Kernel.ConsoleHost", "-host", "Fixture.Leaver"};
  std::vector<char*> argv;
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  for (auto _ : state) {
    Kernel::SmartPointer<Kernel::IApplicationHost> host;
    host.Attach(api->StartApplication(factory, ids, static_cast<int>(texts.size()), argv.data()));
    if (!host) {
      state.SkipWithError("the application did not start");
      break;
    }
    host->WaitForExist();
  }

  factory.Release();
  api.Release();
  unload();
  dlclose(library);
}
BENCHMARK(BM_StartToStopOfALeavingApplication)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
