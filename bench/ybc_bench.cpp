// Reading and writing Ybc images: a 1 MB image of unit-like hives, and the kernel's own
// 1152-byte blob as the library exports it.
//
// The 1 MB load runs beside a raw baseline of the same shape: the same copy of the image,
// the same walk with the same bounds checks, building the same tree from plain std::map,
// std::vector and std::string nodes, freed again in the loop as the hives are. The ratio
// (registry / baseline) says what the registry's keys, values and lists cost over the bare
// data structure. Both report the heap allocations per iteration (allocs).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/allocationcounter.h"
#include "bench/pairratioreporter.h"
#include "bench/plaintree.h"

#include "kernel/core/variant.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"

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
  std::uint64_t const allocationsBefore = Kernel::Bench::AllocationCount();
  for (auto _ : state) {
    SmartPointer<Kernel::YbcDataSource> source;
    source.Attach(new Kernel::YbcDataSource(image.data(), static_cast<int>(image.size())));
    SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> hives;
    hives.Attach(source->Load());
    benchmark::DoNotOptimize(hives->GetCount());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(Kernel::Bench::AllocationCount() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

std::vector<unsigned char> const& Image1MB() {
  static std::vector<unsigned char> const image = Kernel::YbcDataSource::BuildImage(UnitHives(1 << 20));
  return image;
}

void BM_YbcLoad1MB(benchmark::State& state) {
  LoadImage(state, Image1MB());
}

// -- the raw baseline --------------------------------------------------------------------

// A value as plain data: the tag says which of the fields holds it.
struct PlainValue {
  unsigned char tag = 0;
  std::int64_t number = 0;
  std::string text;  // String; the bytes of a ByteVector
  std::vector<PlainValue> items;
};

using PlainKey = Kernel::Bench::PlainKey<PlainValue>;
using PlainHive = Kernel::Bench::PlainHive<PlainValue>;

// The reader's walk without the registry: little-endian fields read with the same bounds
// checks, siblings and children followed with a work list rather than by recursion.
class PlainReader {
 public:
  explicit PlainReader(std::vector<unsigned char> const& image) : data(image) { data.push_back(0); }

  std::vector<PlainHive> Load() {
    std::size_t const size = data.size() - 1;
    if (size < 3 || std::memcmp(data.data(), "YBC", 3) != 0) throw std::runtime_error("bad image");
    position = 3;
    std::vector<PlainHive> hives;
    do {
      PlainHive hive;
      hive.root = Text(U32());
      hive.data = Keys();
      hives.push_back(std::move(hive));
    } while (position < size);
    return hives;
  }

 private:
  void Need(std::size_t count) const {
    if (position > data.size() - 1 || count > data.size() - 1 - position) throw std::runtime_error("format");
  }
  unsigned char Byte() {
    if (position >= data.size()) throw std::runtime_error("format");
    return data[position++];
  }
  template <class T>
  T Fixed() {
    Need(sizeof(T));
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | data[position + i]);
    position += sizeof(T);
    return value;
  }
  std::uint32_t U32() { return Fixed<std::uint32_t>(); }
  std::string Text(std::uint32_t length) {
    Need(length);
    std::string text(reinterpret_cast<char const*>(data.data()) + position, length);
    position += length;
    return text;
  }

  void Value(unsigned char tag, PlainValue& value) {
    value.tag = tag;
    switch (tag) {
      case 1:
        value.number = static_cast<std::int32_t>(U32());
        break;
      case 4:
        value.text = Text(U32());
        break;
      case 5: {
        std::uint32_t count = U32();
        Need(count);
        value.items.resize(count);
        for (auto& item : value.items) Value(Byte() & 0x3F, item);
        break;
      }
      case 6: {
        std::uint32_t count = U32();
        Need(count);
        position += count;
        break;
      }
      case 7:
      case 8:
        value.number = static_cast<std::int64_t>(Fixed<std::uint64_t>());
        break;
      case 9:
        value.number = U32();
        break;
      case 10:
        value.text = Text(U32());
        break;
      case 11:
        value.number = static_cast<signed char>(Byte());
        break;
      default:
        break;
    }
  }

  std::unique_ptr<PlainKey> Keys() {
    std::vector<PlainKey*> open;
    std::unique_ptr<PlainKey> root;
    bool more = true;
    while (more || !open.empty()) {
      std::string name = Text(U32());
      unsigned char flag = Byte();
      auto key = std::make_unique<PlainKey>();
      Value(flag & 0x3F, key->value);
      PlainKey* placed = key.get();
      if (open.empty()) {
        root = std::move(key);
        more = (flag & 0x40) != 0;
      } else {
        open.back()->children[std::move(name)] = std::move(key);
        if (!(flag & 0x40)) open.pop_back();
      }
      if (flag & 0x80) open.push_back(placed);
    }
    return root;
  }

  std::vector<unsigned char> data;
  std::size_t position = 0;
};

void BM_Baseline_YbcLoad1MB(benchmark::State& state) {
  std::vector<unsigned char> const& image = Image1MB();
  std::uint64_t const allocationsBefore = Kernel::Bench::AllocationCount();
  for (auto _ : state) {
    PlainReader reader(image);
    std::vector<PlainHive> hives = reader.Load();
    benchmark::DoNotOptimize(hives.size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(Kernel::Bench::AllocationCount() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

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

int main(int argc, char** argv) {
  using namespace Kernel::Bench;
  RegisterPairs("Registry", {{"BM_YbcLoad1MB", BM_YbcLoad1MB, BM_Baseline_YbcLoad1MB}},
                benchmark::kMillisecond);
  PairRatioReporter reporter("Registry", "registry / baseline, time per iteration", 1e3, "ms");
  return RunPaired(argc, argv, reporter);
}
