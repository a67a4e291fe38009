#pragma once

// One worker thread per connected object, with a priority inbox: a higher priority number
// is served first, equal priorities in arrival order, and only messages that the object's
// current inbox filter accepts are handed to the object.
//
// Threading: any thread may queue messages (ProcessMessage) and start or stop the worker;
// the worker alone hands messages to the object, never holding a lock while the object runs.
// Five mutexes, each guarding what its members name: controlLock serialises Start and Stop,
// exitLock the worker's presence, reciverLock the object, inboxLock the inbox; wakeLock is
// taken before inboxLock when both are held and around every wait for work.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/objectbase.h"
#include "kernel/runtime/ireciverthread.h"
#include "kernel/runtime/requestdispatcher.h"

namespace Corvantis::Framework::Kernel {

class ReciverThread : public Startable<IReciverThread, void>, private IFilterChangeListener {
 public:
  ReciverThread() = default;
  ~ReciverThread() override;

  // Start, Stop and GetIsStarted may be called from any thread. Stop waits for the worker
  // unless it is called on the worker itself, which then ends once it returns to its loop.
  bool GetIsStarted() const override;
  void Start() override;
  void Stop() override;

  void ProcessMessage(IMessage* message) override;
  IObject* GetReciver() override;
  char const* GetReciverId() const override;

  // Both are given before Start.
  void SetReciver(IObject* object);
  void SetRequestDispatcher(IRequestDispatcherCore* dispatcher);

  // How many messages wait in the inbox.
  size_t GetQueuedCount();
  // True when nothing more will be handed to the object without a new arrival: the inbox
  // holds nothing the current filter takes, or no worker runs to take it.
  bool IsSettled() CORVANTIS_EXCLUDES(inboxLock, exitLock);

 protected:
  // Called by Start and Stop.
  bool OnStart() override CORVANTIS_REQUIRES(controlLock);
  bool OnStop() override CORVANTIS_REQUIRES(controlLock);

 private:
  struct Node {
    IMessage* message;  // one reference, owned by the node
    unsigned int code;
    int priority;
    uint64_t rejectedBy;  // serial of the filter that last refused it in a postponing scan
    Node* previous;
    Node* next;
    // The list of nodes that the filter of serial untestedSerial has not refused, in inbox
    // order: a postponing scan walks only these, so an arrival behind many postponed
    // messages costs the same as one behind none.
    bool untested;
    Node* previousUntested;
    Node* nextUntested;
  };

  void ThreadFunc();
  // One step of the worker; false when the object has finished.
  bool TranslateMessage();
  bool Deliver(IMessage* message);
  void ReportFailure(IMessage* failed, unsigned int code, char const* kind, char const* text);
  void Unlink(Node* node) CORVANTIS_REQUIRES(inboxLock);
  void LinkUntested(Node* node) CORVANTIS_REQUIRES(inboxLock);
  void UnlinkUntested(Node* node) CORVANTIS_REQUIRES(inboxLock);
  // Makes every queued node untested again, for a filter that has seen none of them.
  void RebuildUntested(uint64_t serial) CORVANTIS_REQUIRES(inboxLock);
  // Takes every queued message out of the inbox.
  Node* TakeAll() CORVANTIS_REQUIRES(inboxLock);
  static void FreeAll(Node* nodes);
  bool IsIdle() CORVANTIS_EXCLUDES(inboxLock);
  // Whether a filter can come without a wake-up (a send handle that tells nobody).
  bool MustPollForFilter() CORVANTIS_EXCLUDES(inboxLock);
  void OnFilterChanged() override;

  Mutex controlLock;  // serialises Start and Stop
  std::atomic<bool> startedMirror{false};
  std::atomic<bool> running{false};  // the worker's loop goes on while this is set
  std::thread thread CORVANTIS_GUARDED_BY(controlLock);
  // A worker handed from OnStop to Stop, joined outside controlLock.
  std::thread joinable CORVANTIS_GUARDED_BY(controlLock);

  Mutex exitLock;
  std::condition_variable exited;
  bool workerActive CORVANTIS_GUARDED_BY(exitLock) = false;
  std::thread::id workerId CORVANTIS_GUARDED_BY(exitLock);

  Mutex reciverLock;
  SmartPointer<IObject> reciver CORVANTIS_GUARDED_BY(reciverLock);
  // Given before Start and read by the worker without a lock.
  SmartPointer<IRequestDispatcherCore> requestDispatcher;
  RequestDispatcher* listenedDispatcher = nullptr;
  std::string reciverId;

  Mutex wakeLock CORVANTIS_ACQUIRED_BEFORE(inboxLock);
  std::condition_variable wakeup;
  Mutex inboxLock;
  Node* first CORVANTIS_GUARDED_BY(inboxLock) = nullptr;
  Node* last CORVANTIS_GUARDED_BY(inboxLock) = nullptr;
  size_t queued CORVANTIS_GUARDED_BY(inboxLock) = 0;
  Node* firstUntested CORVANTIS_GUARDED_BY(inboxLock) = nullptr;
  Node* lastUntested CORVANTIS_GUARDED_BY(inboxLock) = nullptr;
  uint64_t untestedSerial CORVANTIS_GUARDED_BY(inboxLock) = 0;
  // Nothing can be taken until a message arrives or the filter changes.
  bool blocked CORVANTIS_GUARDED_BY(inboxLock) = false;
  // Blocked because no filter is set.
  bool waitingForFilter CORVANTIS_GUARDED_BY(inboxLock) = false;
  std::atomic<uint64_t> filterChanges{0};  // raised under inboxLock

  // Worker only. The filter whose serial marks refused nodes is held, so that no new filter
  // can reuse its address while nodes carry its serial.
  SmartPointer<IMessageFilter> markFilter;
  uint64_t markSerial = 0;
};

}  // namespace Corvantis::Framework::Kernel
