/*
 * Records what code under test sends, so that a test can read it back or wait for it from another
 * thread. Events are turned into messages and take the same path as messages, which stamps, stores
 * and then wakes the waiters. The filter, the postpone flag and the disconnect count are only kept
 * and do not affect what is recorded.
 */
#include "testing/requestdispatchers.h"

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel::Testing {

bool RecordingDispatcher::SendMessage(char const* target, IMessage* message) {
  {
    std::lock_guard<std::mutex> guard(lock);
    // A source already set is left alone, while the target is overwritten on every send. The
    // message must not be null.
    if (*message->GetSourceId() == '\0') message->SetSourceId(address.c_str());
    message->SetTargetId(target);
    sent.push_back(SentMessage{target, SmartPointer<IMessage>(message)});
  }
  changed.notify_all();
  return true;
}

bool RecordingDispatcher::SendEvent(char const* target, unsigned int code, int generation, int priority) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), generation));
  message->SetPriority(priority);
  return SendMessage(target, message);
}

bool RecordingDispatcher::GetIsPostponeFilter() const {
  std::lock_guard<std::mutex> guard(lock);
  return postpone;
}

void RecordingDispatcher::SetIsPostponeFilter(bool const& value) {
  std::lock_guard<std::mutex> guard(lock);
  postpone = value;
}

void RecordingDispatcher::SetFilter(IMessageFilter* newFilter) {
  std::lock_guard<std::mutex> guard(lock);
  filter = newFilter;
}

void RecordingDispatcher::Disconnect() {
  std::lock_guard<std::mutex> guard(lock);
  ++disconnects;
}

std::vector<SentMessage> RecordingDispatcher::Sent() const {
  std::lock_guard<std::mutex> guard(lock);
  return sent;
}

void RecordingDispatcher::Clear() {
  std::lock_guard<std::mutex> guard(lock);
  sent.clear();
}

bool RecordingDispatcher::WaitForSent(size_t count) {
  std::unique_lock<std::mutex> guard(lock);
  // The condition is tested before sleeping, so messages already stored count at once; after
  // Clear, only newer ones do.
  return changed.wait_for(guard, HangGuard, [&] { return sent.size() >= count; });
}

int RecordingDispatcher::Disconnects() const {
  std::lock_guard<std::mutex> guard(lock);
  return disconnects;
}

SmartPointer<IMessageFilter> RecordingDispatcher::Filter() const {
  std::lock_guard<std::mutex> guard(lock);
  return filter;
}

}  // namespace Corvantis::Framework::Kernel::Testing
