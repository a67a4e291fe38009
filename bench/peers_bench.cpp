// The message road beside an actor-framework peer (the C++ Actor Framework 0.17) in the same
// program, on the same shapes: a ping-pong between two objects and a 1->1 blast of 8,192
// messages per batch. The peer runs its actors both detached (a thread per actor, as the road
// gives every object) and scheduled (on its work-stealing pool, capped at four threads on this
// shared machine). Every run reports the process CPU time per message beside wall time, and
// the end prints road / peer per shape. The shapes named ...Loaded run the same beside as
// many busy threads as the machine has CPUs (BusyLoad). Built only where the peer's library
// is installed.

#include <benchmark/benchmark.h>

#include <caf/all.hpp>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/consolechoices.h"
#include "bench/roadfixture.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::Bench;

// ---- the peer ----

// One actor system for the whole program: its scheduler threads start once.
caf::actor_system& System() {
  static caf::actor_system_config* const config = [] {
    auto* made = new caf::actor_system_config();
    made->set("scheduler.max-threads", 4);
    return made;
  }();
  static caf::actor_system* const system = new caf::actor_system(*config);
  return *system;
}

// Each hop carries the handle of the actor that sent it, so the other end knows whom to answer.
// The opening actor answers every message (left: null); the answering one ends the round.
caf::behavior Bouncer(caf::event_based_actor* self, HopsLeft* left, Counter* done) {
  return {
      [=](caf::actor const& other) {
        if (!left || left->Take())
          self->send(other, caf::actor_cast<caf::actor>(self));
        else
          done->Add();
      },
  };
}

caf::behavior Sink(caf::event_based_actor*, Counter* done) {
  return {
      [=](int) { done->Add(); },
  };
}

template <caf::spawn_options Options>
void BM_Peer_PingPong(benchmark::State& state) {
  Counter done;
  HopsLeft answerer;
  caf::actor a = System().spawn<Options>(Bouncer, nullptr, &done);
  caf::actor b = System().spawn<Options>(Bouncer, &answerer, &done);
  long rounds = 0;
  {
    CpuPerMessage cpu(state, 2);
    while (state.KeepRunningBatch(Batch)) {
      answerer.value = Batch;
      caf::anon_send(a, b);
      done.WaitFor(++rounds);
    }
  }
  caf::anon_send_exit(a, caf::exit_reason::user_shutdown);
  caf::anon_send_exit(b, caf::exit_reason::user_shutdown);
}

template <caf::spawn_options Options>
void BM_Peer_OneToOneBlast(benchmark::State& state) {
  Counter done;
  caf::actor sink = System().spawn<Options>(Sink, &done);
  long total = 0;
  {
    CpuPerMessage cpu(state);
    while (state.KeepRunningBatch(BlastBatch)) {
      for (int i = 0; i < BlastBatch; ++i) caf::anon_send(sink, 1);
      done.WaitFor(total += BlastBatch);
    }
  }
  caf::anon_send_exit(sink, caf::exit_reason::user_shutdown);
}

// Prints road / peer for every shape once all benchmarks have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(std::vector<Run> const& runs) override {
    for (auto const& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
        perIteration[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nroad / peer, time per iteration:\n");
    for (auto const& [name, seconds] : perIteration) {
      if (name.rfind("Road/", 0) != 0) continue;
      std::string const shape = name.substr(5);
      std::string const shown = shape.substr(0, shape.find('/'));
      for (char const* peer : {"PeerDetached/", "PeerScheduled/"}) {
        auto found = perIteration.find(peer + shape);
        if (found == perIteration.end()) continue;
        std::printf("  %-24s %-14s %7.2f  (%.1f ns vs %.1f ns)\n", shown.c_str(), peer,
                    seconds / found->second, seconds * 1e9, found->second * 1e9);
      }
    }
  }

 private:
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  struct Shape {
    char const* name;
    void (*road)(benchmark::State&);
    void (*detached)(benchmark::State&);
    void (*scheduled)(benchmark::State&);
  } const shapes[] = {
      {"PingPongRoundTrip", RoadPingPong, BM_Peer_PingPong<caf::detached>,
       BM_Peer_PingPong<caf::no_spawn_options>},
      {"OneToOneBlast", RoadOneToOne<BlastBatch>, BM_Peer_OneToOneBlast<caf::detached>,
       BM_Peer_OneToOneBlast<caf::no_spawn_options>},
      {"PingPongRoundTripLoaded", UnderLoad<RoadPingPong>, UnderLoad<BM_Peer_PingPong<caf::detached>>,
       UnderLoad<BM_Peer_PingPong<caf::no_spawn_options>>},
      {"OneToOneBlastLoaded", UnderLoad<RoadOneToOne<BlastBatch>>,
       UnderLoad<BM_Peer_OneToOneBlast<caf::detached>>,
       UnderLoad<BM_Peer_OneToOneBlast<caf::no_spawn_options>>},
  };
  for (auto const& shape : shapes) {
    std::pair<char const*, void (*)(benchmark::State&)> const runs[] = {
        {"Road/", shape.road}, {"PeerDetached/", shape.detached}, {"PeerScheduled/", shape.scheduled}};
    for (auto const& [prefix, run] : runs)
      benchmark::RegisterBenchmark((prefix + std::string(shape.name)).c_str(), run)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
  }
  // Colour and tables as the command line asks, before Initialize takes its flags out.
  RatioReporter reporter(Corvantis::Framework::Kernel::Bench::ConsoleOutputOptions(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
