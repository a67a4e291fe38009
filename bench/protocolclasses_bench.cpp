// The report a module base sends on every transition, StateChanged, built through the
// generated server class and handed to its endpoint; and an answer read back through its
// receiving class.

#include <benchmark/benchmark.h>

#include <string>

#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.h"

namespace {

using namespace Corvantis::Framework::Kernel;

// Takes the message as a bus would (one reference of its own) and lets it go at once.
class SinkEndPoint : public IProtocolEndPoint {
 public:
  int SendMessage(char const*, IMessage* message) override {
    message->AddRef();
    benchmark::DoNotOptimize(message->GetKind());
    message->Release();
    return 1;
  }
  int SendEvent(char const*, unsigned int code, int, int) override {
    benchmark::DoNotOptimize(code);
    return 1;
  }
};

void BM_SendStateChanged(benchmark::State& state) {
  SinkEndPoint endpoint;
  Protocol::G1::Implementation implementation;
  implementation.SetModuleId("7", &endpoint);
  std::string const machine = "Corvantis.Framework.Kernel.SchemeLoader";
  for (auto _ : state) implementation.SendStateChanged("master", 0x2E0005, machine, "Create", "Idle");
}
BENCHMARK(BM_SendStateChanged);

void BM_ReadCreateInstanceAnswer(benchmark::State& state) {
  Host::Protocol::G1::CreateInstanceAnswer built;
  built.SetIsCreated(true);
  built.SetModuleId("12");
  built.SetModuleType("Corvantis.Framework.Kernel.Console");
  for (auto _ : state) {
    Host::Protocol::G1::CreateInstanceAnswer answer(built);
    benchmark::DoNotOptimize(answer.GetIsCreated());
    benchmark::DoNotOptimize(answer.GetModuleId());
    benchmark::DoNotOptimize(answer.GetModuleType());
  }
}
BENCHMARK(BM_ReadCreateInstanceAnswer);

}  // namespace

BENCHMARK_MAIN();
