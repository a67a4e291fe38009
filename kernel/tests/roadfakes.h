#pragma once

// Small bus objects and stand-ins used by the tests of the message road.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/objectbase.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel::Testing {

// Long enough never to fire on a healthy run; only a hang reaches it.
inline constexpr std::chrono::seconds HangGuard{20};

inline SmartPointer<IMessage> NewMessage(unsigned int code, int priority = 0, char const* source = "") {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), 1));
  message->SetPriority(priority);
  message->SetSourceId(source);
  return message;
}

inline SmartPointer<IMessageFilter> NewFilter(std::initializer_list<int> codes, bool exclusive = false) {
  SmartPointer<IMessageFilter> filter;
  filter.Attach(MakeMessageFilter(codes, exclusive));
  return filter;
}

// A bus object that records what it processes. The handler, when set, runs first on the
// receiver thread; its result is the object's "finished" answer.
class RecordingObject : public ObjectBase<ICoreObject> {
 public:
  explicit RecordingObject(bool acceptAllOnConnect = true)
      : ObjectBase<ICoreObject>("Test.Recording"), acceptAll(acceptAllOnConnect) {}

  std::function<bool(IMessage*)> handler;

  bool ProcessMessage(IMessage* message) override {
    {
      std::lock_guard<std::mutex> guard(lock);
      received.emplace_back(message);
    }
    changed.notify_all();
    return handler ? handler(message) : false;
  }

  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  void OnConnected() override {
    ++connectedCalls;
    if (acceptAll) requestDispatcher->SetFilter(NewFilter({0}));
  }

  // Waits until at least count messages were processed; false when that never happens.
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, HangGuard, [&] { return received.size() >= count; });
  }

  std::vector<unsigned int> Codes() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<unsigned int> codes;
    for (auto const& message : received) codes.push_back(message->GetKind());
    return codes;
  }

  std::vector<SmartPointer<IMessage>> Received() {
    std::lock_guard<std::mutex> guard(lock);
    return received;
  }

  size_t Count() {
    std::lock_guard<std::mutex> guard(lock);
    return received.size();
  }

  IRequestDispatcher* OwnDispatcher() const { return requestDispatcher; }

  int connectedCalls = 0;

 private:
  bool acceptAll;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<SmartPointer<IMessage>> received;
};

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

// The count that an object's next AddRef would return, without changing it.
inline int32_t RefCount(IExportable* object) {
  object->AddRef();
  return object->Release();
}

}  // namespace Corvantis::Framework::Kernel::Testing
