/*
 * Stands in for a bus controller by writing requests into lists that a test later reads back as
 * copies. Creating an object also puts its address into a set, which answers address lookups until
 * the test makes that object leave. A type refused beforehand makes creation throw. One mutex
 * covers all of this state, so calls from several threads are recorded one after another.
 */
#include "testing/recordingmqcontroller.h"

#include "kernel/core/exceptions.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel::Testing {

bool RecordingMqController::SendMessage(char const* target, IMessage* message) {
  std::lock_guard<std::mutex> guard(lock);
  if (message) message->SetTargetId(target);
  sent.push_back(SentMessage{target, SmartPointer<IMessage>(message)});
  return true;
}

char const* RecordingMqController::CreateInstance(char const* type, int generation, char const* address) {
  std::lock_guard<std::mutex> guard(lock);
  // Checked before anything changes, so a refused creation leaves no record and uses up no
  // generated number.
  if (refused.count(type)) throw KernelException("Объект типа %s создать не удалось", type);
  // Only a null or empty address advances the counter: calls with null, "5" and "" in turn give
  // "101", "5" and "102".
  std::string used = address && *address ? address : std::to_string(++generated + 100);
  creations.push_back(Creation{type, generation, address != nullptr, used});
  present.insert(used);
  // The local string ends with this call, so the returned pointer refers to the member instead;
  // the next CreateInstance or CreateMq overwrites that text.
  exported = used;
  return exported.c_str();
}

char const* RecordingMqController::CreateMq(char const* owner) {
  std::lock_guard<std::mutex> guard(lock);
  owners.push_back(owner);
  exported = "bus-for-" + std::string(owner);
  return exported.c_str();
}

bool RecordingMqController::HasAddress(char const* address) const {
  std::lock_guard<std::mutex> guard(lock);
  ++lookups;
  return present.count(address) != 0;
}

bool RecordingMqController::RegisterObserver(char const* observer, char const* observed) {
  std::lock_guard<std::mutex> guard(lock);
  observers.push_back("in:" + std::string(observer) + "<-" + observed);
  return true;
}

bool RecordingMqController::RegisterObserver(char const* observer, char const* observed, IMessageFilter*) {
  // The mutex is not recursive, so locking is left to the overload called here. The filter leaves
  // no trace in the record.
  return RegisterObserver(observer, observed);
}

void RecordingMqController::RegisterSendTrafficObserver(char const* observer, char const* observed) {
  std::lock_guard<std::mutex> guard(lock);
  observers.push_back("out:" + std::string(observer) + "<-" + observed);
}

void RecordingMqController::RegisterSendTrafficObserver(char const* observer, char const* observed,
                                                        IMessageFilter*) {
  RegisterSendTrafficObserver(observer, observed);
}

void RecordingMqController::Refuse(std::string const& type) {
  std::lock_guard<std::mutex> guard(lock);
  refused.insert(type);
}

void RecordingMqController::Leave(std::string const& address) {
  std::lock_guard<std::mutex> guard(lock);
  present.erase(address);
}

std::vector<SentMessage> RecordingMqController::Sent() const {
  std::lock_guard<std::mutex> guard(lock);
  return sent;
}

std::vector<RecordingMqController::Creation> RecordingMqController::Creations() const {
  std::lock_guard<std::mutex> guard(lock);
  return creations;
}

std::vector<std::string> RecordingMqController::Owners() const {
  std::lock_guard<std::mutex> guard(lock);
  return owners;
}

std::vector<std::string> RecordingMqController::Observers() const {
  std::lock_guard<std::mutex> guard(lock);
  return observers;
}

long RecordingMqController::Lookups() const {
  std::lock_guard<std::mutex> guard(lock);
  return lookups;
}

}  // namespace Corvantis::Framework::Kernel::Testing
