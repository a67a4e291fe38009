// Costs of reading values in another type: the conversions on the message road.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/core/variant.h"

namespace {

using Corvantis::Framework::Kernel::Variant;
using Bytes = std::vector<unsigned char>;

// The Variant is built before the loop, so the timing covers the conversion and the resulting
// string's lifetime, not the set-up.
void IntToString(benchmark::State& state) {
  Variant value(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(value.ConvertTo<std::string>());
}
// One digit against ten digits and a sign; the second is one above the lowest 32-bit int, so the
// cast to int keeps it.
BENCHMARK(IntToString)->Arg(7)->Arg(-2147483647);

void StringToInt(benchmark::State& state) {
  Variant value(std::to_string(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(value.ConvertTo<int>());
}
BENCHMARK(StringToInt)->Arg(7)->Arg(-2147483647);

// Source and target types are the same here, which gives a floor to compare the real conversions
// with.
void IntToInt(benchmark::State& state) {
  Variant value(42);
  for (auto _ : state) benchmark::DoNotOptimize(value.ConvertTo<int>());
}
BENCHMARK(IntToInt);

void BytesToInt64(benchmark::State& state) {
  // Parentheses make a vector of that many 0x5A bytes; braces would make a list of two elements.
  Variant value(Bytes(static_cast<size_t>(state.range(0)), 0x5A));
  for (auto _ : state) benchmark::DoNotOptimize(value.ConvertTo<long long>());
}
BENCHMARK(BytesToInt64)->Arg(1)->Arg(4)->Arg(8);

void Int64ToBytes(benchmark::State& state) {
  Variant value(static_cast<long long>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(value.ConvertTo<Bytes>());
}
BENCHMARK(Int64ToBytes)->Arg(7)->Arg(1LL << 40);

// Copying a value shares its holder: one atomic increment and one decrement.
void CopyValue(benchmark::State& state) {
  Variant value(std::string("shared text"));
  for (auto _ : state) {
    Variant copy(value);
    // The copy dies at the end of each pass, so its release is timed too.
    benchmark::DoNotOptimize(copy.GetHolder());
  }
}
BENCHMARK(CopyValue);

}  // namespace
BENCHMARK_MAIN();
