// Reading and writing Ybc images: a 1 MB image of unit-like hives, and the kernel's own
// 1152-byte blob as the library exports it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"
#include "kernel/core/variant.h"
#include "kernel/formats/ybcdatasource.h"

namespace Kernel = Corvantis::Framework::Kernel;
using Kernel::SmartPointer;

namespace {

// One hive per unit, shaped like a state machine: states with transitions that carry
// texts, numbers and short arrays.
SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> UnitHives(std::size_t targetBytes) {
  SmartPointer<Kernel::ExportableEnumeration<Kernel::IRegistryHive>> hives;
  hives.Attach(new Kernel::ExportableEnumeration<Kernel::IRegistryHive>());
  for (int unit = 0; unit == 0 || Kernel::YbcDataSource::BuildImage(hives).size() < targetBytes; ++unit) {
    SmartPointer<Kernel::IRegistryKey> data, machine;
    data.Attach(new Kernel::RegistryKey(""));
    machine.Attach(new Kernel::RegistryKey("Corvantis.Unit" + std::to_string(unit)));
    data->AddChild(machine);
    for (int state = 0; state < 40; ++state) {
      std::string const path = "State" + std::to_string(state);
      for (int transition = 0; transition < 10; ++transition) {
        std::string const base = path + "/On" + std::to_string(transition);
        SmartPointer<Kernel::IVariant> text, number, array;
        text.Attach(new Kernel::Variant("Kernel.Protocol.Message" + std::to_string(transition)));
        number.Attach(new Kernel::Variant(state * 100 + transition));
        std::vector<Kernel::IVariant*> items;
        for (int i = 0; i < 3; ++i) items.push_back(new Kernel::Variant(i));
        array.Attach(new Kernel::Variant(items));
        for (auto* item : items) item->Release();
        machine->CreateKey((base + "/Target").c_str(), text);
        machine->CreateKey((base + "/Priority").c_str(), number);
        machine->CreateKey((base + "/Generations").c_str(), array);
      }
    }
    SmartPointer<Kernel::RegistryHive> hive;
    hive.Attach(new Kernel::RegistryHive());
    hive->SetRoot("Kernel/StateMachines");
    hive->SetData(data);
    hives->Add(hive);
  }
  return SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>>(hives);
}

void LoadImage(benchmark::State& state, std::vector<unsigned char> const& image) {
  for (auto _ : state) {
    SmartPointer<Kernel::YbcDataSource> source;
    source.Attach(new Kernel::YbcDataSource(image.data(), static_cast<int>(image.size())));
    SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> hives;
    hives.Attach(source->Load());
    benchmark::DoNotOptimize(hives->GetCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_YbcLoad1MB(benchmark::State& state) {
  static std::vector<unsigned char> const image = Kernel::YbcDataSource::BuildImage(UnitHives(1 << 20));
  LoadImage(state, image);
}
BENCHMARK(BM_YbcLoad1MB)->Unit(benchmark::kMillisecond);

void BM_YbcBuildImage1MB(benchmark::State& state) {
  static auto const hives = UnitHives(1 << 20);
  std::size_t size = 0;
  for (auto _ : state) {
    std::vector<unsigned char> image = Kernel::YbcDataSource::BuildImage(hives);
    size = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_YbcBuildImage1MB)->Unit(benchmark::kMillisecond);

// The kernel library's exported image: from CORVANTIS_BIN, else the build's bin folder.
void BM_YbcLoadKernelBlob(benchmark::State& state) {
  char const* bin = std::getenv("CORVANTIS_BIN");
  std::filesystem::path folder =
      bin ? std::filesystem::path(bin)
          : std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "bin";
  void* library = dlopen((folder / "Corvantis.Framework.Kernel.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    state.SkipWithError("the kernel library is not built");
    return;
  }
  auto const* bytes = static_cast<unsigned char const*>(dlsym(library, "metadata"));
  auto const* size = static_cast<std::uint32_t const*>(dlsym(library, "metadata_size"));
  std::vector<unsigned char> const image(bytes, bytes + *size);
  LoadImage(state, image);
  dlclose(library);
}
BENCHMARK(BM_YbcLoadKernelBlob);

}  // namespace

BENCHMARK_MAIN();
