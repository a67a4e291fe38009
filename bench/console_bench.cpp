// Console output through the console module beside a bare bus object that writes the same
// bytes: both take the same messages from the same bus and write into the same stream
// (/dev/null), so the ratio is what the module costs per request: its checks, its platform
// objects and the module base's report of every request to "master". Shapes: 64 lines
// (WriteLine), 64 status lines (two colour changes each) and 16 action lines with their
// results (four writes and two colour changes each). The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.h"
#include "bench/pairratioreporter.h"
#include "kernel/api/objectbase.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modules/console/machine.h"
#include "platform/console/platformapi.h"
#include "platform/console/terminalemulation.h"

namespace {

using namespace Corvantis::Framework::Kernel;
namespace G1 = Console::Protocol::G1;

constexpr int Lines = 64;
constexpr int Actions = 16;

std::FILE* Sink() {
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  return sink;
}

// Counts what reaches a peer; the driver waits for a count.
class Counter : public ObjectBase<ICoreObject> {
 public:
  Counter() : ObjectBase<ICoreObject>("Bench.Counter") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool ProcessMessage(IMessage*) override {
    {
      std::lock_guard<std::mutex> guard(lock);
      ++seen;
    }
    changed.notify_all();
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  void WaitFor(long wanted) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return seen >= wanted; });
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  long seen = 0;  // guarded by lock
};

// The terminal emulation, with its standard output on the sink.
class SinkConsole : public Console::PlatformApi {
 public:
  void* GetStdHandle(std::uint32_t) override { return Sink(); }
  int SetConsoleTextAttribute(void*, std::uint16_t attribute) override {
    std::string const sequence = Console::TextAttributeSequence(attribute);
    std::fwrite(sequence.data(), 1, sequence.size(), Sink());
    std::fflush(Sink());
    return 1;
  }
};

// What the module writes for each request, written directly: the baseline.
class BareWriter : public ObjectBase<ICoreObject> {
 public:
  BareWriter() : ObjectBase<ICoreObject>("Bench.BareWriter") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool ProcessMessage(IMessage* message) override {
    MessageWrapper request(message);
    switch (message->GetKind()) {
      case G1::Codes::WriteLine:
        Write(request.GetArgument_string(0) + "\n");
        break;
      case G1::Codes::WriteStatus:
        if (!G1::IsValidTextColorsValue(request.GetArgument_int(0))) {
          // The end of a batch: answered as the module answers a refused colour.
          requestDispatcher->SendEvent(message->GetSourceId(), G1::Codes::Error, 1, 0);
          break;
        }
        Colour(static_cast<std::uint16_t>(request.GetArgument_int(0)));
        Write(request.GetArgument_string(1) + "\n");
        Colour(7);
        break;
      case G1::Codes::WriteAction:
        Write(request.GetArgument_string(0));
        break;
      case G1::Codes::WriteActionResult:
        Write(std::string(74, ' '));
        Write("[");
        Colour(10);
        Write(" OK ");
        Colour(7);
        Write("]\n");
        break;
      default:
        break;
    }
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

 private:
  static void Write(std::string const& text) { std::fwrite(text.data(), 1, text.size(), Sink()); }
  static void Colour(std::uint16_t attribute) {
    std::string const sequence = Console::TextAttributeSequence(attribute);
    std::fwrite(sequence.data(), 1, sequence.size(), Sink());
    std::fflush(Sink());
  }
};

MessageWrapper Line() {
  G1::WriteLine request;
  request.SetMessage("Экспорт протокола Kernel.Console");
  return request;
}
MessageWrapper Status() {
  G1::WriteStatus request;
  request.SetColor(G1::TextColors::BrightGreen);
  request.SetMessage("Файл сохранен");
  return request;
}
MessageWrapper Action() {
  G1::WriteAction request;
  request.SetMessage("Анализ блока 1");
  return request;
}
MessageWrapper Result() {
  return G1::WriteActionResult();
}
// Refused by the module before it writes anything; it ends a batch.
MessageWrapper EndOfBatch() {
  G1::WriteStatus request;
  request.SetColor(static_cast<G1::TextColors>(0));
  request.SetMessage("");
  return request;
}

// A bus with the writer under test at "console" and a counting peer.
class Road {
 public:
  explicit Road(ICoreObject* writer) {
    api.Attach(new KernelApi());
    bus.Attach(new Dispatcher());
    peer.Attach(new Counter());
    master.Attach(new Counter());
    bus->Connect("master", static_cast<ICoreObject*>(master.operator->()));
    bus->Connect("peer", static_cast<ICoreObject*>(peer.operator->()));
    bus->Connect("console", writer);
  }
  ~Road() {
    bus->Clear();
    api->Stop();
  }

  // Sends the batch and waits for the answer to its end.
  void Run(std::vector<MessageWrapper> const& batch) {
    IRequestDispatcher* const out = peer->GetRD();
    for (auto const& request : batch) out->SendMessage("console", request);
    out->SendMessage("console", EndOfBatch());
    peer->WaitFor(++batches);
  }

  SmartPointer<KernelApi> api;

 private:
  SmartPointer<Dispatcher> bus;
  SmartPointer<Counter> master;
  SmartPointer<Counter> peer;
  long batches = 0;
};

std::vector<MessageWrapper> Batch(int shape) {
  std::vector<MessageWrapper> batch;
  if (shape == 0)
    for (int i = 0; i < Lines; ++i) batch.push_back(Line());
  if (shape == 1)
    for (int i = 0; i < Lines; ++i) batch.push_back(Status());
  if (shape == 2)
    for (int i = 0; i < Actions; ++i) {
      batch.push_back(Action());
      batch.push_back(Result());
    }
  return batch;
}

void BM_Module(benchmark::State& state) {
  SmartPointer<KernelApi> api;
  api.Attach(new KernelApi());
  SmartPointer<Console::Machine> machine;
  machine.Attach(new Console::Machine(api));
  SmartPointer<SinkConsole> console;
  console.Attach(new SinkConsole());
  machine->SetPlatformApiEndpoint("Console", console)->Release();
  Road road(static_cast<ICoreObject*>(static_cast<ISystemObject*>(machine.operator->())));
  std::vector<MessageWrapper> const batch = Batch(static_cast<int>(state.range(0)));
  for (auto _ : state) road.Run(batch);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
  api->Stop();
}

void BM_Baseline(benchmark::State& state) {
  SmartPointer<BareWriter> writer;
  writer.Attach(new BareWriter());
  Road road(static_cast<ICoreObject*>(writer.operator->()));
  std::vector<MessageWrapper> const batch = Batch(static_cast<int>(state.range(0)));
  for (auto _ : state) road.Run(batch);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
}

}  // namespace

int main(int argc, char** argv) {
  char const* const shapes[] = {"Lines", "StatusLines", "Actions"};
  for (int shape = 0; shape < 3; ++shape) {
    benchmark::RegisterBenchmark(("Module/" + std::string(shapes[shape])).c_str(), BM_Module)
        ->Arg(shape)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Baseline/" + std::string(shapes[shape])).c_str(), BM_Baseline)
        ->Arg(shape)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
  }
  Corvantis::Framework::Kernel::Bench::PairRatioReporter reporter(
      "Module", "console module / bare writer, time per batch", 1e6, "us");
  return Corvantis::Framework::Kernel::Bench::RunPaired(argc, argv, reporter);
}
