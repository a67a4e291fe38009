// The message road against a plain mutex-and-condition-variable queue per receiver, in the
// same program: each road benchmark has a baseline of the same shape, and the ratio of their
// times per iteration is printed at the end (road / baseline). The stream shapes come in two
// batch sizes, 64 and 8,192 messages per batch (Blast); every shape also reports the CPU time
// of the whole process per message (cpu_ns/msg), since a worker that spins before it sleeps
// spends CPU that wall time does not show.
//
// The shapes named ...Loaded run the same beside as many busy threads as the machine has
// CPUs (BusyLoad), road and baseline alike; the end also prints each loaded road shape over
// its idle one (loaded / idle), and the road over the floor of its shape on this machine
// (bench/roadfloor.h): two threads that hand each other a number through a cache line.

#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/pairratioreporter.h"
#include "bench/roadfixture.h"
#include "bench/roadfloor.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::Bench;

constexpr unsigned int Parked = 0x30002;  // refused by the postponing receiver

// Four sender threads, each with its own send handle, released together for every batch.
template <int BatchSize, class SendOne>
void FourSenders(benchmark::State& state, Counter& done, SendOne sendOne) {
  constexpr int Senders = 4;
  std::atomic<bool> quit{false};
  std::barrier start(Senders + 1);
  std::vector<std::thread> senders;
  for (int s = 0; s < Senders; ++s)
    senders.emplace_back([&, s] {
      for (;;) {
        start.arrive_and_wait();
        if (quit.load()) return;
        for (int i = 0; i < BatchSize / Senders; ++i) sendOne(s);
      }
    });
  long total = 0;
  CpuPerMessage cpu(state);
  while (state.KeepRunningBatch(BatchSize)) {
    start.arrive_and_wait();
    done.WaitFor(total += BatchSize);
  }
  quit.store(true);
  start.arrive_and_wait();
  for (auto& sender : senders) sender.join();
}

template <int BatchSize>
void BM_Road_FourToOne(benchmark::State& state) {
  Road road;
  Counter done;
  road.Connect("R", new BenchObject([&](BenchObject&, IMessage*) { done.Add(); }));
  std::vector<SmartPointer<RequestDispatcher>> handles(4);
  for (int s = 0; s < 4; ++s) {
    handles[s].Attach(new RequestDispatcher());
    handles[s]->InitDispatcher(("S" + std::to_string(s)).c_str(), road.dispatcher);
  }
  FourSenders<BatchSize>(state, done, [&](int s) { handles[s]->SendEvent("R", Ping, 1, 0); });
}

constexpr int BroadcastReceivers = 100;

void BM_Road_Broadcast100(benchmark::State& state) {
  Road road;
  Counter done;
  for (int i = 0; i < BroadcastReceivers; ++i)
    road.Connect(std::to_string(i).c_str(), new BenchObject([&](BenchObject&, IMessage*) { done.Add(); }));
  long total = 0;
  CpuPerMessage cpu(state, BroadcastReceivers);
  for (auto _ : state) {
    road.driver->SendEvent("", Ping, 1, 0);
    done.WaitFor(total += BroadcastReceivers);
  }
}

constexpr int ParkedCount = 10000;

void BM_Road_ArrivalWhile10000Postponed(benchmark::State& state) {
  Road road;
  Counter done;
  SmartPointer<IMessageFilter> onlyPing;
  onlyPing.Attach(MakeMessageFilter({static_cast<int>(Ping)}));
  road.Connect("R", new BenchObject([&](BenchObject&, IMessage*) { done.Add(); }, onlyPing, true));
  for (int i = 0; i < ParkedCount; ++i) road.driver->SendEvent("R", Parked, 1, 0);
  long total = 0;
  CpuPerMessage cpu(state);
  for (auto _ : state) {
    road.driver->SendEvent("R", Ping, 1, 0);
    done.WaitFor(++total);
  }
}

// ---- the baseline: one thread per receiver over a deque, a mutex and a condition variable ----

struct Item {
  unsigned int code;
  int priority;
  std::string source;
  std::string target;
};

class BaselineWorker {
 public:
  // accept: which codes may be taken now; the others stay queued.
  explicit BaselineWorker(std::function<void(Item const&)> handler,
                          std::function<bool(unsigned int)> accept = nullptr)
      : handler(std::move(handler)), accept(std::move(accept)), thread([this] { Run(); }) {}
  ~BaselineWorker() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stop = true;
    }
    wakeup.notify_one();
    thread.join();
  }

  void Post(std::shared_ptr<Item const> item) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(std::move(item));
    }
    wakeup.notify_one();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      auto taken = queue.end();
      wakeup.wait(guard, [&] {
        if (stop) return true;
        for (taken = queue.begin(); taken != queue.end(); ++taken)
          if (!accept || accept((*taken)->code)) return true;
        return false;
      });
      if (stop) return;
      std::shared_ptr<Item const> item = std::move(*taken);
      queue.erase(taken);
      guard.unlock();
      handler(*item);
      item.reset();
      guard.lock();
    }
  }

  std::function<void(Item const&)> handler;
  std::function<bool(unsigned int)> accept;
  std::mutex lock;
  std::condition_variable wakeup;
  std::deque<std::shared_ptr<Item const>> queue;
  bool stop = false;
  std::thread thread;
};

std::shared_ptr<Item const> NewItem(unsigned int code, char const* source, char const* target) {
  return std::make_shared<Item const>(Item{code, 0, source, target});
}

void BM_Baseline_PingPong(benchmark::State& state) {
  Counter done;
  HopsLeft answerer;
  BaselineWorker* a = nullptr;
  BaselineWorker* b = nullptr;
  BaselineWorker opener([&](Item const&) { b->Post(NewItem(Ping, "A", "B")); });
  BaselineWorker answering([&](Item const&) {
    if (answerer.Take())
      a->Post(NewItem(Ping, "B", "A"));
    else
      done.Add();
  });
  a = &opener;
  b = &answering;
  long rounds = 0;
  CpuPerMessage cpu(state, 2);
  while (state.KeepRunningBatch(Batch)) {
    answerer.value = Batch;
    a->Post(NewItem(Ping, "driver", "A"));
    done.WaitFor(++rounds);
  }
}

template <int BatchSize>
void BM_Baseline_OneToOne(benchmark::State& state) {
  Counter done;
  BaselineWorker receiver([&](Item const&) { done.Add(); });
  long total = 0;
  CpuPerMessage cpu(state);
  while (state.KeepRunningBatch(BatchSize)) {
    for (int i = 0; i < BatchSize; ++i) receiver.Post(NewItem(Ping, "driver", "R"));
    done.WaitFor(total += BatchSize);
  }
}

template <int BatchSize>
void BM_Baseline_FourToOne(benchmark::State& state) {
  Counter done;
  BaselineWorker receiver([&](Item const&) { done.Add(); });
  FourSenders<BatchSize>(state, done, [&](int) { receiver.Post(NewItem(Ping, "S", "R")); });
}

void BM_Baseline_Broadcast100(benchmark::State& state) {
  Counter done;
  std::vector<std::unique_ptr<BaselineWorker>> receivers;
  for (int i = 0; i < BroadcastReceivers; ++i)
    receivers.push_back(std::make_unique<BaselineWorker>([&](Item const&) { done.Add(); }));
  long total = 0;
  CpuPerMessage cpu(state, BroadcastReceivers);
  for (auto _ : state) {
    auto item = NewItem(Ping, "driver", "");
    for (auto& receiver : receivers) receiver->Post(item);
    done.WaitFor(total += BroadcastReceivers);
  }
}

void BM_Baseline_ArrivalWhile10000Postponed(benchmark::State& state) {
  Counter done;
  BaselineWorker receiver([&](Item const&) { done.Add(); }, [](unsigned int code) { return code == Ping; });
  for (int i = 0; i < ParkedCount; ++i) receiver.Post(NewItem(Parked, "driver", "R"));
  long total = 0;
  CpuPerMessage cpu(state);
  for (auto _ : state) {
    receiver.Post(NewItem(Ping, "driver", "R"));
    done.WaitFor(++total);
  }
}

// The pairs' ratios, then each loaded road shape over the same shape idle.
class RoadReporter : public PairRatioReporter {
 public:
  RoadReporter() : PairRatioReporter("Road", "road / baseline, time per iteration", 1e6, "us") {}
  void Finalize() override {
    PairRatioReporter::Finalize();
    std::printf("\nroad loaded / road idle, time per iteration:\n");
    for (char const* shape : {"PingPongRoundTrip", "OneToOne", "OneToOneBlast"}) {
      double const idle = PerIteration(std::string("Road/") + shape + "/real_time");
      double const loaded = PerIteration(std::string("Road/") + shape + "Loaded/real_time");
      if (idle > 0 && loaded > 0)
        std::printf("  %-18s %6.2f  (%.3f us vs %.3f us)\n", shape, loaded / idle, loaded * 1e6, idle * 1e6);
    }
    std::printf("\nthe floor of a thread per side, time per iteration:\n");
    for (char const* shape : {"PingPongRoundTrip", "OneToOneBlast", "OneToOneBlastLoaded"}) {
      double const road = PerIteration(std::string("Road/") + shape + "/real_time");
      double const floor = PerIteration(std::string("Floor/") + shape + "/real_time");
      if (road > 0 && floor > 0)
        std::printf("  road / floor %-20s %6.2f  (%.3f us vs %.3f us)\n", shape, road / floor, road * 1e6,
                    floor * 1e6);
    }
    double const idle = PerIteration("Floor/OneToOneBlast/real_time");
    double const loaded = PerIteration("Floor/OneToOneBlastLoaded/real_time");
    if (idle > 0 && loaded > 0)
      std::printf("  floor loaded / idle OneToOneBlast  %6.2f  (%.3f us vs %.3f us)\n", loaded / idle,
                  loaded * 1e6, idle * 1e6);
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace Corvantis::Framework::Kernel::Bench;
  RegisterPairs(
      "Road",
      {
          {"PingPongRoundTrip", RoadPingPong, BM_Baseline_PingPong},
          {"OneToOne", RoadOneToOne<Batch>, BM_Baseline_OneToOne<Batch>},
          {"OneToOneBlast", RoadOneToOne<BlastBatch>, BM_Baseline_OneToOne<BlastBatch>},
          {"FourSendersToOne", BM_Road_FourToOne<Batch>, BM_Baseline_FourToOne<Batch>},
          {"FourSendersToOneBlast", BM_Road_FourToOne<BlastBatch>, BM_Baseline_FourToOne<BlastBatch>},
          {"BroadcastTo100", BM_Road_Broadcast100, BM_Baseline_Broadcast100},
          {"ArrivalWhile10000Postponed", BM_Road_ArrivalWhile10000Postponed,
           BM_Baseline_ArrivalWhile10000Postponed},
          {"PingPongRoundTripLoaded", UnderLoad<RoadPingPong>, UnderLoad<BM_Baseline_PingPong>},
          {"OneToOneLoaded", UnderLoad<RoadOneToOne<Batch>>, UnderLoad<BM_Baseline_OneToOne<Batch>>},
          {"OneToOneBlastLoaded", UnderLoad<RoadOneToOne<BlastBatch>>,
           UnderLoad<BM_Baseline_OneToOne<BlastBatch>>},
      },
      benchmark::kMicrosecond);
  std::pair<char const*, void (*)(benchmark::State&)> const floors[] = {
      {"Floor/PingPongRoundTrip", FloorPingPong},
      {"Floor/OneToOneBlast", FloorOneToOne<BlastBatch>},
      {"Floor/OneToOneBlastLoaded", UnderLoad<FloorOneToOne<BlastBatch>>},
  };
  for (auto const& [name, run] : floors)
    benchmark::RegisterBenchmark(name, run)->UseRealTime()->Unit(benchmark::kMicrosecond);
  RoadReporter reporter;
  return RunPaired(argc, argv, reporter);
}
