#pragma once

// Send handles (IRequestDispatcher) for code that is tested without a bus: a module's
// handlers, a state machine, the host object. Give one to the code under test as its own
// send handle (SetRequestDispatcher with its own address) or pass it where a call takes one.
//
// - RecordingDispatcher keeps every message it is given with its target, stamps the source
//   as a bus would, and lets a test wait for a message sent from another thread.
// - NullDispatcher takes every message and keeps nothing but a count: for benchmarks and for
//   tests that do not look at what is sent.
//
// Threading: every member of both may be called from any thread; RecordingDispatcher guards
// what it keeps with one mutex and wakes waiters on every message.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exportable.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel::Testing {

// A message as it was sent, and where to.
struct SentMessage {
  std::string target;
  SmartPointer<IMessage> message;
};

class RecordingDispatcher : public Exportable<IRequestDispatcher> {
 public:
  // address is what GetAddress answers and what an unstamped message gets as its source.
  explicit RecordingDispatcher(std::string address = "7") : address(std::move(address)) {}

  // Keeps the message (with a reference) after stamping its target, and its source when it
  // has none; always true.
  bool SendMessage(char const* target, IMessage* message) override;
  // Sends a new message of code without arguments, as a bus's handle does.
  bool SendEvent(char const* target, unsigned int code, int generation, int priority) override;
  bool GetIsPostponeFilter() const override;
  void SetIsPostponeFilter(bool const& value) override;
  void SetFilter(IMessageFilter* filter) override;
  // Counts the call; the handle goes on recording.
  void Disconnect() override;
  char const* GetAddress() const override { return address.c_str(); }

  // What was sent so far, in order (a copy).
  std::vector<SentMessage> Sent() const;
  // Forgets what was sent so far.
  void Clear();
  // Waits until at least count messages were sent; false when they do not come within
  // HangGuard.
  bool WaitForSent(size_t count = 1);
  int Disconnects() const;
  // The last filter set, or null.
  SmartPointer<IMessageFilter> Filter() const;

 private:
  std::string const address;
  mutable std::mutex lock;
  std::condition_variable changed;
  std::vector<SentMessage> sent;
  SmartPointer<IMessageFilter> filter;
  bool postpone = false;
  int disconnects = 0;
};

class NullDispatcher : public Exportable<IRequestDispatcher> {
 public:
  explicit NullDispatcher(std::string address = "self") : address(std::move(address)) {}

  bool SendMessage(char const*, IMessage*) override { return Count(); }
  bool SendEvent(char const*, unsigned int, int, int) override { return Count(); }
  bool GetIsPostponeFilter() const override { return false; }
  void SetIsPostponeFilter(bool const&) override {}
  void SetFilter(IMessageFilter*) override {}
  void Disconnect() override {}
  char const* GetAddress() const override { return address.c_str(); }

  // How many messages and events it was given.
  long SentCount() const { return sent.load(std::memory_order_relaxed); }

 private:
  bool Count() {
    sent.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

  std::string const address;
  std::atomic<long> sent{0};
};

}  // namespace Corvantis::Framework::Kernel::Testing
