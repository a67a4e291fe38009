#include "kernel/runtime/reciverthread.h"

#include <chrono>
#include <exception>
#include <utility>

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/stopbound.h"
#include "kernel/runtime/wakeround.h"

namespace Corvantis::Framework::Kernel {

namespace {

// How many messages a stopping worker may still hand to its object.
constexpr int DrainLimit = 100;

// Past the bound of a stop: how often a worker outside its object is looked at until it has
// left, and how long it is given at most, should something outside its object hold it.
constexpr std::chrono::milliseconds LeaveLook{1};
constexpr std::chrono::milliseconds OutsideObjectLimit{100};

}  // namespace

// -- the worker's life --

ReciverThread::ReciverThread() = default;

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
  if (filterSetting) filterSetting->Unwatch(&parking);
  TakePartInRound();
  FreeAll(TakeAll());
  // A thread whose worker never ran tells its object here.
  TellObjectItLeft();
  filter.Release();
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
  std::thread::id letGo;
  {
    MutexLock guard(controlLock);
    Startable::Stop();
    startedMirror.store(started);
    worker = std::move(joinable);
    letGo = std::exchange(letGoWorker, std::thread::id());
  }
  StopBound* const bound = StopBound::Current();
  if (!worker.joinable()) {
    // A worker that let its thread go when its object finished is waited for as it would have
    // been joined: it has no object left to run, so it leaves at once.
    if (letGo != std::thread::id() && letGo != std::this_thread::get_id())
      WaitForLeave(letGo, bound ? bound->End() : std::chrono::steady_clock::time_point::max());
    return;
  }
  // Joined outside controlLock: the worker may itself be calling Stop on the way out.
  if (bound && !WaitForLeave(worker.get_id(), bound->End())) {
    bound->RecordNotStopped({reciverType, reciverId});
    worker.detach();
    return;
  }
  worker.join();
}

bool ReciverThread::WaitForLeave(std::thread::id worker, std::chrono::steady_clock::time_point until) {
  using Clock = std::chrono::steady_clock;
  MutexLock guard(exitLock);
  // A worker started after this one left has another id.
  while (workerActive && workerId == worker) {
    if (until == Clock::time_point::max()) {
      guard.Wait(exited);
      continue;
    }
    Clock::time_point const now = Clock::now();
    if (now < until) {
      guard.WaitUntil(exited, until);
      continue;
    }
    // Past the bound only a worker on its way out is waited for: one outside its object leaves
    // within moments, while one inside it may never come back. Every stop after the first one
    // that ran into the bound thus costs no more than that.
    if (inObject.load() || now - until > OutsideObjectLimit) return false;
    guard.WaitFor(exited, LeaveLook);
  }
  return true;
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
  letGoWorker = std::thread::id();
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
  parking.WakeAfter([this] { running.store(false); });
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();  // stopped by its own object: it ends when it returns to its loop
    else
      joinable = std::move(thread);
  }
  return true;
}
void ReciverThread::SetReciver(IObject* object, bool home) {
  MutexLock guard(reciverLock);
  reciver = object;
  departing.store(home ? dynamic_cast<IDepartingObject*>(object) : nullptr);
  reciverId = object->GetUnicalId();
  char const* type = object->GetType();
  reciverType = type ? type : "";
}

void ReciverThread::SetRequestDispatcher(IRequestDispatcherCore* dispatcher) {
  if (filterSetting) filterSetting->Unwatch(&parking);
  requestDispatcher = dispatcher;
  auto* const handle = dynamic_cast<RequestDispatcher*>(dispatcher);
  filterSetting = handle ? &handle->GetInboxFilter() : nullptr;
  if (filterSetting) filterSetting->Watch(&parking);
}

IObject* ReciverThread::GetReciver() {
  MutexLock guard(reciverLock);
  return reciver.Copy();
}

char const* ReciverThread::GetReciverId() const {
  return reciverId.c_str();
}

void ReciverThread::TakePartInRound() {
  if (!round.load(std::memory_order_relaxed)) return;
  if (WakeRound* handed = round.exchange(nullptr)) {
    handed->TakePart();
    handed->Release();
  }
}

void ReciverThread::TellObjectItLeft() {
  IDepartingObject* const object = departing.exchange(nullptr);
  if (!object) return;
  try {
    object->OnLeftBus();
  } catch (...) {
    // The edge of the worker (or of the thread's destruction): the object has let go of what
    // it could, and there is nobody to report to.
  }
}

void ReciverThread::LetThreadGo() {
  // A Start or Stop under way holds controlLock and joins this worker itself.
  if (!controlLock.TryLock()) return;
  if (thread.joinable() && thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    letGoWorker = std::this_thread::get_id();
  }
  controlLock.Unlock();
}

void ReciverThread::ThreadFunc() {
  {
    MutexLock guard(reciverLock);
    served = reciver;
  }
  bool finished = false;
  while (running.load()) {
    if (IsIdle()) {
      // While it has work the worker gives the slot back only when it takes the list, which
      // moves the list's line to its CPU anyway; before it waits, the next message should
      // find the slot.
      arrivals.GiveSlotBack();
      parking.Park(*this);
      // A round wakes other workers, each under its own wake lock, which the park has given up.
      TakePartInRound();
    }
    if (!TranslateMessage()) {
      finished = true;
      break;
    }
  }
  if (finished) {
    FreeAll(TakeAll());
    NotifyHost();
    LetThreadGo();
  } else {
    for (int step = 0; step < DrainLimit && !IsIdle(); ++step) {
      if (!TranslateMessage()) break;
    }
    // Stopped: the bus hands the object nothing more.
    TellObjectItLeft();
  }
  NotifyHost();
  TakePartInRound();
  {
    MutexLock guard(exitLock);
    workerActive = false;
    workerId = std::thread::id();
    exited.notify_all();
  }
  Release();
}

// -- senders --

void ReciverThread::ProcessMessage(IMessage* message) {
  if (!message) return;
  message->AddRef();
  Enter(message);
}

void ReciverThread::Enter(IMessage* message) {
  arrivals.Put(message);
  // Paired with the park: either the worker sees this arrival before it sleeps, or this sees
  // it sleeping.
  if (parking.TakeWake()) parking.WakeForSend();
}

bool ReciverThread::EnterQuietly(IMessage* message) {
  if (!message) return false;
  message->AddRef();
  arrivals.Put(message);
  return parking.TakeWake();
}

void ReciverThread::WakeOwed(WakeRound* handed) {
  if (handed) {
    handed->AddRef();
    if (WakeRound* stale = round.exchange(handed)) stale->Release();
  }
  parking.Wake();
}

// -- what waits --

size_t ReciverThread::GetQueuedCount() {
  // Taken is read first: it never passes what had arrived before it was read.
  uint64_t const gone = taken.load();
  return static_cast<size_t>(arrivals.Arrived() - gone);
}

bool ReciverThread::IsSettled() {
  {
    MutexLock guard(exitLock);
    if (!workerActive) return true;
  }
  if (GetQueuedCount() == 0) return true;
  // What waits is nothing the filter takes: the worker found itself idle and sleeps.
  return parking.IsParked() && arrivals.IsEmpty();
}

// -- one step of the worker --

bool ReciverThread::IsIdle() const {
  if (filterSetting && filterSetting->Changes() != seenChanges) return false;
  if (!inbox.IsEmpty() && !blocked) return false;
  // Looked at last: while the worker has work it leaves the senders' cache line alone.
  return arrivals.IsEmpty();
}

bool ReciverThread::Waiting() const {
  return IsIdle() && running.load(std::memory_order_relaxed);
}

bool ReciverThread::MustPoll() const {
  return !filterSetting && waitingForFilter && !inbox.IsEmpty();
}

void ReciverThread::TakeArrivalsIfNeeded() {
  // An arrival goes behind every queued message of its own or a higher priority, so one that
  // ranks no higher than the lowest queued message cannot be chosen before the ones held,
  // nor change which of them the filter takes.
  if (!inbox.IsEmpty() && !blocked && arrivals.AnnouncedTop() <= inbox.LowestPriority()) return;
  TakeArrivals();
}

void ReciverThread::TakeArrivals() {
  // Only a worker that holds a queue reads the announcements; with none it takes every
  // arrival anyway, and leaves the last announcement standing: a conversation then finds it
  // at its priority and neither side writes it again. Left too high, it costs one early take.
  if (!inbox.IsEmpty()) arrivals.ClearAnnouncement();
  InboxNode* node = arrivals.Take();
  if (node) blocked = false;
  while (node) {
    InboxNode* const next = node->next;
    inbox.Enter(node);
    node = next;
  }
}

InboxNode* ReciverThread::TakeAll() {
  TakeArrivals();
  blocked = false;
  waitingForFilter = false;
  return inbox.TakeAll();
}

void ReciverThread::FreeNode(InboxNode* node) {
  node->message->Release();
  arrivals.Release(node);
  CountTaken();
}

void ReciverThread::FreeAll(InboxNode* nodes) {
  while (nodes) {
    InboxNode* const next = nodes->next;
    FreeNode(nodes);
    nodes = next;
  }
}

void ReciverThread::FetchFilter() {
  // A handle that tells of its filter changes is read only after one; any other is asked at
  // every step.
  if (filterSetting) {
    if (fetched && filterSetting->Changes() == seenChanges) return;
    seenChanges = filterSetting->Read(filter, postpone);
  } else {
    filter.Release();
    if (requestDispatcher) filter.Attach(requestDispatcher->GetFilter());
    postpone = requestDispatcher && requestDispatcher->GetIsPostponeFilter();
  }
  fetched = true;
  if (filter && requestDispatcher) requestDispatcher->Reset();
}

bool ReciverThread::FilterStillSet() const {
  return filterSetting ? filterSetting->Changes() == seenChanges : requestDispatcher->IsValid();
}

bool ReciverThread::TranslateMessage() {
  TakeArrivalsIfNeeded();
  // Every way out that must wait for an arrival or a filter change blocks again below; a
  // filter change raises the count, not this flag, so it is lowered here.
  blocked = false;
  FetchFilter();
  if (!filter) {
    // Without a filter nothing is taken: wait for a filter or a new message.
    blocked = true;
    waitingForFilter = true;
    return true;
  }
  waitingForFilter = false;
  inbox.UseFilter(filter);
  PriorityInbox::Look const look = inbox.Next(postpone, [this] { return FilterStillSet(); });
  switch (look.found) {
    case PriorityInbox::Found::Take: {
      IMessage* const message = look.node->message;
      unsigned int const code = look.node->code;
      arrivals.Release(look.node);
      CountTaken();
      return Deliver(message, code);
    }
    case PriorityInbox::Found::Drop:
      FreeNode(look.node);
      return true;
    case PriorityInbox::Found::Empty:
      blocked = postpone;
      return true;
    case PriorityInbox::Found::Nothing:
      blocked = true;
      return true;
    case PriorityInbox::Found::Changed:
      return true;
  }
  return true;
}

bool ReciverThread::Deliver(IMessage* message, unsigned int code) {
  SmartPointer<IMessage> held;
  held.Attach(message);
  // Only this worker ever clears reciver, so the object stays while it runs without a
  // reference of the step's own.
  IObject* const object = served;
  if (!object) return true;  // the object has finished: nothing more reaches it
  // Only the worker writes the flag, on a line it writes for every message anyway.
  struct InsideObject {
    std::atomic<bool>& flag;
    explicit InsideObject(std::atomic<bool>& flag) : flag(flag) {
      flag.store(true, std::memory_order_relaxed);
    }
    ~InsideObject() { flag.store(false, std::memory_order_relaxed); }
  };
  try {
    InsideObject const inside(inObject);
    if (!object->ProcessMessage(message)) return true;
  } catch (std::exception const& e) {
    ReportFailure(message, code, KernelProtocolTexts::StdExceptionKind, e.what());
    return true;
  } catch (...) {
    ReportFailure(message, code, KernelProtocolTexts::UnknownKind, KernelProtocolTexts::UnknownText);
    return true;
  }
  // The object has finished: drop what waits and let the object go. It has let go of its links
  // itself.
  FreeAll(TakeAll());
  departing.store(nullptr);
  served = nullptr;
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
