#include "kernel/runtime/dispatcher.h"

#include <cstring>
#include <thread>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/reciverthread.h"
#include "kernel/runtime/requestdispatcher.h"
#include "kernel/runtime/wakeround.h"

namespace Corvantis::Framework::Kernel {

Dispatcher::~Dispatcher() {
  Clear();
}

IRequestDispatcherCore* Dispatcher::InitRequestDispatcher(char const* name, ICoreObject* object) {
  object->SetUnicalId(name);
  SmartPointer<IRequestDispatcherCore> dispatcher;
  dispatcher.Attach(new RequestDispatcher());
  dispatcher->InitDispatcher(name, this);
  object->SetRequestDispatcher(name, dispatcher);
  return dispatcher.Detach();
}

bool Dispatcher::Connect(char const* name, ICoreObject* object) {
  {
    WriterLock guard(addressLock);
    if (!addresses.emplace(name, nullptr).second) return false;
    Changed();
  }
  auto dropReservation = [&] {
    WriterLock guard(addressLock);
    auto found = addresses.find(std::string_view(name));
    if (found != addresses.end() && !found->second) addresses.erase(found);
    Changed();
  };
  try {
    SmartPointer<IRequestDispatcherCore> dispatcher;
    if (std::strcmp(name, "master") == 0) {
      SmartPointer<IRequestDispatcher> own;
      own.Attach(object->GetRequestDispatcher());
      dispatcher = dynamic_cast<IRequestDispatcherCore*>(static_cast<IRequestDispatcher*>(own));
    }
    // An object that keeps its handle stays on the bus it has it from when this one lets go.
    bool const home = !dispatcher;
    if (!dispatcher) dispatcher.Attach(InitRequestDispatcher(name, object));

    SmartPointer<ReciverThread> thread;
    thread.Attach(new ReciverThread());
    thread->SetRequestDispatcher(dispatcher);
    thread->SetReciver(object, home);
    {
      WriterLock guard(addressLock);
      threads.push_back(thread.Copy());
    }
    thread->Start();
    WriterLock guard(addressLock);
    auto found = addresses.find(std::string_view(name));
    // The reservation is gone when the address was removed or replaced meanwhile.
    if (found != addresses.end() && !found->second) found->second = thread;
    Changed();
  } catch (...) {
    dropReservation();
    throw;
  }
  return true;
}

void Dispatcher::Connect(char const* name, IReciverThread* thread) {
  WriterLock guard(addressLock);
  auto [entry, inserted] = addresses.emplace(name, thread);
  if (!inserted) {
    if (entry->second == thread) return;
    entry->second = thread;
  }
  Changed();
  thread->AddRef();
  threads.push_back(thread);
}

bool Dispatcher::Contains(char const* name) {
  ReaderLock guard(addressLock);
  return addresses.find(std::string_view(name)) != addresses.end();
}

IReciverThread* Dispatcher::Find(char const* name) {
  auto found = addresses.find(std::string_view(name));
  return found == addresses.end() ? nullptr : found->second;
}

IReciverThread* Dispatcher::QueryReciver(char const* name) {
  ReaderLock guard(addressLock);
  IReciverThread* thread = Find(name);
  if (thread) thread->AddRef();
  return thread;
}

void Dispatcher::Changed() {
  addressVersion.fetch_add(1);
}

void Dispatcher::AddCache(AddressCache* cache) {
  MutexLock guard(cacheLock);
  caches.push_back(cache);
}

void Dispatcher::RemoveCache(AddressCache* cache) {
  MutexLock guard(cacheLock);
  std::erase(caches, cache);
}

bool Dispatcher::SendMessage(char const* target, IMessage* message, AddressCache& cache) {
  return SendThrough(target, message, cache, false);
}

bool Dispatcher::HandOver(char const* target, IMessage* message, AddressCache& cache) {
  return SendThrough(target, message, cache, true);
}

bool Dispatcher::SendThrough(char const* target, IMessage* message, AddressCache& cache, bool handOver) {
  // A reference handed over is released on every way out that does not pass it on.
  SmartPointer<IMessage> owned;
  if (handOver) owned.Attach(message);
  if (!message || target[0] == '\0' || target[0] == '*') return SendMessage(target, message);
  // Raised before enabled is read: Clear lowers enabled before it looks at the flag, so
  // either this send sees the dispatcher disabled or Clear waits for it to end.
  cache.sending.store(true);
  struct Lower {
    std::atomic<bool>& flag;
    ~Lower() { flag.store(false, std::memory_order_release); }
  } lower{cache.sending};
  if (!enabled.load()) return false;
  if (observerCount.load() != 0) {
    MutexLock guard(observerLock);
    Announce(message);
  }
  uint64_t const version = addressVersion.load(std::memory_order_acquire);
  if (cache.version != version || cache.target != target) {
    ReaderLock guard(addressLock);
    cache.version = addressVersion.load(std::memory_order_relaxed);
    cache.target = target;
    cache.thread = Find(target);
    cache.inbox = dynamic_cast<ReciverThread*>(cache.thread);
  }
  if (!cache.thread) return false;
  if (handOver && cache.inbox)
    cache.inbox->Enter(owned.Detach());
  else
    cache.thread->ProcessMessage(message);
  return true;
}

bool Dispatcher::SendMessage(char const* target, IMessage* message) {
  if (!enabled.load()) return false;
  if (!message) return DoDisconnect(target);
  if (observerCount.load() != 0) {
    MutexLock guard(observerLock);
    Announce(message);
  }
  return DoSendMessage(target, message);
}

void Dispatcher::Announce(IMessage* message) {
  auto found = observers.find(std::string_view(message->GetSourceId()));
  if (found == observers.end()) return;
  for (ObserverRecord const& record : found->second) {
    if (record.filter && !record.filter->Check(static_cast<int>(message->GetKind()))) continue;
    SmartPointer<IMessage> copy;
    copy.Attach(MakeCarrierMessage(Protocol::G1::Codes::OverHearedMessage, message, record.observer.c_str()));
    SmartPointer<IReciverThread> thread;
    thread.Attach(QueryReciver(record.observer.c_str()));
    if (thread) thread->ProcessMessage(copy);
  }
}

bool Dispatcher::DoSendMessage(char const* target, IMessage* message) {
  if (!enabled.load()) return false;
  if (target[0] == '\0' || (target[0] == '*' && target[1] != '\0')) {
    Broadcast(message, nullptr);
    return true;
  }
  if (target[0] == '*') {
    Broadcast(message, message->GetSourceId());
    return true;
  }
  return DeliverTo(target, message);
}

bool Dispatcher::DeliverTo(char const* name, IMessage* message) {
  SmartPointer<IReciverThread> thread;
  thread.Attach(QueryReciver(name));
  if (!thread) return false;
  thread->ProcessMessage(message);
  return true;
}

std::shared_ptr<Dispatcher::BroadcastTargets const> Dispatcher::CurrentTargets() {
  // An address book change that has returned raised the version before this reads it.
  uint64_t const version = addressVersion.load(std::memory_order_acquire);
  {
    MutexLock guard(broadcastLock);
    if (broadcastTargets && broadcastTargets->version == version) return broadcastTargets;
  }
  auto made = std::make_shared<BroadcastTargets>();
  {
    ReaderLock guard(addressLock);
    made->version = addressVersion.load(std::memory_order_relaxed);
    made->receivers.reserve(addresses.size());
    made->inboxes.reserve(addresses.size());
    for (auto const& entry : addresses) {
      if (!entry.second) continue;
      made->receivers.emplace_back(entry.second);
      made->inboxes.push_back(dynamic_cast<ReciverThread*>(entry.second));
    }
  }
  // Kept only while it is still the address book's: a list made just before Clear must not
  // hold the receivers after it (Clear raises the version before it drops the list).
  MutexLock guard(broadcastLock);
  if (made->version == addressVersion.load()) broadcastTargets = made;
  return made;
}

void Dispatcher::Broadcast(IMessage* message, char const* except) {
  // Each broadcast walks a list of the receivers connected when it began, whoever leaves or
  // joins meanwhile; the list holds them.
  std::shared_ptr<BroadcastTargets const> const targets = CurrentTargets();
  // The workers asleep are woken once the message is in every inbox: a hundred wake-ups made
  // here alone would come one after another.
  SmartPointer<WakeRound> round;
  ReciverThread* owed[WakeRound::Worthwhile];
  std::size_t owedCount = 0;
  // Every wake-up owed is made, also when an inbox cannot take the message.
  auto const wakeOwed = [&] {
    for (std::size_t i = 0; i < owedCount; ++i) owed[i]->WakeOwed(nullptr);
    if (round) round->Run();
  };
  try {
    for (std::size_t i = 0; i < targets->receivers.size(); ++i) {
      IReciverThread* const thread = targets->receivers[i];
      if (except && std::strcmp(thread->GetReciverId(), except) == 0) continue;
      ReciverThread* const inbox = targets->inboxes[i];
      if (!inbox) {
        thread->ProcessMessage(message);
        continue;
      }
      if (!inbox->EnterQuietly(message)) continue;
      if (round) {
        round->Add(inbox);
        continue;
      }
      owed[owedCount++] = inbox;
      if (owedCount < WakeRound::Worthwhile) continue;
      round.Attach(new WakeRound(targets->receivers.size()));
      for (ReciverThread* worker : owed) round->Add(worker);
      owedCount = 0;
    }
  } catch (...) {
    wakeOwed();
    throw;
  }
  wakeOwed();
}

void Dispatcher::Disconnect(char const* name) {
  SmartPointer<IReciverThread> thread;
  {
    WriterLock guard(addressLock);
    auto found = addresses.find(std::string_view(name));
    if (found != addresses.end()) {
      thread = found->second;
      addresses.erase(found);
      Changed();
    }
  }
  if (thread) thread->Stop();
  NotifyHost();
}

bool Dispatcher::DoDisconnect(char const* name) {
  {
    WriterLock guard(addressLock);
    auto found = addresses.find(std::string_view(name));
    if (found != addresses.end()) {
      addresses.erase(found);
      Changed();
    }
  }
  NotifyHost();
  return true;
}

void Dispatcher::RegisterSendTrafficObserver(char const* observer, char const* observed) {
  RegisterSendTrafficObserver(observer, observed, nullptr);
}

void Dispatcher::RegisterSendTrafficObserver(char const* observer, char const* observed,
                                             IMessageFilter* filter) {
  MutexLock guard(observerLock);
  observers[observed].push_back(ObserverRecord{observer, SmartPointer<IMessageFilter>(filter)});
  observerCount.fetch_add(1);
}

bool Dispatcher::WaitUntilSettled(std::chrono::steady_clock::time_point deadline) {
  std::vector<SmartPointer<ReciverThread>> watched;
  {
    ReaderLock guard(addressLock);
    for (IReciverThread* thread : threads)
      if (auto* reciver = dynamic_cast<ReciverThread*>(thread)) watched.emplace_back(reciver);
  }
  // Nothing signals that an inbox ran empty, so the threads are looked at in short turns;
  // a look costs two brief locks per thread.
  constexpr auto Turn = std::chrono::milliseconds(1);
  for (;;) {
    bool settled = true;
    for (auto const& thread : watched) {
      if (thread->IsSettled()) continue;
      settled = false;
      break;
    }
    if (settled) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Turn);
  }
}

void Dispatcher::Clear() {
  enabled.store(false);
  std::vector<IReciverThread*> stopping;
  {
    WriterLock guard(addressLock);
    addresses.clear();
    Changed();
    stopping.swap(threads);
  }
  // The broadcasts' list would hold the receivers: it goes before them (stopping holds them
  // meanwhile).
  {
    MutexLock guard(broadcastLock);
    broadcastTargets.reset();
  }
  // No send may still be delivering to a receiver that it remembered from before.
  {
    MutexLock guard(cacheLock);
    for (AddressCache* cache : caches)
      while (cache->sending.load()) std::this_thread::yield();
  }
  NotifyHost();
  for (IReciverThread* thread : stopping) {
    thread->Stop();
    thread->Release();
  }
  ObserverMap dropped;
  {
    MutexLock guard(observerLock);
    dropped.swap(observers);
    observerCount.store(0);
  }
}

size_t Dispatcher::GetThreadCount() {
  ReaderLock guard(addressLock);
  return threads.size();
}

}  // namespace Corvantis::Framework::Kernel
