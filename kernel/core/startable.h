#pragma once

// The start/stop protocol of long-lived objects.

#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

// Ctx is the interface handed to Start, or void for a Start without argument.
template <class Ctx>
class IStartable : public IExportable {
 public:
  virtual bool GetIsStarted() const = 0;
  virtual void Start(Ctx* context) = 0;
  virtual void Stop() = 0;
};

template <>
class IStartable<void> : public IExportable {
 public:
  virtual bool GetIsStarted() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

// Calls OnStart only while stopped and OnStop only while started; the hooks decide whether
// the state changes.
template <class I, class Ctx>
class Startable : public Exportable<I> {
 public:
  bool GetIsStarted() const override { return started; }

  void Start(Ctx* context) override {
    if (!started) started = OnStart(context);
  }

  void Stop() override {
    if (started) started = !OnStop();
  }

 protected:
  // True when the object has started.
  virtual bool OnStart(Ctx*) { return true; }
  // True when the object has stopped.
  virtual bool OnStop() { return false; }

  bool started = false;
};

template <class I>
class Startable<I, void> : public Exportable<I> {
 public:
  bool GetIsStarted() const override { return started; }

  void Start() override {
    if (!started) started = OnStart();
  }

  void Stop() override {
    if (started) started = !OnStop();
  }

 protected:
  virtual bool OnStart() { return true; }
  virtual bool OnStop() { return false; }

  bool started = false;
};

}  // namespace Corvantis::Framework::Kernel
