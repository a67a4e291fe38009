// Reading and printing a generated TreeText text of about 1 MB.
//
// The read runs beside a raw baseline of the same shape: a plain walk of the same lines (the
// indentation, the name, the value up to its comment or documentation, numbers, quoted texts
// and braces) that builds the same tree from std::map, std::vector and std::string nodes. As
// for the reader, the tree is freed outside the timed part. The ratio (registry / baseline)
// says what the registry's keys, values and lists cost over the bare data structure. Both
// report the heap allocations per iteration (allocs), the freeing of the tree included.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/allocationcounter.h"
#include "bench/pairratioreporter.h"
#include "bench/plaintree.h"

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

// total: the allocations of every iteration together.
void ReportAllocations(benchmark::State& state, std::uint64_t total) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

void BM_TreeTextRead(benchmark::State& state) {
  std::string const& text = Text();
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource());
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    source->SetText(text);
    std::uint64_t const before = Bench::AllocationCount();
    state.ResumeTiming();
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(source->Load());
    benchmark::DoNotOptimize(hives->GetCount());
    state.PauseTiming();
    hives.Release();  // the tree's destruction is not the reader's cost
    allocations += Bench::AllocationCount() - before;
    state.ResumeTiming();
  }
  ReportAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// -- the raw baseline --------------------------------------------------------------------

struct PlainValue {
  enum class Kind { Empty, Number, Text, Array } kind = Kind::Empty;
  long long number = 0;
  std::string text;
  std::vector<PlainValue> items;
};

using PlainKey = Bench::PlainKey<PlainValue>;
using PlainHive = Bench::PlainHive<PlainValue>;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number, a quoted text (doubled quotes unescaped) or a word; braces give one item per
// comma at their own level.
PlainValue PlainValueOf(std::string_view text) {
  PlainValue value;
  text = Trimmed(text);
  if (text.empty()) return value;
  if (text.front() == '{') {
    value.kind = PlainValue::Kind::Array;
    std::string_view inner =
        text.substr(1, text.rfind('}') == std::string_view::npos ? text.size() - 1 : text.rfind('}') - 1);
    int open = 0;
    bool quoted = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
      char const c = i < inner.size() ? inner[i] : ',';
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '{') ++open;
      if (c == '}') --open;
      if (c == ',' && open == 0) {
        value.items.push_back(PlainValueOf(inner.substr(begin, i - begin)));
        begin = i + 1;
      }
    }
    return value;
  }
  if (text.front() == '"') {
    value.kind = PlainValue::Kind::Text;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"')
          ++i;
        else
          break;
      }
      value.text += text[i];
    }
    return value;
  }
  if (text.front() == '-' || (text.front() >= '0' && text.front() <= '9')) {
    value.kind = PlainValue::Kind::Number;
    int base = text.size() > 2 && text[1] == 'x' ? 16 : 10;
    for (char c : text.substr(base == 16 ? 2 : text.front() == '-' ? 1 : 0)) {
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0 || digit >= base) break;
      value.number = value.number * base + digit;
    }
    if (text.front() == '-') value.number = -value.number;
    return value;
  }
  value.kind = PlainValue::Kind::Text;
  value.text = std::string(text);
  return value;
}

// The value of a line: up to a ';' or '|' outside quotes.
std::string_view ValueText(std::string_view rest) {
  bool quoted = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (!quoted && (rest[i] == ';' || rest[i] == '|')) return rest.substr(0, i);
  }
  return rest;
}

std::vector<PlainHive> PlainRead(std::string const& text) {
  std::vector<PlainHive> hives;
  std::vector<PlainKey*> levels;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.rfind("<root>", 0) == 0) {
      hives.push_back(
          {std::string(Trimmed(ValueText(line.substr(line.find(':') + 1)))), std::make_unique<PlainKey>()});
      levels.assign(1, hives.back().data.get());
      continue;
    }
    if (levels.empty()) continue;
    std::size_t indentation = 0;
    while (indentation < line.size() && line[indentation] == ' ') ++indentation;
    line.remove_prefix(indentation);
    std::size_t const depth = indentation / 2;
    if (line.front() == '|') {
      levels.back()->children["!Documentation"] =
          std::make_unique<PlainKey>(PlainKey{PlainValueOf(line.substr(1)), {}});
      continue;
    }
    std::size_t const colon = line.find(':');
    auto key = std::make_unique<PlainKey>();
    PlainKey* placed = key.get();
    std::string_view name = Trimmed(line.substr(0, colon));
    if (colon != std::string_view::npos) {
      std::string_view value = ValueText(line.substr(colon + 1));
      if (Trimmed(value).rfind("@nonytx", 0) == 0) {
        // The rows below the key, indented deeper, are its text.
        std::string rows;
        std::size_t const margin = 2 * depth + 2;
        while (rest.size() > margin && rest.find_first_not_of(' ') >= margin) {
          std::size_t rowEnd = rest.find('\n');
          rows.append(rest.substr(margin, rowEnd == std::string_view::npos ? rowEnd : rowEnd - margin + 1));
          rest = rowEnd == std::string_view::npos ? std::string_view() : rest.substr(rowEnd + 1);
        }
        key->value.kind = PlainValue::Kind::Text;
        key->value.text = std::move(rows);
      } else {
        key->value = PlainValueOf(value);
      }
    }
    std::size_t const parent = depth < levels.size() ? depth : levels.size() - 1;
    levels[parent]->children[std::string(name)] = std::move(key);
    levels.resize(parent + 1);
    levels.push_back(placed);
  }
  return hives;
}

void BM_Baseline_TreeTextRead(benchmark::State& state) {
  std::string const& text = Text();
  std::string copy;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy = text;
    std::uint64_t const before = Bench::AllocationCount();
    state.ResumeTiming();
    std::vector<PlainHive> hives = PlainRead(copy);
    benchmark::DoNotOptimize(hives.size());
    state.PauseTiming();
    hives.clear();  // freed outside the timed part, as the reader's tree
    allocations += Bench::AllocationCount() - before;
    state.ResumeTiming();
  }
  ReportAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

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

int main(int argc, char** argv) {
  using namespace Bench;
  RegisterPairs("Registry", {{"BM_TreeTextRead", BM_TreeTextRead, BM_Baseline_TreeTextRead}},
                benchmark::kMillisecond);
  PairRatioReporter reporter("Registry", "registry / baseline, time per iteration", 1e3, "ms");
  return RunPaired(argc, argv, reporter);
}
