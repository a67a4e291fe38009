// Reading and printing a generated TreeText text of about 1 MB.

#include <benchmark/benchmark.h>

#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/treetextprinter.h"

using namespace Corvantis::Framework::Kernel;

namespace {

// Hives of module-description-like content: nested keys, every kind of value, comments
// and documentation lines.
std::string GenerateText(size_t targetSize) {
  std::string text = "; generated\n";
  for (int hive = 0; text.size() < targetSize; ++hive) {
    text += "<root>: Kernel/Bench/Hive" + std::to_string(hive) + "\n";
    for (int unit = 0; unit < 20; ++unit) {
      std::string const n = std::to_string(unit);
      text += "Unit" + n + " : \"Unit number " + n + "; with \"\"quotes\"\"\"\n";
      text += "  | Documentation of unit " + n + "\n";
      text += "  Generation : " + n + "\n";
      text += "  Size : 0x" + std::to_string(1000 + unit) + "\n";
      text += "  Enabled : True ; a comment\n";
      text += "  Mode : fast\n";
      text += "  Big : 5000000000\n";
      text += "  Protocols : {Kernel, \"Kernel.Console\", {1, 2, 3}, 0x10}\n";
      text += "  Handlers\n";
      text += "    Start : \"OnStart\"\n";
      text += "    Stop : \"OnStop\"\n";
      text += "    Timeout : -250\n";
      text += "  Copy : @link:Handlers\n";
      text += "  Script : @nonytx\n";
      text += "    line one\n";
      text += "      line two\n";
    }
  }
  return text;
}

std::string const& Text() {
  static std::string const text = GenerateText(1 << 20);
  return text;
}

void BM_TreeTextRead(benchmark::State& state) {
  std::string const& text = Text();
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource());
  for (auto _ : state) {
    state.PauseTiming();
    source->SetText(text);
    state.ResumeTiming();
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(source->Load());
    benchmark::DoNotOptimize(hives->GetCount());
    state.PauseTiming();
    hives.Release();  // the tree's destruction is not the reader's cost
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TreeTextRead)->Unit(benchmark::kMillisecond);

void BM_TreeTextPrint(benchmark::State& state) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(Text()));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  size_t printed = 0;
  for (auto _ : state) {
    SmartPointer<TreeTextPrinter> printer;
    printer.Attach(new TreeTextPrinter());
    std::string const text = printer->Serialize(hives);
    printed = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(printed));
}
BENCHMARK(BM_TreeTextPrint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
