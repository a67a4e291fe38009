/*
 * Collects the messages a bus delivers and lets a test thread wait for them. Each message is
 * stored under the mutex, waiters are woken, and then the optional handler decides the result. The
 * waits build on the number of stored messages, which never shrinks.
 */
#include "testing/recordingobject.h"

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel::Testing {

bool RecordingObject::ProcessMessage(IMessage* message) {
  {
    std::lock_guard<std::mutex> guard(lock);
    received.emplace_back(message);
  }
  changed.notify_all();
  // Runs after the lock is released, so the handler may call Count or Codes without deadlock. A
  // waiter can therefore wake before the handler has finished.
  return handler ? handler(message) : false;
}

void RecordingObject::OnConnected() {
  ++connectedCalls;
  if (acceptAll) requestDispatcher->SetFilter(NewFilter({0}));
}

void RecordingObject::SetMqController(char const* busAddress, IMqController* controller) {
  std::lock_guard<std::mutex> guard(lock);
  ObjectBase<ICoreObject>::SetMqController(busAddress, controller);
}

bool RecordingObject::WaitFor(size_t count) {
  std::unique_lock<std::mutex> guard(lock);
  return changed.wait_for(guard, HangGuard, [&] { return received.size() >= count; });
}

bool RecordingObject::WaitUntil(std::function<bool()> const& reached) {
  for (;;) {
    size_t const total = Count();
    if (reached()) return true;
    // With 3 messages counted, this waits for a fourth. HangGuard starts anew on each round, so
    // the whole wait may last longer.
    if (!WaitFor(total + 1)) return false;
  }
}

std::vector<unsigned int> RecordingObject::Codes() {
  std::lock_guard<std::mutex> guard(lock);
  std::vector<unsigned int> codes;
  for (auto const& message : received) codes.push_back(message->GetKind());
  return codes;
}

std::vector<SmartPointer<IMessage>> RecordingObject::Received() {
  std::lock_guard<std::mutex> guard(lock);
  return received;
}

size_t RecordingObject::Count() {
  std::lock_guard<std::mutex> guard(lock);
  return received.size();
}

SmartPointer<IMqController> RecordingObject::Controller() {
  std::lock_guard<std::mutex> guard(lock);
  return SmartPointer<IMqController>(mqController);
}

}  // namespace Corvantis::Framework::Kernel::Testing
