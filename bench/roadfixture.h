#pragma once

// What the road benchmarks share: objects on a real bus that hand every message to a
// function, a counter the driver waits on, the process CPU time per message, and a load of
// busy threads for the shapes measured on a busy machine.
//
// Threading: a BenchObject's handler runs on the object's own receiver thread; Counter may be
// raised from any thread and waited on by one; a BusyLoad is made and destroyed by one thread.

#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/requestdispatcher.h"

namespace Corvantis::Framework::Kernel::Bench {

constexpr unsigned int Ping = 0x30001;
constexpr int Batch = 64;
constexpr int BlastBatch = 8192;

// A clock's reading, in seconds.
inline double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// As many busy threads as the machine has CPUs, for as long as it lives: the benchmark then
// runs with twice as many runnable threads as CPUs or more, as on a loaded server or a
// machine that is also building. The busy threads' own CPU time is left out of the figures
// of CpuPerMessage.
class BusyLoad {
 public:
  BusyLoad() {
    unsigned int const threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned int i = 0; i < threads; ++i) {
      busy.emplace_back([this] {
        while (!stop.load(std::memory_order_relaxed))
          for (int spin = 0; spin < 1000; ++spin) asm volatile("" ::: "memory");
      });
      clockid_t clock{};
      if (pthread_getcpuclockid(busy.back().native_handle(), &clock) == 0) clocks.push_back(clock);
    }
    active.store(this);
  }
  ~BusyLoad() {
    active.store(nullptr);
    stop.store(true);
    for (auto& thread : busy) thread.join();
  }

  // The CPU time of the busy threads of the load alive now, in seconds; 0 without one.
  static double ActiveCpuSeconds() {
    BusyLoad const* const load = active.load();
    if (!load) return 0;
    double seconds = 0;
    for (clockid_t clock : load->clocks) seconds += ClockSeconds(clock);
    return seconds;
  }

 private:
  inline static std::atomic<BusyLoad const*> active{nullptr};
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  std::vector<clockid_t> clocks;
};

// Runs a shape under a BusyLoad.
template <void (*Shape)(benchmark::State&)>
void UnderLoad(benchmark::State& state) {
  BusyLoad load;
  Shape(state);
}

// The CPU time of every thread of the process but the busy threads of a BusyLoad, in seconds.
inline double ProcessCpuSeconds() {
  return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - BusyLoad::ActiveCpuSeconds();
}

// Reports the messages handled (items) and the process CPU time per message over its
// lifetime (without a BusyLoad's threads); perIteration: how many messages one iteration delivers.
class CpuPerMessage {
 public:
  explicit CpuPerMessage(benchmark::State& state, int perIteration = 1)
      : state(state), perIteration(perIteration), start(ProcessCpuSeconds()) {}
  ~CpuPerMessage() {
    int64_t const messages = static_cast<int64_t>(state.iterations()) * perIteration;
    if (messages <= 0) return;
    state.counters["cpu_ns/msg"] = (ProcessCpuSeconds() - start) * 1e9 / static_cast<double>(messages);
    state.SetItemsProcessed(messages);
  }

 private:
  benchmark::State& state;
  int const perIteration;
  double const start;
};

// The CPU time per message of the thread that handles a stream, and the share of a CPU that
// it got while the stream ran (its CPU time over the wall time): beside busy threads, how fast
// a stream drains is bound by how much of a CPU its receiving thread gets. Counted from the end
// of the first batch, when the handler's thread is known, to the end of the last.
class HandlerThreadCpu {
 public:
  explicit HandlerThreadCpu(benchmark::State& state) : state(state) {}
  ~HandlerThreadCpu() {
    if (messages <= 0 || !known.load(std::memory_order_acquire)) return;
    double const used = ThreadSeconds() - startCpu;
    state.counters["worker_cpu_ns/msg"] = used * 1e9 / static_cast<double>(messages);
    state.counters["worker_share"] = used / (WallSeconds() - startWall);
  }
  // On the handler's thread, at every message.
  void Note() {
    if (known.load(std::memory_order_relaxed)) return;
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) known.store(true, std::memory_order_release);
  }
  // On the driver's thread, once each batch has been handled whole.
  void BatchDone(long batch) {
    if (!started) {
      if (!known.load(std::memory_order_acquire)) return;
      started = true;
      startWall = WallSeconds();
      startCpu = ThreadSeconds();
      return;
    }
    messages += batch;
  }

 private:
  double ThreadSeconds() const { return ClockSeconds(clock); }
  static double WallSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

  benchmark::State& state;
  std::atomic<bool> known{false};
  clockid_t clock{};  // written before known is raised, read after
  bool started = false;
  double startWall = 0;
  double startCpu = 0;
  long messages = 0;
};

// Counts handled messages; the driver sleeps until a target is reached. The driver waits on a
// futex of its own, never yielding the CPU: on a busy machine a yield hands it to another
// thread for the rest of a time slice, milliseconds in which the road has no part, and a
// spinning wait would take a CPU from the threads it measures. It has a cache line of its
// own: the driver's own variables beside it would otherwise cross to the handler's CPU at
// every message, a cost of the benchmark and not of what it measures.
class alignas(64) Counter {
 public:
  void Reset() { value.store(0); }
  void Add() {
    if (value.fetch_add(1) + 1 != target.load()) return;
    generation.fetch_add(1);
    syscall(SYS_futex, &generation, FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
  }
  void WaitFor(long wanted) {
    target.store(wanted);
    for (;;) {
      uint32_t const seen = generation.load();
      if (value.load() >= wanted) return;
      syscall(SYS_futex, &generation, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    }
  }

 private:
  std::atomic<long> value{0};
  std::atomic<long> target{0};
  std::atomic<uint32_t> generation{0};  // raised when the target is reached
};

// ---- the road ----

class BenchObject : public ObjectBase<ICoreObject> {
 public:
  BenchObject(std::function<void(BenchObject&, IMessage*)> handler, IMessageFilter* filter = nullptr,
              bool postpone = false)
      : ObjectBase<ICoreObject>("Bench.Object"),
        handler(std::move(handler)),
        filter(filter),
        postpone(postpone) {}

  void OnConnected() override {
    requestDispatcher->SetIsPostponeFilter(postpone);
    if (filter) {
      requestDispatcher->SetFilter(filter);
    } else {
      SmartPointer<IMessageFilter> all;
      all.Attach(MakeMessageFilter({0}));
      requestDispatcher->SetFilter(all);
    }
  }
  bool ProcessMessage(IMessage* message) override {
    handler(*this, message);
    return false;
  }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  void Send(char const* target, unsigned int code) { requestDispatcher->SendEvent(target, code, 1, 0); }

 private:
  std::function<void(BenchObject&, IMessage*)> handler;
  SmartPointer<IMessageFilter> filter;
  bool postpone;
};

struct Road {
  SmartPointer<Dispatcher> dispatcher;
  SmartPointer<RequestDispatcher> driver;  // the benchmark's own send handle

  Road() {
    dispatcher.Attach(new Dispatcher());
    driver.Attach(new RequestDispatcher());
    driver->InitDispatcher("driver", dispatcher);
  }
  ~Road() { dispatcher->Clear(); }

  void Connect(char const* name, BenchObject* object) {
    dispatcher->Connect(name, static_cast<ICoreObject*>(object));
    object->Release();
  }
};

// How many more messages the answering side of a ping-pong takes before its round ends. Each
// side keeps its own state, as the two ends of a conversation do: a count that both sides
// wrote would cross between their CPUs at every hop, a cost of the benchmark and not of what
// it measures. The opening side answers every message and keeps no count. The driver sets it
// before it opens a round; the answering side alone touches it until the round ends.
struct alignas(64) HopsLeft {
  long value = 0;
  // True while the round goes on after this message.
  bool Take() { return --value > 0; }
};

// Two objects bounce a message 2 * Batch times per batch: the driver's message opens the
// round at A, and B ends it on its Batch-th message.
inline void RoadPingPong(benchmark::State& state) {
  Road road;
  Counter done;
  HopsLeft answerer;
  road.Connect("A", new BenchObject([](BenchObject& self, IMessage*) { self.Send("B", Ping); }));
  auto const answer = [&](BenchObject& self, IMessage*) {
    if (answerer.Take())
      self.Send("A", Ping);
    else
      done.Add();
  };
  road.Connect("B", new BenchObject(answer));
  long rounds = 0;
  CpuPerMessage cpu(state, 2);
  while (state.KeepRunningBatch(Batch)) {
    answerer.value = Batch;
    road.driver->SendEvent("A", Ping, 1, 0);
    done.WaitFor(++rounds);
  }
}

// One sender streams BatchSize messages per batch to one object; the worker's CPU time per
// message and its share of a CPU are reported beside.
template <int BatchSize>
void RoadOneToOne(benchmark::State& state) {
  Road road;
  Counter done;
  HandlerThreadCpu worker(state);
  road.Connect("R", new BenchObject([&](BenchObject&, IMessage*) {
                 worker.Note();
                 done.Add();
               }));
  long total = 0;
  CpuPerMessage cpu(state);
  while (state.KeepRunningBatch(BatchSize)) {
    for (int i = 0; i < BatchSize; ++i) road.driver->SendEvent("R", Ping, 1, 0);
    done.WaitFor(total += BatchSize);
    worker.BatchDone(BatchSize);
  }
}

}  // namespace Corvantis::Framework::Kernel::Bench
