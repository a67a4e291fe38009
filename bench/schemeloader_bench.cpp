// A scheme of 1,000 instances brought up by the scheme loader and stopped again, against a
// raw baseline of the same shape in the same program: the same stand-in host creating the
// same 1,000 modules in its child bus itself, starting them and stopping them. Both report
// instances per second; the ratio of their times per iteration is printed at the end
// (loader / baseline).

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.SchemeLoader.h"
#include "bench/consolechoices.h"
#include "kernel/api/iextension.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/kernelapi.h"
#include "kernel/runtime/messagebus.h"
#include "modules/schemeloader/machine.h"
#include "testing/countingids.h"
#include "testing/inprocessunit.h"

namespace {

using namespace Corvantis::Framework::Kernel;
namespace HostG1 = Host::Protocol::G1;
namespace KernelG1 = Protocol::G1;
namespace LoaderG1 = SchemeLoader::Protocol::G1;

constexpr int Instances = 1000;

// Counts the modules that have stopped; the benchmark waits for all of them.
class Countdown {
 public:
  void Reset(int count) {
    std::lock_guard<std::mutex> guard(lock);
    left = count;
  }
  void Done() {
    std::lock_guard<std::mutex> guard(lock);
    if (--left <= 0) changed.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return left <= 0; });
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  int left = 0;
};

Countdown g_Stopped;
Countdown g_SchemeUp;

// Started with Kernel Start, it leaves on Kernel Stop.
class PlainModule : public ObjectBase<ICoreObject> {
 public:
  PlainModule() : ObjectBase<ICoreObject>("Bench.Plain") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  bool ProcessMessage(IMessage* message) override {
    if (message->GetKind() != static_cast<unsigned int>(KernelG1::Codes::Stop)) return false;
    Disconnect();
    g_Stopped.Done();
    return true;
  }
};

// Creates what it is asked for in its child bus and notes the loader's answer.
class StandInHost : public ObjectBase<ICoreObject> {
 public:
  StandInHost() : ObjectBase<ICoreObject>("Bench.Host") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  bool ProcessMessage(IMessage* message) override {
    int const code = static_cast<int>(message->GetKind());
    if (code == HostG1::Codes::CreateInstance) {
      HostG1::CreateInstance asked(message);
      char const* address = Child()->CreateInstance(asked.GetModuleType().c_str(), asked.GetGeneration(), nullptr);
      HostG1::CreateInstanceAnswer answer;
      answer.SetIsCreated(true);
      answer.SetModuleId(address ? address : "");
      answer.SetModuleType(asked.GetModuleType());
      answer.MessageWrapper::GetMessage()->SetSourceId("master");
      Child()->SendMessage(message->GetSourceId(), answer);
    } else if (code == LoaderG1::Codes::CreateSchemeAnswer || code == LoaderG1::Codes::Fail) {
      if (code == LoaderG1::Codes::Fail) std::fprintf(stderr, "the scheme failed\n");
      g_SchemeUp.Done();
    }
    return false;
  }
  IMqController* Child() const { return GetOwnMqController(); }
};

std::string SchemeText() {
  std::string text = "<root>: Corvantis\\Images\nBench.Plain\n  Generations : {1}\n<root>: Kernel/Schemes\nLarge\n"
                     "  Default\n    Instances\n";
  for (int i = 0; i < Instances; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "      I%04d : \"Bench.Plain\"\n", i);
    text += line;
  }
  return text;
}

// A kernel, a top bus with the stand-in host and the host's child bus.
struct Bus {
  Bus() {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    for (char const* package : {"Corvantis.Waymark.Kernel", "Corvantis.Waymark.Kernel.Host",
                                "Corvantis.Waymark.Kernel.SchemeLoader"}) {
      SmartPointer<YbcDataSource> source;
      source.Attach(new YbcDataSource((std::string(CORVANTIS_OUTPUT_DIR) + "/" + package + ".ybc").c_str()));
      registry->AddSource(source);
    }
    api->LoadYbcDataSource(SCHEMELOADER_METADATA_IMAGE);
    SmartPointer<TreeTextDataSource> scheme;
    scheme.Attach(new TreeTextDataSource(SchemeText().c_str()));
    registry->AddSource(scheme);

    factory.Attach(api->GetStandardFactory());
    Add(SchemeLoader::UnitName,
        [](IKernelApi* kernel) { return static_cast<ICoreObject*>(new SchemeLoader::Machine(kernel)); });
    Add("Bench.Plain", [](IKernelApi*) { return static_cast<ICoreObject*>(new PlainModule()); });
    Add("Bench.Host", [this](IKernelApi*) {
      host.Attach(new StandInHost());
      return static_cast<ICoreObject*>(host.Copy());
    });
    ids.Attach(new Testing::CountingIds());
    top.Attach(new MessageBus(factory, ids));
    top->CreateInstance("Bench.Host", 0, "host");
    top->CreateMq("host");
  }
  ~Bus() {
    top->Stop();
    top.Release();
    host.Release();
    factory->Clear();
    factory.Release();
    api->Stop();
  }
  void Add(char const* type, std::function<IObject*(IKernelApi*)> make) {
    SmartPointer<Testing::InProcessUnit> unit;
    unit.Attach(new Testing::InProcessUnit(std::move(make)));
    factory->AddExtension(type, unit);
  }
  void Send(std::string const& target, IMessage* message) {
    message->SetSourceId("master");
    host->Child()->SendMessage(target.c_str(), message);
  }

  SmartPointer<KernelApi> api;
  SmartPointer<IFactory> factory;
  SmartPointer<Testing::CountingIds> ids;
  SmartPointer<MessageBus> top;
  SmartPointer<StandInHost> host;
};

void BM_Loader_BringUpAndStop(benchmark::State& state) {
  Bus bus;
  for (auto _ : state) {
    g_SchemeUp.Reset(1);
    g_Stopped.Reset(Instances);
    std::string const loader = bus.host->Child()->CreateInstance(SchemeLoader::UnitName, 1, nullptr);
    LoaderG1::CreateScheme request;
    request.SetSchemeId("Default");
    request.SetSchemeName("Large");
    bus.Send(loader, request);
    g_SchemeUp.Wait();
    SmartPointer<IMessage> stop;
    stop.Attach(MakeKernelEvent(KernelG1::Codes::Stop));
    bus.Send(loader, stop);
    g_Stopped.Wait();
  }
  state.SetItemsProcessed(state.iterations() * Instances);
}

void BM_Baseline_BringUpAndStop(benchmark::State& state) {
  Bus bus;
  for (auto _ : state) {
    g_Stopped.Reset(Instances);
    std::vector<std::string> addresses;
    addresses.reserve(Instances);
    for (int i = 0; i < Instances; ++i) {
      addresses.emplace_back(bus.host->Child()->CreateInstance("Bench.Plain", 1, nullptr));
      SmartPointer<IMessage> start;
      start.Attach(MakeKernelEvent(KernelG1::Codes::Start));
      bus.Send(addresses.back(), start);
    }
    for (std::string const& address : addresses) {
      SmartPointer<IMessage> stop;
      stop.Attach(MakeKernelEvent(KernelG1::Codes::Stop));
      bus.Send(address, stop);
    }
    g_Stopped.Wait();
  }
  state.SetItemsProcessed(state.iterations() * Instances);
}

// Prints loader / baseline once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        perIteration[run.benchmark_name().substr(0, run.benchmark_name().find("/real_time"))] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto loader = perIteration.find("Loader/BringUpAndStop");
    auto baseline = perIteration.find("Baseline/BringUpAndStop");
    if (loader == perIteration.end() || baseline == perIteration.end()) return;
    std::printf("\nloader / baseline, time per scheme of %d instances: %.2f  (%.1f ms vs %.1f ms)\n", Instances,
                loader->second / baseline->second, loader->second * 1e3, baseline->second * 1e3);
  }

 private:
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Loader/BringUpAndStop", BM_Loader_BringUpAndStop)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Baseline/BringUpAndStop", BM_Baseline_BringUpAndStop)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  // Colour and tables as the command line asks, before Initialize takes its flags out.
  RatioReporter reporter(Corvantis::Framework::Kernel::Bench::ConsoleOutputOptions(argc, argv));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
