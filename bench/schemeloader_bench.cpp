// A scheme of 1,000 instances brought up by the scheme loader and stopped again, against a
// raw baseline of the same shape in the same program: the same stand-in host creating the
// same 1,000 modules in its child bus itself, starting them and stopping them. Both report
// instances per second; the ratio of their times per iteration is printed at the end
// (loader / baseline).
//
// LinkedScheme/N does the same for a chain of N instances with a directed link from each to
// the next (N - 1 links), at 500 and 5,000 instances; its baseline connects the modules
// itself. Bringing up a scheme should cost the same per instance whatever its size: the
// ratio of the time per instance at 5,000 to that at 500 is printed for both.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
constexpr int LinkedSizes[] = {500, 5000};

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
Countdown g_Connected;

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
    int const code = static_cast<int>(message->GetKind());
    if (code == LoaderG1::Codes::ConnectInstance) {
      LoaderG1::ConnectInstanceAnswer answer;
      answer.SetIsConnected(true);
      SendMessageRd(message->GetSourceId(), answer);
      return false;
    }
    if (code != KernelG1::Codes::Stop) return false;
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
      char const* address =
          Child()->CreateInstance(asked.GetModuleType().c_str(), asked.GetGeneration(), nullptr);
      HostG1::CreateInstanceAnswer answer;
      answer.SetIsCreated(true);
      answer.SetModuleId(address ? address : "");
      answer.SetModuleType(asked.GetModuleType());
      answer.MessageWrapper::GetMessage()->SetSourceId("master");
      Child()->SendMessage(message->GetSourceId(), answer);
    } else if (code == LoaderG1::Codes::ConnectInstanceAnswer) {
      g_Connected.Done();
    } else if (code == LoaderG1::Codes::CreateSchemeAnswer || code == LoaderG1::Codes::Fail) {
      if (code == LoaderG1::Codes::Fail) std::fprintf(stderr, "the scheme failed\n");
      g_SchemeUp.Done();
    }
    return false;
  }
  IMqController* Child() const { return GetOwnMqController(); }
};

std::string InstanceName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "I%05d", i);
  return name;
}

std::string LinkedSchemeName(int size) {
  return "Linked" + std::to_string(size);
}

std::string SchemeText() {
  std::string text =
      "<root>: Corvantis\\Images\nBench.Plain\n  Generations : {1}\n<root>: Kernel/Schemes\nLarge\n"
      "  Default\n    Instances\n";
  for (int i = 0; i < Instances; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "      I%04d : \"Bench.Plain\"\n", i);
    text += line;
  }
  for (int size : LinkedSizes) {
    text += LinkedSchemeName(size) + "\n  Default\n    Instances\n";
    for (int i = 0; i < size; ++i) text += "      " + InstanceName(i) + " : \"Bench.Plain\"\n";
    text += "    Links\n";
    for (int i = 1; i < size; ++i)
      text += "      " + std::to_string(i) + " : \"directed\"\n        From : \"" + InstanceName(i - 1) +
              "\"\n        Role : \"Next\"\n        To : \"" + InstanceName(i) + "\"\n";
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

// Brings up the scheme of that name through a new loader and stops it again.
void BringUpAndStop(benchmark::State& state, std::string const& scheme, int size) {
  Bus bus;
  for (auto _ : state) {
    g_SchemeUp.Reset(1);
    g_Stopped.Reset(size);
    std::string const loader = bus.host->Child()->CreateInstance(SchemeLoader::UnitName, 1, nullptr);
    LoaderG1::CreateScheme request;
    request.SetSchemeId("Default");
    request.SetSchemeName(scheme);
    bus.Send(loader, request);
    g_SchemeUp.Wait();
    SmartPointer<IMessage> stop;
    stop.Attach(MakeKernelEvent(KernelG1::Codes::Stop));
    bus.Send(loader, stop);
    g_Stopped.Wait();
  }
  state.SetItemsProcessed(state.iterations() * size);
}

void BM_Loader_BringUpAndStop(benchmark::State& state) {
  BringUpAndStop(state, "Large", Instances);
}

void BM_Loader_LinkedScheme(benchmark::State& state) {
  int const size = static_cast<int>(state.range(0));
  BringUpAndStop(state, LinkedSchemeName(size), size);
}

// The kernel event of that code to each address, in order.
void SendToEach(Bus& bus, std::vector<std::string> const& addresses, int code) {
  for (std::string const& address : addresses) {
    SmartPointer<IMessage> event;
    event.Attach(MakeKernelEvent(code));
    bus.Send(address, event);
  }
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
    SendToEach(bus, addresses, KernelG1::Codes::Stop);
    g_Stopped.Wait();
  }
  state.SetItemsProcessed(state.iterations() * Instances);
}

// The host creates the chain itself, connects each module to the next and waits for the
// answers, then starts and stops them.
void BM_Baseline_LinkedScheme(benchmark::State& state) {
  int const size = static_cast<int>(state.range(0));
  Bus bus;
  for (auto _ : state) {
    g_Stopped.Reset(size);
    g_Connected.Reset(size - 1);
    std::vector<std::string> addresses;
    addresses.reserve(size);
    for (int i = 0; i < size; ++i)
      addresses.emplace_back(bus.host->Child()->CreateInstance("Bench.Plain", 1, nullptr));
    for (int i = 1; i < size; ++i) {
      LoaderG1::ConnectInstance connect;
      connect.SetConnectionKind(static_cast<LoaderG1::LinkKind>(1));
      connect.SetPeerAddress(addresses[i]);
      connect.SetPeerType("Bench.Plain");
      connect.SetRole("Next");
      bus.Send(addresses[i - 1], connect);
    }
    g_Connected.Wait();
    SendToEach(bus, addresses, KernelG1::Codes::Start);
    SendToEach(bus, addresses, KernelG1::Codes::Stop);
    g_Stopped.Wait();
  }
  state.SetItemsProcessed(state.iterations() * size);
}

// A run's name without the settings that the library appends ("/min_time:4.000",
// "/real_time").
std::string BaseName(std::string const& name) {
  return name.substr(0, std::min(name.find("/min_time"), name.find("/real_time")));
}

// Prints loader / baseline once both have run, and how the time per instance of a linked
// scheme grows from the smallest size to the largest.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        perIteration[BaseName(run.benchmark_name())] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    auto loader = perIteration.find("Loader/BringUpAndStop");
    auto baseline = perIteration.find("Baseline/BringUpAndStop");
    if (loader != perIteration.end() && baseline != perIteration.end())
      std::printf("loader / baseline, time per scheme of %d instances: %.2f  (%.1f ms vs %.1f ms)\n",
                  Instances, loader->second / baseline->second, loader->second * 1e3, baseline->second * 1e3);
    int const small = LinkedSizes[0], large = LinkedSizes[std::size(LinkedSizes) - 1];
    for (char const* side : {"Loader", "Baseline"}) {
      std::string const name = std::string(side) + "/LinkedScheme/";
      auto smallRun = perIteration.find(name + std::to_string(small));
      auto largeRun = perIteration.find(name + std::to_string(large));
      if (smallRun == perIteration.end() || largeRun == perIteration.end()) continue;
      double const perSmall = smallRun->second / small, perLarge = largeRun->second / large;
      std::printf("%s, time per instance of a linked scheme, %d / %d instances: %.2f  (%.1f us vs %.1f us)\n",
                  side, large, small, perLarge / perSmall, perLarge * 1e6, perSmall * 1e6);
    }
    for (int size : LinkedSizes) {
      auto loaderRun = perIteration.find("Loader/LinkedScheme/" + std::to_string(size));
      auto baselineRun = perIteration.find("Baseline/LinkedScheme/" + std::to_string(size));
      if (loaderRun == perIteration.end() || baselineRun == perIteration.end()) continue;
      std::printf("loader / baseline, linked scheme of %d instances: %.2f  (%.1f ms vs %.1f ms)\n", size,
                  loaderRun->second / baselineRun->second, loaderRun->second * 1e3,
                  baselineRun->second * 1e3);
    }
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
  using Run = void (*)(benchmark::State&);
  for (auto [name, run] : {std::pair<char const*, Run>{"Loader/LinkedScheme", BM_Loader_LinkedScheme},
                           std::pair<char const*, Run>{"Baseline/LinkedScheme", BM_Baseline_LinkedScheme}}) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, run);
    for (int size : LinkedSizes) registered->Arg(size);
    // The smaller scheme takes several turns, so that one slow turn on a busy machine counts less.
    registered->MinTime(4)->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  // Colour and tables as the command line asks, before Initialize takes its flags out.
  RatioReporter reporter(Corvantis::Framework::Kernel::Bench::ConsoleOutputOptions(argc, argv));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
