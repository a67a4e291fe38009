#pragma once

// One worker thread per connected object, with a priority inbox: a higher priority number
// is served first, equal priorities in arrival order, and only messages that the object's
// current inbox filter accepts are handed to the object.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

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

 protected:
  bool OnStart() override;
  bool OnStop() override;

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
  void Unlink(Node* node);
  void LinkUntested(Node* node);
  void UnlinkUntested(Node* node);
  // Makes every queued node untested again, for a filter that has seen none of them.
  void RebuildUntested(uint64_t serial);
  // Takes every queued message out of the inbox; the caller holds inboxLock.
  Node* TakeAll();
  static void FreeAll(Node* nodes);
  bool IsIdle();
  // Whether a filter can come without a wake-up (a send handle that tells nobody).
  bool MustPollForFilter();
  void OnFilterChanged() override;

  std::mutex controlLock;  // serialises Start and Stop
  std::atomic<bool> startedMirror{false};
  std::atomic<bool> running{false};  // the worker's loop goes on while this is set
  std::thread thread;
  std::thread joinable;  // a worker handed from OnStop to Stop, joined outside controlLock

  std::mutex exitLock;
  std::condition_variable exited;
  bool workerActive = false;  // guarded by exitLock
  std::thread::id workerId;   // guarded by exitLock

  std::mutex reciverLock;
  SmartPointer<IObject> reciver;
  SmartPointer<IRequestDispatcherCore> requestDispatcher;
  RequestDispatcher* listenedDispatcher = nullptr;
  std::string reciverId;

  std::mutex wakeLock;  // taken before inboxLock when both are held
  std::condition_variable wakeup;
  std::mutex inboxLock;
  Node* first = nullptr;
  Node* last = nullptr;
  size_t queued = 0;
  Node* firstUntested = nullptr;
  Node* lastUntested = nullptr;
  uint64_t untestedSerial = 0;
  // Nothing can be taken until a message arrives or the filter changes.
  bool blocked = false;
  bool waitingForFilter = false;           // blocked because no filter is set
  std::atomic<uint64_t> filterChanges{0};  // raised under inboxLock

  // Worker only. The filter whose serial marks refused nodes is held, so that no new filter
  // can reuse its address while nodes carry its serial.
  SmartPointer<IMessageFilter> markFilter;
  uint64_t markSerial = 0;
};

}  // namespace Corvantis::Framework::Kernel
