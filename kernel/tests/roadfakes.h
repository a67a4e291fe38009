#pragma once

// Stand-ins of the message road's own parts, for its tests: receiver threads without a thread
// and a bus that only records. The fakes that other folders share are in testing/.
//
// Threading: every member may be called from any thread; DeliveryLog and CaptureBus guard
// what they keep with a mutex, and a FakeReceiver records on the sender's thread.

#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel::Testing {

// One delivery seen by a FakeReceiver: which receiver, and the message object itself.
struct Delivery {
  std::string receiver;
  SmartPointer<IMessage> message;
};

// A shared, ordered record of the deliveries to every FakeReceiver of a test.
class DeliveryLog {
 public:
  void Add(std::string const& receiver, IMessage* message) {
    std::lock_guard<std::mutex> guard(lock);
    entries.push_back(Delivery{receiver, SmartPointer<IMessage>(message)});
  }
  std::vector<Delivery> Entries() {
    std::lock_guard<std::mutex> guard(lock);
    return entries;
  }
  std::vector<std::string> Receivers() {
    std::vector<std::string> names;
    for (auto const& entry : Entries()) names.push_back(entry.receiver);
    return names;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock);
    entries.clear();
  }

 private:
  std::mutex lock;
  std::vector<Delivery> entries;
};

// A receiver thread without a thread: records each delivery, on the sender's thread.
class FakeReceiver : public Exportable<IReciverThread> {
 public:
  FakeReceiver(char const* id, DeliveryLog* log) : id(id), log(log) {}
  bool GetIsStarted() const override { return true; }
  void Start() override {}
  void Stop() override { ++stops; }
  void ProcessMessage(IMessage* message) override { log->Add(id, message); }
  IObject* GetReciver() override { return nullptr; }
  char const* GetReciverId() const override { return id.c_str(); }

  int stops = 0;

 private:
  std::string id;
  DeliveryLog* log;
};

// A bus that only records what it is given.
class CaptureBus : public Exportable<IMessageBus> {
 public:
  bool answer = true;
  bool SendMessage(char const* target, IMessage* message) override {
    std::lock_guard<std::mutex> guard(lock);
    targets.emplace_back(target);
    messages.emplace_back(message);
    return answer;
  }
  std::vector<std::string> Targets() {
    std::lock_guard<std::mutex> guard(lock);
    return targets;
  }
  std::vector<SmartPointer<IMessage>> Messages() {
    std::lock_guard<std::mutex> guard(lock);
    return messages;
  }

 private:
  std::mutex lock;
  std::vector<std::string> targets;
  std::vector<SmartPointer<IMessage>> messages;
};

}  // namespace Corvantis::Framework::Kernel::Testing
