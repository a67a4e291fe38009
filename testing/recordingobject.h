#pragma once

// RecordingObject: a peer on a real bus that keeps every message it processes, for a test to
// wait on and look at: the "master" that collects a module's reports, the "peer" that asks
// it, the owner of a child bus (Controller). By default it takes every code once connected.
// Set `handler` before connecting it to answer or to end (its result is the object's
// "finished" answer).
//
// Threading: ProcessMessage and SetMqController run on the bus's threads; the accessors may be
// called from any thread. One mutex guards what it keeps; waiters wake on every message.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "kernel/api/objectbase.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Testing {

class RecordingObject : public ObjectBase<ICoreObject> {
 public:
  // acceptAllOnConnect: whether OnConnected opens the inbox to every code.
  explicit RecordingObject(bool acceptAllOnConnect = true)
      : ObjectBase<ICoreObject>("Test.Recording"), acceptAll(acceptAllOnConnect) {}

  // Runs first on the receiver thread for every message; set before connecting.
  std::function<bool(IMessage*)> handler;

  bool ProcessMessage(IMessage* message) override;
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }
  void OnConnected() override;
  void SetMqController(char const* busAddress, IMqController* controller) override;

  // Waits until at least count messages were processed; false when they do not come within
  // HangGuard.
  bool WaitFor(size_t count);
  // Waits until reached() holds, asking again after every message processed meanwhile; false
  // when no further message comes within HangGuard. The count is taken before each question,
  // so a message that comes while reached() runs is never missed.
  bool WaitUntil(std::function<bool()> const& reached);
  std::vector<unsigned int> Codes();
  std::vector<SmartPointer<IMessage>> Received();
  size_t Count();

  // The object's own send handle, without a new reference.
  IRequestDispatcher* OwnDispatcher() const { return requestDispatcher; }
  // The controller of the child bus it owns, with a reference, or null.
  SmartPointer<IMqController> Controller();

  std::atomic<int> connectedCalls{0};

 private:
  bool const acceptAll;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<SmartPointer<IMessage>> received;
};

}  // namespace Corvantis::Framework::Kernel::Testing
