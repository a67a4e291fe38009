#pragma once

// The worker thread of one connected object: it takes the messages sent to the object out of
// the object's inbox, one at a time, in priority order and only those that the object's
// current filter takes, and hands each to the object.
//
// The inbox
// ---------
// The rooms of the inbox lie in kernel/inbox/, each with its own contract: senders put messages
// on the arrival list (arrivallist.h); the worker takes the list whole into its priority inbox
// (priorityinbox.h), where priority order, filters and postponing are kept; it waits for work
// as parking.h tells; and it reads the filter, with its postpone flag, as one value from the
// object's send handle (inboxfilter.h), which wakes it at every new filter. This class ties them
// together: the worker's life, the filter it takes messages by, and the delivery to the object.
//
// Delivery
// --------
// A higher priority number is served first, equal priorities in arrival order. A state that
// postpones takes the first message its filter accepts and keeps the others waiting; one that
// does not looks at the first message only and discards it when refused. Without a filter
// nothing is taken. An exception that escapes the object is reported to the sender of the
// failed message as ModuleFailedOnEvent; an object that reports that it has finished ends its
// worker, and what waits is released unprocessed.
//
// Letting go of the object
// ------------------------
// The thread holds its object until it is destroyed, or until the object has finished. An
// object that holds itself through others while it is on its bus (IDepartingObject) is told
// when the thread hands it nothing more: at the end of a worker that was stopped, on that
// worker, or in the destructor when no stopped worker has told it. So an object whose bus
// lets go of it while its machine still runs is freed with the thread.
//
// Threading
// ---------
// Any thread may queue messages (ProcessMessage, Enter, EnterQuietly) and start or stop the
// worker. The worker alone hands messages to the object, never holding a lock while the object
// runs, and alone touches the priority inbox (and the destructor, once the worker is gone).
// controlLock serialises Start and Stop, exitLock guards the worker's presence and reciverLock
// the object.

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
#include "kernel/inbox/arrivallist.h"
#include "kernel/inbox/parking.h"
#include "kernel/inbox/priorityinbox.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/ireciverthread.h"
#include "kernel/runtime/requestdispatcher.h"

namespace Corvantis::Framework::Kernel {

class WakeRound;

class ReciverThread : public Startable<IReciverThread, void>, private Parking::Work {
 public:
  ReciverThread();
  ~ReciverThread() override;

  // -- the worker's life: any thread --

  // Stop waits for the worker unless it is called on the worker itself, which then ends once
  // it returns to its loop. Under a StopBound of the calling thread it waits until the bound's
  // End, and past it only while the worker is outside its object: a worker inside its object
  // then is let go and the object recorded with the bound. Such a worker keeps its own
  // reference to this thread, and so the object, until it leaves.
  bool GetIsStarted() const override;
  void Start() override;
  void Stop() override;

  // -- senders: any thread --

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

  // -- the object: given before Start --

  // home: this is the object's own thread on the bus that connected it, which tells the object
  // when it lets go of it; a thread for an object that keeps the send handle of another bus,
  // where its own thread is, is not.
  void SetReciver(IObject* object, bool home = true);
  void SetRequestDispatcher(IRequestDispatcherCore* dispatcher);
  IObject* GetReciver() override;
  char const* GetReciverId() const override;

  // -- what waits: any thread --

  // How many messages wait in the inbox.
  size_t GetQueuedCount();
  // True when nothing more will be handed to the object without a new arrival: the inbox
  // holds nothing the current filter takes, or no worker runs to take it.
  bool IsSettled() CORVANTIS_EXCLUDES(exitLock);

 protected:
  // Called by Start and Stop.
  bool OnStart() override CORVANTIS_REQUIRES(controlLock);
  bool OnStop() override CORVANTIS_REQUIRES(controlLock);

 private:
  // -- the worker's life (reciverthread.cpp) --
  void ThreadFunc();
  // Whether the worker of that id has left its loop by until (time_point::max: no limit), or,
  // past until, before it is found inside its object.
  bool WaitForLeave(std::thread::id worker, std::chrono::steady_clock::time_point until)
      CORVANTIS_EXCLUDES(exitLock);
  // Detaches the worker's own thread once its object has finished: left joinable until Stop
  // or the destructor, which may come only when the bus ends, every finished object would
  // keep a thread's stack mapped, and a bus whose objects come and go would run out of them.
  void LetThreadGo() CORVANTIS_EXCLUDES(controlLock);
  // Takes part in the wake round that a waker handed this worker, if any.
  void TakePartInRound();
  // Tells the object that it has left its bus, once; never while a worker may still hand it a
  // message.
  void TellObjectItLeft();

  // -- one step of the worker (reciverthread.cpp) --
  // False when the object has finished.
  bool TranslateMessage();
  // Reads the filter, and what its state postpones, when it may have changed since.
  void FetchFilter();
  // Whether the filter fetched is still the one set.
  bool FilterStillSet() const;
  // Moves what has arrived into the priority inbox, in arrival order.
  void TakeArrivals();
  // TakeArrivals when what has arrived could change the next step's choice: the inbox is
  // empty or blocked, or an arrival may rank above its lowest priority.
  void TakeArrivalsIfNeeded();
  // Takes every queued message out of the inbox, the arrivals too.
  InboxNode* TakeAll();
  // Frees the nodes and their messages; counts them as taken.
  void FreeAll(InboxNode* nodes);
  void FreeNode(InboxNode* node);
  void CountTaken() { taken.store(taken.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  // code: the message's kind, as its node holds it.
  bool Deliver(IMessage* message, unsigned int code);
  void ReportFailure(IMessage* failed, unsigned int code, char const* kind, char const* text);

  // -- Parking::Work --
  // Whether the worker has nothing to do until a message arrives or the filter changes.
  bool IsIdle() const;
  bool Waiting() const override;
  // Whether a filter can come without a wake-up (a send handle that tells nobody).
  bool MustPoll() const override;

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
  // reciver, when it is to be told that it has left its bus and has not been yet: set by
  // SetReciver, cleared by the worker (the object finished, or was told at the worker's end)
  // or the destructor, which never run at once.
  std::atomic<IDepartingObject*> departing{nullptr};
  // Given before Start and read by the worker without a lock.
  SmartPointer<IRequestDispatcherCore> requestDispatcher;
  // The filter value of requestDispatcher, when it is a RequestDispatcher: read only after a
  // change, which wakes this worker. Any other handle is asked at every step.
  InboxFilter* filterSetting = nullptr;
  std::string reciverId;
  std::string reciverType;

  // The rooms of the inbox.
  ArrivalList arrivals;
  Parking parking;

  // Written by the worker (taken, also by the destructor).
  alignas(64) std::atomic<uint64_t> taken{0};
  // The worker is inside its object's ProcessMessage: a stop past its bound lets it go.
  std::atomic<bool> inObject{false};
  // A round of wake-ups the waker handed on, with one reference, until the worker takes part:
  // written by wakers too, when they hand a round on.
  std::atomic<WakeRound*> round{nullptr};

  // -- the worker's own, from here on --
  PriorityInbox inbox;
  // Nothing can be taken until a message arrives or the filter changes.
  bool blocked = false;
  // Blocked because no filter is set.
  bool waitingForFilter = false;
  // The filter fetched at filterSetting->Changes() == seenChanges, what its state postpones,
  // and whether one was fetched at all.
  SmartPointer<IMessageFilter> filter;
  bool postpone = false;
  uint64_t seenChanges = 0;
  bool fetched = false;
};

}  // namespace Corvantis::Framework::Kernel
