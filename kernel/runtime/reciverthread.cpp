#include "kernel/runtime/reciverthread.h"

#include <chrono>
#include <exception>
#include <utility>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/runtime/hostsignal.h"

namespace Corvantis::Framework::Kernel {

namespace {

// How many messages a stopping worker may still hand to its object.
constexpr int DrainLimit = 100;

}  // namespace

ReciverThread::~ReciverThread() {
  // The worker holds a reference while it runs, so it has left its loop by now, or this
  // destructor runs at the very end of the worker itself.
  running.store(false);
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();
    else
      thread.join();
  }
  if (listenedDispatcher) listenedDispatcher->RemoveFilterListener(this);
  Node* nodes = nullptr;
  {
    MutexLock guard(inboxLock);
    nodes = TakeAll();
  }
  FreeAll(nodes);
  markFilter.Release();
  requestDispatcher.Release();
  reciver.Release();
}

bool ReciverThread::GetIsStarted() const {
  return startedMirror.load();
}

void ReciverThread::Start() {
  MutexLock guard(controlLock);
  Startable::Start();
  startedMirror.store(started);
}

void ReciverThread::Stop() {
  std::thread worker;
  {
    MutexLock guard(controlLock);
    Startable::Stop();
    startedMirror.store(started);
    worker = std::move(joinable);
  }
  // Joined outside controlLock: the worker may itself be calling Stop on the way out.
  if (worker.joinable()) worker.join();
}

bool ReciverThread::OnStart() {
  // Never more than one worker: the previous one must be gone.
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id()) return false;
    thread.join();
  }
  {
    MutexLock guard(exitLock);
    if (workerActive && workerId == std::this_thread::get_id()) return false;
    while (workerActive) guard.Wait(exited);
    workerActive = true;
  }
  started = true;
  running.store(true);
  AddRef();  // the worker's own reference, released as its last act
  try {
    thread = std::thread([this] { ThreadFunc(); });
  } catch (...) {
    running.store(false);
    {
      MutexLock guard(exitLock);
      workerActive = false;
    }
    Release();
    throw;
  }
  {
    MutexLock guard(exitLock);
    workerId = thread.get_id();
  }
  return true;
}

bool ReciverThread::OnStop() {
  {
    MutexLock guard(wakeLock);
    running.store(false);
    wakeup.notify_all();
  }
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();  // stopped by its own object: it ends when it returns to its loop
    else
      joinable = std::move(thread);
  }
  return true;
}

void ReciverThread::SetReciver(IObject* object) {
  MutexLock guard(reciverLock);
  reciver = object;
  reciverId = object->GetUnicalId();
}

void ReciverThread::SetRequestDispatcher(IRequestDispatcherCore* dispatcher) {
  if (listenedDispatcher) listenedDispatcher->RemoveFilterListener(this);
  requestDispatcher = dispatcher;
  listenedDispatcher = dynamic_cast<RequestDispatcher*>(dispatcher);
  if (listenedDispatcher) listenedDispatcher->AddFilterListener(this);
}

IObject* ReciverThread::GetReciver() {
  MutexLock guard(reciverLock);
  return reciver.Copy();
}

char const* ReciverThread::GetReciverId() const {
  return reciverId.c_str();
}

size_t ReciverThread::GetQueuedCount() {
  MutexLock guard(inboxLock);
  return queued;
}

void ReciverThread::ProcessMessage(IMessage* message) {
  if (!message) return;
  message->AddRef();
  Node* node = new Node{
      message, message->GetKind(), message->GetPriority(), 0, nullptr, nullptr, false, nullptr, nullptr};
  {
    MutexLock guard(inboxLock);
    // Behind the last message of the same or a higher priority: from the back this is one
    // step for a run of equal priorities.
    Node* after = last;
    while (after && after->priority < node->priority) after = after->previous;
    node->previous = after;
    node->next = after ? after->next : first;
    if (node->next)
      node->next->previous = node;
    else
      last = node;
    if (after)
      after->next = node;
    else
      first = node;
    ++queued;
    LinkUntested(node);
    blocked = false;
  }
  MutexLock guard(wakeLock);
  wakeup.notify_all();
}

void ReciverThread::OnFilterChanged() {
  {
    MutexLock guard(inboxLock);
    filterChanges.fetch_add(1);
    blocked = false;
  }
  MutexLock guard(wakeLock);
  wakeup.notify_all();
}

void ReciverThread::LinkUntested(Node* node) {
  // Same place as in the inbox: behind the last untested node of no lower priority.
  Node* after = lastUntested;
  while (after && after->priority < node->priority) after = after->previousUntested;
  node->previousUntested = after;
  node->nextUntested = after ? after->nextUntested : firstUntested;
  if (node->nextUntested)
    node->nextUntested->previousUntested = node;
  else
    lastUntested = node;
  if (after)
    after->nextUntested = node;
  else
    firstUntested = node;
  node->untested = true;
}

void ReciverThread::UnlinkUntested(Node* node) {
  if (!node->untested) return;
  if (node->previousUntested)
    node->previousUntested->nextUntested = node->nextUntested;
  else
    firstUntested = node->nextUntested;
  if (node->nextUntested)
    node->nextUntested->previousUntested = node->previousUntested;
  else
    lastUntested = node->previousUntested;
  node->untested = false;
  node->previousUntested = node->nextUntested = nullptr;
}

void ReciverThread::RebuildUntested(uint64_t serial) {
  firstUntested = lastUntested = nullptr;
  for (Node* node = first; node; node = node->next) {
    node->previousUntested = lastUntested;
    node->nextUntested = nullptr;
    node->untested = true;
    if (lastUntested)
      lastUntested->nextUntested = node;
    else
      firstUntested = node;
    lastUntested = node;
  }
  untestedSerial = serial;
}

void ReciverThread::Unlink(Node* node) {
  UnlinkUntested(node);
  if (node->previous)
    node->previous->next = node->next;
  else
    first = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    last = node->previous;
  --queued;
}

ReciverThread::Node* ReciverThread::TakeAll() {
  Node* nodes = first;
  first = last = nullptr;
  firstUntested = lastUntested = nullptr;
  queued = 0;
  blocked = false;
  waitingForFilter = false;
  return nodes;
}

void ReciverThread::FreeAll(Node* nodes) {
  while (nodes) {
    Node* next = nodes->next;
    nodes->message->Release();
    delete nodes;
    nodes = next;
  }
}

bool ReciverThread::IsSettled() {
  {
    MutexLock guard(exitLock);
    if (!workerActive) return true;
  }
  return IsIdle();
}

bool ReciverThread::IsIdle() {
  MutexLock guard(inboxLock);
  return !first || blocked;
}

bool ReciverThread::MustPollForFilter() {
  if (listenedDispatcher) return false;
  MutexLock guard(inboxLock);
  return waitingForFilter && first;
}

void ReciverThread::ThreadFunc() {
  bool finished = false;
  while (running.load()) {
    if (IsIdle()) {
      // The look and the wait happen under wakeLock, which every arrival, filter change and
      // stop takes to notify: none of them can slip in between.
      MutexLock guard(wakeLock);
      if (IsIdle() && running.load()) {
        if (MustPollForFilter())
          guard.WaitFor(wakeup, std::chrono::milliseconds(10));
        else
          guard.Wait(wakeup);
      }
    }
    if (!TranslateMessage()) {
      finished = true;
      break;
    }
  }
  if (finished) {
    Node* nodes = nullptr;
    {
      MutexLock guard(inboxLock);
      nodes = TakeAll();
    }
    FreeAll(nodes);
    NotifyHost();
  } else {
    for (int step = 0; step < DrainLimit && !IsIdle(); ++step) {
      if (!TranslateMessage()) break;
    }
  }
  NotifyHost();
  {
    MutexLock guard(exitLock);
    workerActive = false;
    workerId = std::thread::id();
    exited.notify_all();
  }
  Release();
}

bool ReciverThread::TranslateMessage() {
  IRequestDispatcherCore* dispatcher = requestDispatcher;
  uint64_t const changes = filterChanges.load();
  SmartPointer<IMessageFilter> filter;
  if (dispatcher) filter.Attach(dispatcher->GetFilter());
  if (filter && filter != markFilter) {
    markFilter = filter;
    ++markSerial;
  }
  uint64_t const serial = markSerial;

  MutexLock guard(inboxLock);
  if (filterChanges.load() != changes) return true;  // a new filter came meanwhile: look again
  if (!filter) {
    // Without a filter nothing is taken: wait for a filter or a new message.
    blocked = true;
    waitingForFilter = true;
    return true;
  }
  waitingForFilter = false;
  dispatcher->Reset();
  bool const postpone = dispatcher->GetIsPostponeFilter();
  if (!first) {
    blocked = postpone;
    return true;
  }

  Node* taken = nullptr;
  if (postpone) {
    // Nodes that this filter already refused are off the untested list; the others are
    // walked in inbox order, exactly as a walk of the whole inbox would meet them.
    if (untestedSerial != serial) RebuildUntested(serial);
    for (Node* node = firstUntested; node;) {
      if (!dispatcher->IsValid()) return true;
      Node* const next = node->nextUntested;
      if (node->rejectedBy != serial && filter->Check(static_cast<int>(node->code))) {
        taken = node;
        break;
      }
      node->rejectedBy = serial;
      UnlinkUntested(node);
      node = next;
    }
    if (!taken) {
      blocked = true;
      return true;
    }
  } else {
    if (!dispatcher->IsValid()) return true;
    Node* head = first;
    if (head->rejectedBy == serial || !filter->Check(static_cast<int>(head->code))) {
      Unlink(head);
      guard.Unlock();
      head->next = nullptr;
      FreeAll(head);
      return true;
    }
    taken = head;
  }
  Unlink(taken);
  guard.Unlock();
  IMessage* message = taken->message;
  delete taken;
  return Deliver(message);
}

bool ReciverThread::Deliver(IMessage* message) {
  SmartPointer<IMessage> held;
  held.Attach(message);
  SmartPointer<IObject> object;
  {
    MutexLock guard(reciverLock);
    object = reciver;
  }
  if (!object) return true;  // the object has finished: nothing more reaches it
  unsigned int const code = message->GetKind();
  try {
    if (!object->ProcessMessage(message)) return true;
  } catch (std::exception const& e) {
    ReportFailure(message, code, KernelProtocolTexts::StdExceptionKind, e.what());
    return true;
  } catch (...) {
    ReportFailure(message, code, KernelProtocolTexts::UnknownKind, KernelProtocolTexts::UnknownText);
    return true;
  }
  // The object has finished: drop what waits and let the object go.
  Node* nodes = nullptr;
  {
    MutexLock guard(inboxLock);
    nodes = TakeAll();
  }
  FreeAll(nodes);
  SmartPointer<IObject> gone;
  {
    MutexLock guard(reciverLock);
    gone.Swap(reciver);
  }
  return false;
}

void ReciverThread::ReportFailure(IMessage* failed, unsigned int code, char const* kind, char const* text) {
  // A failure on a failure report is not reported again: an object that fails on every
  // message would otherwise feed itself reports for ever.
  if (code == static_cast<unsigned int>(Protocol::G1::Codes::ModuleFailedOnEvent)) return;
  try {
    SmartPointer<IMessage> report;
    report.Attach(MakeModuleFailedOnEvent(code, kind, text));
    if (requestDispatcher) requestDispatcher->SendMessage(failed->GetSourceId(), report);
  } catch (...) {
    // A report that cannot be built or delivered is lost; the worker goes on.
  }
}

}  // namespace Corvantis::Framework::Kernel
