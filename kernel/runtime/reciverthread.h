#pragma once

// One worker thread per connected object, with a priority inbox: a higher priority number
// is served first, equal priorities in arrival order, and only messages that the object's
// current inbox filter accepts are handed to the object.
//
// Threading: any thread may queue messages (ProcessMessage) and start or stop the worker;
// the worker alone hands messages to the object, never holding a lock while the object runs.
// A sender enters a message with one atomic step onto the arrival list; the worker takes the
// whole list at once and merges it, in arrival order, into its private queue, where priority
// order, filters and postponing are kept. Only the worker touches the private queue (and the
// destructor, once the worker is gone). The worker spins a few microseconds when it runs out
// of work and then sleeps on wakeup; a sender or a filter change takes wakeLock to wake it
// only when it sleeps, and of many senders only the one that finds it sleeping first. It
// spins only while spinning pays: ever more seldom after spins that found nothing, so that an
// object seldom sent to sleeps at once; longer after work came soon after it slept, and after
// it woke a worker on another CPU, whose answer comes only once that worker runs; and not at
// all when a worker it woke lands on its own CPU, which then waits for this one to sleep.
// A broadcast enters the message into every inbox without waking (EnterQuietly) and wakes
// the sleeping workers in a WakeRound, in which each worker woken takes part before it serves
// its inbox, holding no lock: it takes other workers' wakeLocks, one at a time.
// A postponing filter's refusals are remembered per filter (FilterMemory): a scan resumes
// where the filter's last one stopped, also when the object comes back to a filter that
// has not changed since, instead of testing the whole inbox again.
// While its private queue holds work, the worker leaves the arrival list alone unless a
// sender has announced a priority that could go ahead of the work it holds: a stream of
// sends then finds the list's cache line its own, and the worker takes it in batches.
// A message that finds the arrival list empty and the arrival slot free travels in the slot,
// on the list's own cache line, instead of in a node of the sender's: the worker, which reads
// that line anyway, then finds all it needs there and puts the message into a node of its
// own (resident), so that a conversation's hop moves one cache line between the CPUs less.
// The slot stays taken until the worker has served or dropped that node and next takes the
// list or waits.
// A node carries the address of the node that its sender put on the same list some sends
// before, where the worker's walk of the list, newest first, will be that many steps on: the
// worker fetches it as it walks, so the misses of a long list overlap instead of coming one
// after the other. A sender writes only a node's first cache line, the worker alone the rest.
// controlLock serialises Start and Stop, exitLock guards the worker's presence and
// reciverLock the object.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "kernel/api/objectbase.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/ireciverthread.h"
#include "kernel/runtime/requestdispatcher.h"

namespace Corvantis::Framework::Kernel {

class WakeRound;

class ReciverThread : public Startable<IReciverThread, void>, private IFilterChangeListener {
 public:
  ReciverThread();
  ~ReciverThread() override;

  // Start, Stop and GetIsStarted may be called from any thread. Stop waits for the worker
  // unless it is called on the worker itself, which then ends once it returns to its loop.
  // Under a StopBound of the calling thread it waits until the bound's End, and past it only
  // while the worker is outside its object: a worker inside its object then is let go and the
  // object recorded with the bound. Such a worker keeps its own reference to this thread, and
  // so the object, until it leaves.
  bool GetIsStarted() const override;
  void Start() override;
  void Stop() override;

  // Never blocks: one atomic step, and a wake-up only when the worker sleeps.
  void ProcessMessage(IMessage* message) override;
  // ProcessMessage for a message whose reference the caller hands over.
  void Enter(IMessage* message);
  // ProcessMessage that leaves a wake-up to the caller: true when the worker sleeps and the
  // caller owes it WakeOwed, at once (the message waits until then).
  bool EnterQuietly(IMessage* message);
  // The wake-up that EnterQuietly left to the caller. round: what the worker, once awake,
  // takes part in before it serves its inbox, or null.
  void WakeOwed(WakeRound* round);
  IObject* GetReciver() override;
  char const* GetReciverId() const override;

  // Both are given before Start.
  void SetReciver(IObject* object);
  void SetRequestDispatcher(IRequestDispatcherCore* dispatcher);

  // How many messages wait in the inbox.
  size_t GetQueuedCount();
  // True when nothing more will be handed to the object without a new arrival: the inbox
  // holds nothing the current filter takes, or no worker runs to take it.
  bool IsSettled() CORVANTIS_EXCLUDES(exitLock);

  struct Node;

 protected:
  // Called by Start and Stop.
  bool OnStart() override CORVANTIS_REQUIRES(controlLock);
  bool OnStop() override CORVANTIS_REQUIRES(controlLock);

 private:
  void ThreadFunc();
  // Whether the worker of that id has left its loop by until (time_point::max: no limit), or,
  // past until, before it is found inside its object.
  bool WaitForLeave(std::thread::id worker, std::chrono::steady_clock::time_point until)
      CORVANTIS_EXCLUDES(exitLock);
  // One step of the worker; false when the object has finished.
  bool TranslateMessage();
  // Detaches the worker's own thread once its object has finished: left joinable until Stop
  // or the destructor, which may come only when the bus ends, every finished object would
  // keep a thread's stack mapped, and a bus whose objects come and go would run out of them.
  void LetThreadGo() CORVANTIS_EXCLUDES(controlLock);
  // code: the message's kind, as its node holds it.
  bool Deliver(IMessage* message, unsigned int code);
  void ReportFailure(IMessage* failed, unsigned int code, char const* kind, char const* text);
  // Puts the message, whose reference it takes, in the arrival slot or in a node on the
  // arrival list; true when the worker sleeps and must be woken.
  bool Arrive(IMessage* message);
  // Puts the message in the slot if the list is empty and the slot free.
  bool ArriveInSlot(IMessage* message, unsigned int code, int priority);
  // The message of the slot, in the resident node, which the list's slot mark stood for.
  Node* TakeSlot();
  // Frees a node the worker has done with; the resident node is kept for GiveSlotBack.
  void Dispose(Node* node);
  // Gives the slot back once the resident node has been served or dropped.
  void GiveSlotBack();
  // Takes part in the wake round that a waker handed this worker, if any.
  void TakePartInRound() CORVANTIS_EXCLUDES(wakeLock);
  // Moves what has arrived into the private queue, in arrival order.
  void TakeArrivals();
  // TakeArrivals when what has arrived could change the next step's choice: the queue is
  // empty or blocked, or an arrival may rank above its lowest priority.
  void TakeArrivalsIfNeeded();
  void AnnouncePriority(int priority);
  void Link(Node* node);
  void Unlink(Node* node);
  void LinkUntested(Node* node);
  void UnlinkUntested(Node* node);
  // Empties the untested list; the nodes on it are off it at once.
  void ClearUntested();
  // Makes filter the one whose refusals the worker keeps (the current memory), resuming what
  // it remembers of the filter when the filter has not changed since.
  void UseFilter(IMessageFilter* filter);
  // Takes every queued message out of the inbox.
  Node* TakeAll();
  // Frees the nodes and their messages; counts them as taken.
  void FreeAll(Node* nodes);
  void FreeNode(Node* node);
  // Whether the worker has nothing to do until a message arrives or the filter changes.
  bool IsIdle() const;
  // Spins briefly while spinning pays, then sleeps until there is work or the worker is
  // stopped.
  void Park();
  // Whether this park should spin before it sleeps: not when a worker this thread has just
  // woken waits for its CPU, nor for a while after spins that found nothing.
  bool SpinPays(bool wokeOntoThisCpu);
  void Wake() CORVANTIS_EXCLUDES(wakeLock);
  // Whether a filter can come without a wake-up (a send handle that tells nobody).
  bool MustPollForFilter() const;
  void OnFilterChanged() override;

  Mutex controlLock;  // serialises Start and Stop
  std::atomic<bool> startedMirror{false};
  std::atomic<bool> running{false};  // the worker's loop goes on while this is set
  std::thread thread CORVANTIS_GUARDED_BY(controlLock);
  // A worker handed from OnStop to Stop, joined outside controlLock.
  std::thread joinable CORVANTIS_GUARDED_BY(controlLock);
  // The worker that let its own thread go when its object finished, for Stop to wait for.
  std::thread::id letGoWorker CORVANTIS_GUARDED_BY(controlLock);

  Mutex exitLock;
  std::condition_variable exited;
  bool workerActive CORVANTIS_GUARDED_BY(exitLock) = false;
  std::thread::id workerId CORVANTIS_GUARDED_BY(exitLock);

  Mutex reciverLock;
  // Written only by SetReciver before Start and by the worker when the object finishes.
  SmartPointer<IObject> reciver CORVANTIS_GUARDED_BY(reciverLock);
  // The worker's copy of reciver, taken when it starts: reciver holds the reference, and only
  // the worker clears it, so the object is handed messages without reciverLock.
  IObject* served = nullptr;
  // Given before Start and read by the worker without a lock.
  SmartPointer<IRequestDispatcherCore> requestDispatcher;
  RequestDispatcher* listenedDispatcher = nullptr;
  std::string reciverId;
  std::string reciverType;

  Mutex wakeLock;
  std::condition_variable wakeup;

  // Shared with senders: the arrival list (newest first) and the counters.
  alignas(64) std::atomic<Node*> arrivals{nullptr};
  std::atomic<uint64_t> arrived{0};
  std::atomic<bool> sleeping{false};  // the worker waits on wakeup, or is about to
  std::atomic<bool> parked{false};    // the worker waits on wakeup, having found nothing to do
  // The CPU of the sender that woke the worker last, and whether the worker then woke up on
  // that CPU (the scheduler placed it beside its waker, behind it).
  std::atomic<int> wakerCpu{-1};
  std::atomic<bool> landsOnWaker{false};
  // A round of wake-ups the waker handed on, with one reference, until the worker takes part.
  std::atomic<WakeRound*> round{nullptr};
  // The arrival slot: taken by the sender that fills it, and given back by the worker once it
  // has done with the resident node that took its message. The three fields are written only
  // by the sender that took the slot, before the list's slot mark publishes them, and read
  // only by the worker that takes the mark.
  std::atomic<bool> slotTaken{false};
  unsigned int slotCode = 0;
  int slotPriority = 0;
  IMessage* slotMessage = nullptr;  // one reference

  // No arrival not yet taken has a higher priority than this, once its sender has announced
  // it (NoArrival when none is announced). Senders only read it while it stays put, so it
  // lives apart from the list that they write.
  static constexpr int NoArrival = INT32_MIN;
  alignas(64) std::atomic<int> arrivalTop{NoArrival};

  // Written by the worker (taken, also by the destructor) and by filter changes, which come
  // mostly from the object on the worker's own thread.
  alignas(64) std::atomic<uint64_t> taken{0};
  std::atomic<uint64_t> filterChanges{0};
  // The worker is inside its object's ProcessMessage: a stop past its bound lets it go.
  std::atomic<bool> inObject{false};

  // The worker's own, from here on.
  Node* const resident;         // the node of the slot's message; queued while the slot is taken
  bool residentServed = false;  // done with, but the slot not yet given back
  Node* first = nullptr;
  Node* last = nullptr;
  Node* firstUntested = nullptr;
  Node* lastUntested = nullptr;
  // Nothing can be taken until a message arrives or the filter changes.
  bool blocked = false;
  // Blocked because no filter is set.
  bool waitingForFilter = false;
  // How many parks are still to sleep without a spin, and how many the last spin in vain
  // made sleep.
  int spinSkips = 0;
  int spinPause = 0;
  // How long the next spin lasts: longer after work that came soon after the worker slept.
  std::chrono::nanoseconds spinLength;
  // The filter fetched at filterChanges == seenChanges, and whether one was fetched at all.
  SmartPointer<IMessageFilter> filter;
  uint64_t seenChanges = 0;
  bool fetched = false;
  // What the worker remembers of a filter that it looked at the inbox with. Every node ahead
  // of frontier in inbox order was refused by the filter, but for the nodes on the untested
  // list while this is the current memory; the nodes from frontier on the filter has not
  // looked at. Only a filter that tells its changes (a MessageFilter) is remembered once
  // another takes its place, and only as long as it stays unchanged: then a scan resumes at
  // its frontier, with the same verdicts as a scan of the whole inbox would give. The filter
  // is held, so that no new filter can reuse its address while nodes carry its serial.
  struct FilterMemory {
    SmartPointer<IMessageFilter> filter;
    MessageFilter const* lasting = nullptr;  // filter, when it tells its changes
    uint64_t revision = 0;                   // lasting's revision when the memory began
    uint64_t serial = 0;                     // marks the nodes the filter refused
    uint64_t used = 0;                       // when it last became the current memory
    Node* frontier = nullptr;
  };
  static constexpr int RememberedFilters = 4;
  FilterMemory memories[RememberedFilters];
  int memoryCount = 0;     // memories in use, from the first on
  int currentMemory = -1;  // the memory of the filter last fetched, or -1
  uint64_t serials = 0;    // the last serial given to a memory
  uint64_t switches = 0;   // counts the changes of the current memory
  // The untested list belongs to the current memory; a node is on it while its listed
  // equals untestedEpoch, which ClearUntested raises.
  uint64_t untestedEpoch = 1;
};

}  // namespace Corvantis::Framework::Kernel
