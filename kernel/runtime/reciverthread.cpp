#include "kernel/runtime/reciverthread.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>

#include "kernel/core/blockrecycler.h"
#include "kernel/core/prefetch.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/runtime/cpucrowding.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/stopbound.h"
#include "kernel/runtime/wakeround.h"

namespace Corvantis::Framework::Kernel {

struct ReciverThread::Node {
  // What the sender writes, in the block's first cache line with the pool's header: a node
  // costs the worker one line from the sender's CPU.
  IMessage* message;  // one reference, owned by the node
  unsigned int code;
  int priority;
  Node* next;  // on the arrival list too, newest first
  // The node that the same sender put on this arrival list AheadOfWalk sends before, or null:
  // where the worker's walk of the list, newest first, will be that many steps on. A walk of
  // the list is a chain of lines on the sender's CPU, each found only through the one before;
  // fetched that far ahead, the misses overlap. It may be gone by then: it is only ever
  // fetched, never read.
  Node* ahead;
  uint64_t rejectedBy;  // serial of the filter that last refused it in a postponing scan
  Node* previous;
  // The worker's alone from here on, and set by Link: the line stays on the worker's CPU.
  // The list of nodes ahead of the current filter's frontier that the filter has not
  // refused, in inbox order (arrivals of a higher priority than the frontier's): a
  // postponing scan walks only these and the nodes from the frontier on, so an arrival
  // behind many postponed messages costs the same as one behind none.
  uint64_t listed;  // on the untested list while it equals untestedEpoch
  Node* previousUntested;
  Node* nextUntested;

  Node(IMessage* message, unsigned int code, int priority, Node* ahead = nullptr)
      : message(message),
        code(code),
        priority(priority),
        next(nullptr),
        ahead(ahead),
        rejectedBy(0),
        previous(nullptr) {}
  // The slot mark's, with every field set, so that the mark is made before any code runs.
  struct Mark {};
  constexpr explicit Node(Mark)
      : message(nullptr),
        code(0),
        priority(0),
        next(nullptr),
        ahead(nullptr),
        rejectedBy(0),
        previous(nullptr),
        listed(0),
        previousUntested(nullptr),
        nextUntested(nullptr) {}

  // Nodes are made on the sender's thread and freed on the worker's: blocks go back to the
  // thread that made them instead of through the allocator's shared arenas. The maker fetches
  // only the line it writes.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

using NodeRecycler = BlockRecycler<sizeof(ReciverThread::Node), offsetof(ReciverThread::Node, listed)>;
// The pool's header and what the sender writes share the block's first line.
static_assert(alignof(std::max_align_t) + offsetof(ReciverThread::Node, listed) <= CacheLineSize);

void* ReciverThread::Node::operator new(std::size_t size) {
  return NodeRecycler::Allocate(size);
}

void ReciverThread::Node::operator delete(void* block) {
  NodeRecycler::Free(block);
}

namespace {

// Stands on the arrival list for the message in the arrival slot: always the list's oldest
// entry, since a sender puts it only on an empty list. It is never read or written.
constinit ReciverThread::Node slotMarkNode{ReciverThread::Node::Mark{}};
ReciverThread::Node* const SlotMark = &slotMarkNode;

// How many messages a stopping worker may still hand to its object.
constexpr int DrainLimit = 100;

// Past the bound of a stop: how often a worker outside its object is looked at until it has
// left, and how long it is given at most, should something outside its object hold it.
constexpr std::chrono::milliseconds LeaveLook{1};
constexpr std::chrono::milliseconds OutsideObjectLimit{100};

// How many nodes behind the one served the worker fetches the message of. The messages were
// written on the sender's CPU: fetched some steps ahead, each miss overlaps the steps between.
constexpr int ServeAhead = 8;

// How many nodes ahead the worker fetches while it walks the arrival list.
constexpr uint32_t AheadOfWalk = 16;

// How long a worker that ran out of work keeps looking before it sleeps: a reply that comes
// back within this time is taken without a wake-up, and an idle object sleeps right after.
constexpr std::chrono::nanoseconds SpinLimit = std::chrono::microseconds(8);
// How long it looks when it has just woken a sleeping worker on another CPU: the answer comes
// only once that worker has been scheduled, which can take tens of microseconds, above all on
// a busy machine. A spin that catches it keeps the conversation on both CPUs without wake-ups;
// one that gives up sooner leaves the two sides waking each other for every message.
constexpr std::chrono::nanoseconds ReplySpinLimit = std::chrono::microseconds(64);
// How long the spinning worker waits between two looks at the arrival list.
constexpr std::chrono::nanoseconds LookInterval = std::chrono::nanoseconds(50);
// A pause between two looks this long means the spinning worker was held off its CPU.
constexpr std::chrono::nanoseconds HeldOff = std::chrono::microseconds(50);
// After a spin that found nothing the worker sleeps at once for this many times as many
// parks as the last time, up to MaxSpinPause parks, before it spins again.
constexpr int MaxSpinPause = 64;
// Work that wakes a sleeping worker within this time of its going to sleep came as part of a
// conversation that a spin would have caught: the next park spins again, long enough to catch
// work that comes as late. Without this, one reply that came a little late would make both
// sides of a conversation sleep, each reply would then come a wake-up late, and the spins
// would never pay again.
constexpr std::chrono::nanoseconds QuickWake = std::chrono::microseconds(100);

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// The last nodes this thread put on one arrival list, for the hint of its next node there.
struct RecentNodes {
  ReciverThread const* inbox = nullptr;
  uint32_t count = 0;
  ReciverThread::Node* nodes[AheadOfWalk] = {};

  // The node this thread put on to's list AheadOfWalk sends before its next one, or null.
  ReciverThread::Node* Ahead(ReciverThread const* to) const {
    return inbox == to && count >= AheadOfWalk ? nodes[count % AheadOfWalk] : nullptr;
  }
  void Add(ReciverThread const* to, ReciverThread::Node* node) {
    if (inbox != to) {
      inbox = to;
      count = 0;
    }
    nodes[count++ % AheadOfWalk] = node;
  }
};
thread_local RecentNodes t_recentNodes;

// Which sleeping workers this thread has woken since it last parked.
enum class Woken { None, Elsewhere, OntoThisCpu };
thread_local Woken t_woken = Woken::None;

}  // namespace

ReciverThread::ReciverThread() : resident(new Node(nullptr, 0, 0)) {}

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
  TakePartInRound();
  FreeAll(TakeAll());
  delete resident;
  filter.Release();
  for (FilterMemory& memory : memories) memory.filter.Release();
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
  char const* type = object->GetType();
  reciverType = type ? type : "";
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
  // Taken is read first: it never passes what had arrived before it was read.
  uint64_t const gone = taken.load();
  return static_cast<size_t>(arrived.load() - gone);
}

void ReciverThread::ProcessMessage(IMessage* message) {
  if (!message) return;
  message->AddRef();
  Enter(message);
}

void ReciverThread::Enter(IMessage* message) {
  if (!Arrive(message)) return;
  Wake();
  // Where this worker woke up the last time it was woken is where it wakes up now, as a rule.
  if (landsOnWaker.load(std::memory_order_relaxed))
    t_woken = Woken::OntoThisCpu;
  else if (t_woken == Woken::None)
    t_woken = Woken::Elsewhere;
}

bool ReciverThread::EnterQuietly(IMessage* message) {
  if (!message) return false;
  message->AddRef();
  return Arrive(message);
}

void ReciverThread::WakeOwed(WakeRound* handed) {
  if (handed) {
    handed->AddRef();
    if (WakeRound* stale = round.exchange(handed)) stale->Release();
  }
  Wake();
}

bool ReciverThread::Arrive(IMessage* message) {
  unsigned int const code = message->GetKind();
  int const priority = message->GetPriority();
  // Counted before the message can be taken, so that taken never passes arrived. The count's
  // atomic step comes first: it brings the list's cache line here ready for writing, where a
  // first look would fetch it only for reading, and the write would wait for it once more.
  arrived.fetch_add(1, std::memory_order_relaxed);
  if (!ArriveInSlot(message, code, priority)) {
    Node* node = nullptr;
    try {
      node = new Node(message, code, priority, t_recentNodes.Ahead(this));
    } catch (...) {
      arrived.fetch_sub(1, std::memory_order_relaxed);
      message->Release();
      throw;
    }
    t_recentNodes.Add(this, node);
    // Once on the list the node belongs to the worker, which may serve and free it at once.
    Node* head = arrivals.load(std::memory_order_relaxed);
    do {
      node->next = head;
    } while (
        !arrivals.compare_exchange_weak(head, node, std::memory_order_seq_cst, std::memory_order_relaxed));
  }
  // Announced after it is on the list: a worker that sees the announcement finds the node.
  // Until then the send has not returned, and the worker may serve what it holds first.
  AnnouncePriority(priority);
  // Paired with Park: either the worker sees this arrival before it sleeps, or this sees
  // it sleeping. Only the sender that lowers the flag wakes it: the others would each take
  // wakeLock again while the woken worker wants it, and it would have to be woken twice.
  return sleeping.load() && sleeping.exchange(false);
}

bool ReciverThread::ArriveInSlot(IMessage* message, unsigned int code, int priority) {
  // Looked at before the slot is taken: a stream of sends finds the list full and leaves the
  // slot alone. Called with the list's line here, after the count.
  if (arrivals.load(std::memory_order_relaxed) || slotTaken.load(std::memory_order_relaxed) ||
      slotTaken.exchange(true, std::memory_order_acquire))
    return false;
  slotMessage = message;
  slotCode = code;
  slotPriority = priority;
  Node* empty = nullptr;
  if (arrivals.compare_exchange_strong(empty, SlotMark, std::memory_order_seq_cst, std::memory_order_relaxed))
    return true;
  // Another sender's node came first: the message goes behind it, in a node.
  slotTaken.store(false, std::memory_order_release);
  return false;
}

ReciverThread::Node* ReciverThread::TakeSlot() {
  ::new (resident) Node(slotMessage, slotCode, slotPriority);
  return resident;
}

void ReciverThread::Dispose(Node* node) {
  if (node == resident)
    residentServed = true;
  else
    delete node;
}

void ReciverThread::GiveSlotBack() {
  if (!residentServed) return;
  residentServed = false;
  slotTaken.store(false, std::memory_order_release);
}

void ReciverThread::OnFilterChanged() {
  filterChanges.fetch_add(1);
  // On the object's own thread the worker is awake: the count is all it needs.
  if (sleeping.load()) Wake();
}

void ReciverThread::Wake() {
  wakerCpu.store(sched_getcpu(), std::memory_order_relaxed);
  // Taking the lock orders this wake-up against the worker's last look at its work: it is
  // either waiting by now or still to look, and then it sees what is new. The notification
  // comes once the lock is given up, so the woken worker does not block on it again.
  { MutexLock guard(wakeLock); }
  wakeup.notify_all();
}

void ReciverThread::AnnouncePriority(int priority) {
  int top = arrivalTop.load(std::memory_order_relaxed);
  while (priority > top && !arrivalTop.compare_exchange_weak(top, priority, std::memory_order_release,
                                                             std::memory_order_relaxed)) {
  }
}

void ReciverThread::TakeArrivalsIfNeeded() {
  // An arrival goes behind every queued node of its own or a higher priority, so one that
  // ranks no higher than the lowest queued node cannot be chosen before the nodes held,
  // nor change which of them the filter takes.
  if (first && !blocked && arrivalTop.load(std::memory_order_acquire) <= last->priority) return;
  TakeArrivals();
}

void ReciverThread::TakeArrivals() {
  // Lowered before the list is taken, and read as it is lowered: every announcement it
  // clears belongs to a node the exchange below takes, and a later one stays. Only a worker
  // that holds a queue reads the announcements; with none it takes every arrival anyway, and
  // leaves the last announcement standing: a conversation then finds it at its priority and
  // neither side writes it again. Left too high, it costs one early take.
  if (first && arrivalTop.load(std::memory_order_relaxed) != NoArrival)
    arrivalTop.exchange(NoArrival, std::memory_order_acq_rel);
  if (!arrivals.load(std::memory_order_relaxed)) return;
  Node* newest = arrivals.exchange(nullptr, std::memory_order_acquire);
  // The line is this worker's now: the slot goes back without moving it once more.
  GiveSlotBack();
  // The list is newest first: turn it round and enter the nodes in arrival order. A slot
  // mark can only be the oldest entry.
  Node* oldest = nullptr;
  while (newest && newest != SlotMark) {
    if (newest->ahead) PrefetchForWrite(newest->ahead);
    Node* next = newest->next;
    newest->next = oldest;
    oldest = newest;
    newest = next;
  }
  if (newest == SlotMark) {
    Node* const slotted = TakeSlot();
    slotted->next = oldest;
    oldest = slotted;
  }
  while (oldest) {
    Node* next = oldest->next;
    Link(oldest);
    oldest = next;
  }
}

void ReciverThread::Link(Node* node) {
  node->listed = 0;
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
  // Ahead of a frontier the node is untested by that filter: the current filter lists it,
  // the others take their frontier back to it (the refused nodes between are looked at
  // again, with the same verdict). Right ahead of the frontier it becomes the frontier.
  for (int i = 0; i < memoryCount; ++i) {
    Node*& frontier = memories[i].frontier;
    if (!memories[i].filter || (frontier && frontier->priority >= node->priority)) continue;
    if (node->next == frontier || i != currentMemory)
      frontier = node;
    else
      LinkUntested(node);
  }
  blocked = false;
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
  node->listed = untestedEpoch;
}

void ReciverThread::UnlinkUntested(Node* node) {
  if (node->listed != untestedEpoch) return;
  if (node->previousUntested)
    node->previousUntested->nextUntested = node->nextUntested;
  else
    firstUntested = node->nextUntested;
  if (node->nextUntested)
    node->nextUntested->previousUntested = node->previousUntested;
  else
    lastUntested = node->previousUntested;
  node->listed = 0;
  node->previousUntested = node->nextUntested = nullptr;
}

void ReciverThread::ClearUntested() {
  firstUntested = lastUntested = nullptr;
  ++untestedEpoch;
}

void ReciverThread::UseFilter(IMessageFilter* newFilter) {
  // The untested nodes all lie ahead of the frontier: from the first of them on, the filter
  // left looks again.
  if (currentMemory >= 0) {
    FilterMemory& left = memories[currentMemory];
    if (firstUntested) left.frontier = firstUntested;
    // A filter that does not tell its changes is never resumed: let it go now.
    if (!left.lasting) {
      left.filter.Release();
      left.frontier = nullptr;
    }
  }
  ClearUntested();
  ++switches;
  auto* const lasting = dynamic_cast<MessageFilter const*>(newFilter);
  int chosen = -1;
  for (int i = 0; i < memoryCount && chosen < 0; ++i)
    if (memories[i].filter == newFilter) chosen = i;
  if (chosen >= 0 && lasting && memories[chosen].lasting &&
      memories[chosen].revision == lasting->GetRevision()) {
    memories[chosen].used = switches;
    currentMemory = chosen;
    return;
  }
  if (chosen < 0) {
    // A free memory, or the one used longest ago.
    for (int i = 0; i < memoryCount && chosen < 0; ++i)
      if (!memories[i].filter) chosen = i;
    if (chosen < 0 && memoryCount < RememberedFilters) chosen = memoryCount++;
    if (chosen < 0) {
      chosen = 0;
      for (int i = 1; i < memoryCount; ++i)
        if (memories[i].used < memories[chosen].used) chosen = i;
    }
  }
  // A filter met for the first time, or changed since: it has looked at no node yet.
  FilterMemory& memory = memories[chosen];
  memory.filter = newFilter;
  memory.lasting = lasting;
  memory.revision = lasting ? lasting->GetRevision() : 0;
  memory.serial = ++serials;
  memory.used = switches;
  memory.frontier = first;
  currentMemory = chosen;
}

void ReciverThread::Unlink(Node* node) {
  UnlinkUntested(node);
  for (int i = 0; i < memoryCount; ++i)
    if (memories[i].frontier == node) memories[i].frontier = node->next;
  if (node->previous)
    node->previous->next = node->next;
  else
    first = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    last = node->previous;
}

ReciverThread::Node* ReciverThread::TakeAll() {
  TakeArrivals();
  Node* nodes = first;
  first = last = nullptr;
  ClearUntested();
  for (FilterMemory& memory : memories) memory.frontier = nullptr;
  blocked = false;
  waitingForFilter = false;
  return nodes;
}

void ReciverThread::FreeNode(Node* node) {
  node->message->Release();
  Dispose(node);
  taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void ReciverThread::FreeAll(Node* nodes) {
  while (nodes) {
    Node* next = nodes->next;
    FreeNode(nodes);
    nodes = next;
  }
}

bool ReciverThread::IsSettled() {
  {
    MutexLock guard(exitLock);
    if (!workerActive) return true;
  }
  if (GetQueuedCount() == 0) return true;
  // What waits is nothing the filter takes: the worker found itself idle and sleeps.
  return parked.load() && !arrivals.load();
}

bool ReciverThread::IsIdle() const {
  if (filterChanges.load() != seenChanges) return false;
  if (first && !blocked) return false;
  // Looked at last: while the worker has work it leaves the senders' cache line alone.
  return !arrivals.load();
}

bool ReciverThread::MustPollForFilter() const {
  return !listenedDispatcher && waitingForFilter && first;
}

bool ReciverThread::SpinPays(bool wokeOntoThisCpu) {
  // A worker woken onto this CPU runs only once this one gives the CPU up: a spin would only
  // hold it off, and with it the answer the spin waits for.
  if (wokeOntoThisCpu) return false;
  if (spinSkips > 0) {
    --spinSkips;
    return false;
  }
  return true;
}

void ReciverThread::Park() {
  // While it has work the worker gives the slot back only when it takes the list, which moves
  // the list's line to its CPU anyway; before it waits, the next message should find the slot.
  GiveSlotBack();
  using Clock = std::chrono::steady_clock;
  auto const spinStart = Clock::now();
  Woken const woken = t_woken;
  t_woken = Woken::None;
  if (SpinPays(woken == Woken::OntoThisCpu)) {
    auto const limit = woken == Woken::Elsewhere ? std::max(spinLength, ReplySpinLimit) : spinLength;
    // A worker just woken may yet have been placed on this CPU: on an idle machine it runs
    // first. On a crowded one the yield would hand the CPU to another thread for the rest of
    // its time slice, milliseconds, and the spin is held off the CPU a time slice anyway.
    if (woken == Woken::Elsewhere && !IsCpuCrowded(spinStart)) std::this_thread::yield();
    auto looked = spinStart;
    for (;;) {
      if (!IsIdle() || !running.load(std::memory_order_relaxed)) {
        spinPause = 0;
        return;
      }
      auto const now = Clock::now();
      // Held off the CPU: others wait for it too.
      if (now - looked > HeldOff) NoteCpuCrowded(now);
      looked = now;
      if (looked - spinStart > limit) {
        // Nothing came: the next few parks sleep at once, more of them after every spin in
        // vain, so that an object that is seldom sent to does not spin at all.
        spinPause = std::min(MaxSpinPause, spinPause * 2 + 1);
        spinSkips = spinPause;
        spinLength = SpinLimit;
        break;
      }
      // Every look pulls the arrival list's cache line away from a sender that is about to
      // write it: between looks the worker touches nothing shared, so a stream of sends
      // finds the line its own for most of them.
      while (Clock::now() - looked < LookInterval) CpuRelax();
    }
  }
  // The look and the wait happen under wakeLock after sleeping is raised; every arrival,
  // filter change and stop that could slip in between sees the flag and takes wakeLock to
  // notify, so none of them is missed.
  MutexLock guard(wakeLock);
  sleeping.store(true);
  if (IsIdle() && running.load()) {
    parked.store(true);
    auto const asleepAt = Clock::now();
    if (MustPollForFilter())
      guard.WaitFor(wakeup, std::chrono::milliseconds(10));
    else
      guard.Wait(wakeup);
    parked.store(false);
    landsOnWaker.store(sched_getcpu() == wakerCpu.load(std::memory_order_relaxed), std::memory_order_relaxed);
    auto const awake = Clock::now();
    if (awake - asleepAt < QuickWake) {
      // The next park spins long enough to catch work that comes as late as this did.
      spinPause = 0;
      spinSkips = 0;
      spinLength = std::clamp<std::chrono::nanoseconds>((awake - spinStart) * 3 / 2, SpinLimit, QuickWake);
    }
  }
  sleeping.store(false, std::memory_order_relaxed);
  // A round wakes other workers, each under its own wakeLock: one taken while this one is
  // held would wait on a worker of another round that holds its own and wants this one.
  guard.Unlock();
  TakePartInRound();
}

void ReciverThread::TakePartInRound() {
  if (!round.load(std::memory_order_relaxed)) return;
  if (WakeRound* handed = round.exchange(nullptr)) {
    handed->TakePart();
    handed->Release();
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
  spinLength = SpinLimit;
  {
    MutexLock guard(reciverLock);
    served = reciver;
  }
  bool finished = false;
  while (running.load()) {
    if (IsIdle()) Park();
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

bool ReciverThread::TranslateMessage() {
  TakeArrivalsIfNeeded();
  // Every way out that must wait for an arrival or a filter change blocks again below; a
  // filter change leaves the count raised, not this flag, so it is lowered here.
  blocked = false;
  IRequestDispatcherCore* dispatcher = requestDispatcher;
  // A handle that tells of its filter changes is asked for the filter only after one; any
  // other is asked at every step.
  uint64_t const changes = filterChanges.load();
  if (!listenedDispatcher || !fetched || changes != seenChanges) {
    filter.Release();
    if (dispatcher) filter.Attach(dispatcher->GetFilter());
    seenChanges = changes;
    fetched = true;
    if (filter && dispatcher) dispatcher->Reset();
  }
  if (filter && (currentMemory < 0 || filter != memories[currentMemory].filter)) UseFilter(filter);
  uint64_t const serial = currentMemory >= 0 ? memories[currentMemory].serial : 0;
  // Whether the filter fetched is still the current one.
  auto const current = [&] {
    return listenedDispatcher ? filterChanges.load(std::memory_order_relaxed) == changes
                              : dispatcher->IsValid();
  };

  if (!filter) {
    // Without a filter nothing is taken: wait for a filter or a new message.
    blocked = true;
    waitingForFilter = true;
    return true;
  }
  waitingForFilter = false;
  bool const postpone = dispatcher->GetIsPostponeFilter();
  if (!first) {
    blocked = postpone;
    return true;
  }

  Node* chosen = nullptr;
  if (postpone) {
    // Nodes that this filter already refused are neither on the untested list nor from the
    // frontier on; the others are walked in inbox order, the untested list first, exactly
    // as a walk of the whole inbox would meet them.
    auto const accepts = [&](Node* node) {
      if (node->rejectedBy != serial && filter->Check(static_cast<int>(node->code))) return true;
      node->rejectedBy = serial;
      return false;
    };
    for (Node* node = firstUntested; node;) {
      if (!current()) return true;
      Node* const next = node->nextUntested;
      if (accepts(node)) {
        chosen = node;
        break;
      }
      UnlinkUntested(node);
      node = next;
    }
    Node*& frontier = memories[currentMemory].frontier;
    while (!chosen && frontier) {
      if (!current()) return true;
      if (accepts(frontier))
        chosen = frontier;  // Unlink moves the frontier on
      else
        frontier = frontier->next;
    }
    if (!chosen) {
      blocked = true;
      return true;
    }
  } else {
    if (!current()) return true;
    Node* head = first;
    if (head->rejectedBy == serial || !filter->Check(static_cast<int>(head->code))) {
      Unlink(head);
      FreeNode(head);
      return true;
    }
    chosen = head;
  }
  Node* ahead = chosen->next;
  for (int step = 1; step < ServeAhead && ahead; ++step) ahead = ahead->next;
  if (ahead) PrefetchObjectForWrite(ahead->message, sizeof(Message));
  Unlink(chosen);
  IMessage* message = chosen->message;
  unsigned int const code = chosen->code;
  Dispose(chosen);
  taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return Deliver(message, code);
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
  // The object has finished: drop what waits and let the object go.
  FreeAll(TakeAll());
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
