// Lookup cost of registry paths in a wide and deep tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "kernel/registry/registrykey.h"

namespace Kernel = Corvantis::Framework::Kernel;

namespace {

constexpr int Depth = 5;
constexpr int Siblings = 1000;

std::string ChildName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Key%04d", index);
  return name;
}

// Every level has Siblings children; only the middle child of each level has children of its
// own, so the tree stays small while each step searches a full level.
Kernel::SmartPointer<Kernel::IRegistryKey> BuildTree() {
  Kernel::SmartPointer<Kernel::IRegistryKey> root;
  root.Attach(new Kernel::RegistryKey(""));
  Kernel::IRegistryKey* level = root;
  for (int depth = 0; depth < Depth; ++depth) {
    for (int i = 0; i < Siblings; ++i) level->CreateSubKey(ChildName(i).c_str(), nullptr);
    Kernel::SmartPointer<Kernel::IRegistryKey> next;
    next.Attach(level->GetSubKey(ChildName(Siblings / 2).c_str()));
    level = next;  // kept alive by its parent
  }
  return root;
}

std::string DeepPath() {
  std::string path;
  for (int depth = 0; depth < Depth; ++depth) {
    if (depth) path += '/';
    path += ChildName(Siblings / 2);
  }
  return path;
}

void BM_GetKeyDepth5(benchmark::State& state) {
  auto root = BuildTree();
  std::string path = DeepPath();
  for (auto _ : state) {
    Kernel::IRegistryKey* key = root->GetKey(path.c_str());
    benchmark::DoNotOptimize(key);
    key->Release();
  }
}
BENCHMARK(BM_GetKeyDepth5);

void BM_GetKeyDepth5Missing(benchmark::State& state) {
  auto root = BuildTree();
  std::string path = DeepPath() + "x";
  for (auto _ : state) benchmark::DoNotOptimize(root->GetKey(path.c_str()));
}
BENCHMARK(BM_GetKeyDepth5Missing);

}  // namespace

BENCHMARK_MAIN();
