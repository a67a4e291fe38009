// The text-file I/O module on a bus against raw baselines of the same shape in the same
// program: 1,000 lines written (WriteLine, a flush per line, as the protocol header generator
// writes every header), 1,000 tokens read and parsed (Read), and a 16 MiB file read whole
// (GetFileContent). Each road benchmark sends its requests from a client object and waits for
// the last answer; its baseline makes the same C library and stream calls directly. The ratio
// of their times per iteration is printed at the end (module / baseline).

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.System.Io.h"
#include "bench/pairratioreporter.h"
#include "kernel/core/variant.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/kernelapi.h"
#include "modules/io/machine.h"
#include "testing/temporaryfolder.h"

namespace {

using namespace Corvantis::Framework::Kernel;
namespace IoG1 = System::Io::Protocol::G1;

constexpr int Lines = 1000;
constexpr int Tokens = 1000;
constexpr std::size_t WholeFileSize = std::size_t(16) << 20;

std::string const Line = "              void SetValue(int value) { SetArgument_int(0, value); }";

// The client: takes every answer and counts those of one code.
class Client : public ObjectBase<ICoreObject> {
 public:
  Client() : ObjectBase<ICoreObject>("Bench.Client") {}
  void OnConnected() override {
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    requestDispatcher->SetFilter(all);
  }
  // Every message wakes the waiter, also one of another code; WaitFor tests the count again under
  // the lock before it returns.
  bool ProcessMessage(IMessage* message) override {
    std::lock_guard<std::mutex> guard(lock);
    if (message->GetKind() == awaited) ++seen;
    changed.notify_all();
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  // Call this before the first request of an iteration. Called later, it could set an answer
  // already counted back to 0, and WaitFor would then block for good.
  void Expect(unsigned int code) {
    std::lock_guard<std::mutex> guard(lock);
    awaited = code;
    seen = 0;
  }
  // Returns at once when the count is already reached, so an answer that comes before the wait is
  // not lost. There is no time limit.
  void WaitFor(int count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return seen >= count; });
  }
  void Send(MessageWrapper const& request) { requestDispatcher->SendMessage("io", request); }
  void Send(unsigned int code) { requestDispatcher->SendEvent("io", code, 1, 0); }

 private:
  std::mutex lock;
  std::condition_variable changed;
  unsigned int awaited = 0;
  int seen = 0;
};

// The module at "io" and the client on one bus, over the unit's own metadata and packages,
// with the files of the benchmarks in a folder of their own.
struct Bench {
  // The packages and the metadata are loaded before the machine is made over the same api, and the
  // objects are connected after that. The name "io" must be the one that Client::Send addresses.
  Bench() {
    api.Attach(new KernelApi());
    SmartPointer<IRegistry> registry;
    registry.Attach(api->GetRegistry());
    for (char const* package : {"Corvantis.Waymark.Kernel", "Corvantis.Waymark.Kernel.System.Io"}) {
      SmartPointer<YbcDataSource> source;
      source.Attach(new YbcDataSource((std::string(CORVANTIS_OUTPUT_DIR) + "/" + package + ".ybc").c_str()));
      registry->AddSource(source);
    }
    api->LoadYbcDataSource(IO_METADATA_IMAGE);
    bus.Attach(new Dispatcher());
    module.Attach(new System::Io::Machine(api));
    bus->Connect("io", static_cast<ICoreObject*>(static_cast<ISystemObject*>(module.operator->())));
    client.Attach(new Client());
    bus->Connect("client", static_cast<ICoreObject*>(client.operator->()));

    std::ofstream tokens(folder + "/tokens.txt");
    // The remainder of i by 3 picks the token: 0 gives a number, 1 a boolean, 2 a quoted text that
    // ends the line. With 1,000 tokens the last i is 999, a number again, so 333 full lines are
    // followed by one that holds a single number.
    for (int i = 0; i < Tokens; ++i) tokens << (i % 3 == 0 ? "12345 " : i % 3 == 1 ? "True " : "\"text\"\n");
    // Both streams are flushed and closed when the constructor ends, before a benchmark can open
    // the files.
    std::ofstream whole(folder + "/whole.bin", std::ios::binary);
    whole << std::string(WholeFileSize, 'x');
  }
  ~Bench() {
    // The module's machine holds it until it ends.
    client->Expect(0);
    client->Send(Protocol::G1::Codes::Stop);
    bus->Clear();
    module.Release();
    client.Release();
    api->Stop();
  }

  // Declared first because folder is initialised from it, and so that it is destroyed after the
  // members below.
  Testing::TemporaryFolder const files{"io-bench"};
  std::string const folder = files.Path();
  SmartPointer<KernelApi> api;
  SmartPointer<Dispatcher> bus;
  SmartPointer<System::Io::Machine> module;
  SmartPointer<Client> client;
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up is
// not measured. The benchmarks share this one object, and it is destroyed after main returns.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// One iteration sends 1,002 requests: an open, 1,000 lines and a close. Only the answer to the
// close is awaited, so the time covers the whole batch and not a round trip per line.
void BM_Module_WriteLines(benchmark::State& state) {
  Bench& bench = TheBench();
  IoG1::OpenTextFileForWrite open;
  open.SetMode(IoG1::TextFileOpenMode::Rewrite);
  open.SetPath(bench.folder + "/lines.txt");
  for (auto _ : state) {
    bench.client->Expect(IoG1::Codes::FileClosed);
    bench.client->Send(open);
    for (int i = 0; i < Lines; ++i) {
      IoG1::WriteLine line;
      line.SetValue(Line);
      bench.client->Send(line);
    }
    bench.client->Send(IoG1::Codes::CloseFile);
    bench.client->WaitFor(1);
  }
  state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_Baseline_WriteLines(benchmark::State& state) {
  Bench& bench = TheBench();
  std::string const path = bench.folder + "/lines.txt";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wt");
    for (int i = 0; i < Lines; ++i) {
      std::string line = Line;
      line.push_back('\n');
      std::fwrite(line.data(), 1, line.size(), file);
      // Without this flush the C library would gather lines in its buffer, and the baseline would
      // no longer pay for a write per line.
      std::fflush(file);
    }
    std::fclose(file);
  }
  state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_Module_ReadTokens(benchmark::State& state) {
  Bench& bench = TheBench();
  IoG1::OpenTextFileForRead open;
  open.SetPath(bench.folder + "/tokens.txt");
  for (auto _ : state) {
    bench.client->Expect(IoG1::Codes::FileClosed);
    bench.client->Send(open);
    // Whatever answers these reads bring pass through ProcessMessage under its lock but leave the
    // count alone, because FileClosed is the awaited code.
    for (int i = 0; i < Tokens; ++i) bench.client->Send(IoG1::Codes::Read);
    bench.client->Send(IoG1::Codes::CloseFile);
    bench.client->WaitFor(1);
  }
  state.SetItemsProcessed(state.iterations() * Tokens);
}

void BM_Baseline_ReadTokens(benchmark::State& state) {
  Bench& bench = TheBench();
  std::string const path = bench.folder + "/tokens.txt";
  for (auto _ : state) {
    std::ifstream in(path);
    std::string token;
    // The limit is tested first, so no token is taken beyond it. Extraction splits at white space
    // and leaves the quotes of a text for Parse.
    for (int i = 0; i < Tokens && in >> token; ++i) {
      Variant value;
      value.Parse(token);
      benchmark::DoNotOptimize(value.GetType());
    }
  }
  state.SetItemsProcessed(state.iterations() * Tokens);
}

void BM_Module_WholeFile16MiB(benchmark::State& state) {
  Bench& bench = TheBench();
  IoG1::GetFileContent request;
  request.SetPath(bench.folder + "/whole.bin");
  for (auto _ : state) {
    bench.client->Expect(IoG1::Codes::GetFileContentAnswer);
    bench.client->Send(request);
    bench.client->WaitFor(1);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(WholeFileSize));
}

void BM_Baseline_WholeFile16MiB(benchmark::State& state) {
  Bench& bench = TheBench();
  std::string const path = bench.folder + "/whole.bin";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    // The position at the end of the file is its size. The vector fills itself with zeros before
    // fread overwrites them, and that pass counts in the baseline's time.
    std::vector<unsigned char> content(static_cast<std::size_t>(std::ftell(file)));
    // Without the return to the start, fread would meet the end of the file and read nothing.
    std::rewind(file);
    benchmark::DoNotOptimize(std::fread(content.data(), 1, content.size(), file));
    std::fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(WholeFileSize));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Corvantis::Framework::Kernel::Bench;
  RegisterPairs("Module",
                {
                    {"WriteLines", BM_Module_WriteLines, BM_Baseline_WriteLines},
                    {"ReadTokens", BM_Module_ReadTokens, BM_Baseline_ReadTokens},
                    {"WholeFile16MiB", BM_Module_WholeFile16MiB, BM_Baseline_WholeFile16MiB},
                },
                benchmark::kMillisecond);
  // "Module" must be the subject given to RegisterPairs, or the reporter finds no pairs. The
  // factor 1e3 turns its seconds into the milliseconds shown: 0.0025 s prints as 2.500 ms.
  PairRatioReporter reporter("Module", "module / baseline, time per iteration", 1e3, "ms");
  return RunPaired(argc, argv, reporter);
}
