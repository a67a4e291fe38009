/*
 * Turns a list of TreeText strings into a loaded registry and reflection in one constructor call,
 * and supplies a machine context that says yes to every support query and ignores what it is told.
 * Construction is ordered: the registry is created, each text becomes one source in the order
 * given, and only then is the reflection loaded from it. The two types share no state and can be
 * used separately.
 */
#pragma once

// What the engine benchmarks stand on: a registry read from TreeText texts with a protocol
// reflection loaded from it, and an owner whose callbacks do nothing, so that only the
// engine's own work is measured.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "kernel/core/exportable.h"
#include "kernel/api/objectbase.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "kernel/formats/treetextdatasource.h"

namespace BenchFixtures {

using namespace Corvantis::Framework::Kernel;

struct TreeTextRegistry {
  explicit TreeTextRegistry(std::initializer_list<std::string> texts) {
    registry.Attach(new Registry());
    for (std::string const& text : texts) {
      SmartPointer<TreeTextDataSource> source;
      source.Attach(new TreeTextDataSource(text.c_str()));
      registry->AddSource(source);
    }
    reflection.Attach(new ProtocolReflection());
    reflection->Load(registry);
  }

  // Declared before reflection, so on destruction the reflection's pointer is released first.
  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;
};

class QuietContext : public Exportable<IStateMachineContext> {
 public:
  char const* GetType() const override { return "Bench.Context"; }
  char const* GetUnicalId() const override { return "self"; }
  bool ProcessMessage(IMessage*) override { return false; }
  void SetRequestDispatcher(char const*, IRequestDispatcher*) override {}
  void SetMqController(char const*, IMqController*) override {}
  void SetUnicalId(char const*) override {}
  // Code run under this context gets no dispatcher from it and must be handed one another way if
  // it sends messages.
  IRequestDispatcher* GetRequestDispatcher() override { return nullptr; }
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  IExportable* SetPlatformApiEndpoint(char const*, IExportable*) override { return nullptr; }
  void RaiseTimeOut() override {}
  void SetFilter(bool, IMessageFilter*) override {}
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  // Both shorts widen to int before the addition, so the sum cannot overflow.
  void OnTransition(short from, short to, IMessage*) override { benchmark::DoNotOptimize(from + to); }
  void OnMachineStarted() override {}
  void OnMachineStopped() override {}
  void RegisterTransition(char const*, char const*, unsigned int) override {}
  int GetTimeOutOvveride() override { return -1; }
};

}  // namespace BenchFixtures
