// Building a message of five arguments (int, string, bool, bytes, array) and reading them
// back, the work every handler does on the message road.

#include <benchmark/benchmark.h>

#include <list>
#include <string>
#include <vector>

#include "kernel/messages/message.h"
#include "kernel/messages/messagewrapper.h"

namespace {

using namespace Corvantis::Framework::Kernel;

const std::string SamplePath = "C:/data/report.txt";
// The parentheses matter: they make 32 bytes of value 0xA5, where braces would make a vector of
// two elements.
const std::vector<unsigned char> SampleBytes(32, 0xA5);
const std::list<std::string> SampleList = {"alpha", "beta", "gamma"};

// Uses the indexes 0 to 4, so the wrapper must be made for five arguments. The reading benchmarks
// ask for the same type at the same index; change both sides together.
void Fill(MessageWrapper& wrapper) {
  wrapper.SetArgument_int(0, 42);
  wrapper.SetArgument_string(1, SamplePath);
  wrapper.SetArgument_bool(2, true);
  wrapper.SetArgument_ByteVector(3, SampleBytes);
  wrapper.SetArgument_StringList(4, SampleList);
}

// Making, filling and destroying the wrapper all fall inside the timed iteration.
void BM_BuildMessage(benchmark::State& state) {
  for (auto _ : state) {
    MessageWrapper wrapper(0x40001, 1, 5);
    Fill(wrapper);
    benchmark::DoNotOptimize(wrapper.GetMessage());
  }
}
BENCHMARK(BM_BuildMessage);

// The message is built once, ahead of the loop, so only the five reads are timed.
void BM_ReadMessage(benchmark::State& state) {
  MessageWrapper wrapper(0x40001, 1, 5);
  Fill(wrapper);
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrapper.GetArgument_int(0));
    benchmark::DoNotOptimize(wrapper.GetArgument_string(1));
    benchmark::DoNotOptimize(wrapper.GetArgument_bool(2));
    benchmark::DoNotOptimize(wrapper.GetArgument_ByteVector(3));
    benchmark::DoNotOptimize(wrapper.GetArgument_StringList(4));
  }
}
BENCHMARK(BM_ReadMessage);

void BM_BuildAndReadMessage(benchmark::State& state) {
  for (auto _ : state) {
    MessageWrapper wrapper(0x40001, 1, 5);
    Fill(wrapper);
    // A second wrapper over the same message stands for the receiving side. The first one,
    // declared earlier, outlives it.
    MessageWrapper received(wrapper.GetMessage());
    benchmark::DoNotOptimize(received.GetArgument_int(0));
    benchmark::DoNotOptimize(received.GetArgument_string(1));
    benchmark::DoNotOptimize(received.GetArgument_bool(2));
    benchmark::DoNotOptimize(received.GetArgument_ByteVector(3));
    benchmark::DoNotOptimize(received.GetArgument_StringList(4));
  }
}
BENCHMARK(BM_BuildAndReadMessage);

void BM_CloneMessage(benchmark::State& state) {
  MessageWrapper wrapper(0x40001, 1, 5);
  Fill(wrapper);
  for (auto _ : state) {
    SmartPointer<IMessage> copy;
    // Attach takes over the reference that CloneMessage returns. The copy is let go at the end of
    // each iteration, so its release is timed along with the cloning.
    copy.Attach(CloneMessage(wrapper.GetMessage()));
    benchmark::DoNotOptimize(copy.operator->());
  }
}
BENCHMARK(BM_CloneMessage);

// Header fields through the pseudo-indexes, which make a new value on every read.
void BM_ReadHeaderFields(benchmark::State& state) {
  // Fill is not called here, since no argument is read, only header fields.
  MessageWrapper wrapper(0x40001, 1, 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrapper.GetArgument_int(MessageField::Generation));
    benchmark::DoNotOptimize(wrapper.GetArgument_string(MessageField::SourceId));
  }
}
BENCHMARK(BM_ReadHeaderFields);

}  // namespace

BENCHMARK_MAIN();
