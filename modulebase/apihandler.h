#pragma once

// ApiHandler: the base of an interceptor's replacement platform object, the rendezvous between
// a platform call that a module under test makes and the interceptor that has the tester
// answer it. The derived handler implements the platform interface; each of its operations
// runs on the caller's thread as one Call:
//
//   BOOL SetEvent(void* handle) override {
//     Call call(*this, FALSE);            // queues behind the call in progress
//     if (!call) return FALSE;            // the interceptor has ended: fail at once
//     ...announce the call, send the request to the peer...
//     call.Wait();                        // until the interceptor releases it
//     return GetResultCode();
//   }
//
// and the interceptor's machine, on its own receiver thread, fills the result (SetResultCode
// and the derived handler's out-data) and releases the call with Unlock.
//
// One call at a time: a Call holds the handler's turn from entry to return, so calls made at
// once from several threads queue and each gets its own answer, time-out and out-data. A
// call starts with its failure value as the result code, so a call that no answer fills
// never returns a success value. Unlock releases the call pending at that moment, whether its
// thread is already waiting or still on its way (the release is kept for it); a release while
// no call is pending is not kept for a later one.
//
// A call never waits for ever: it returns when the interceptor releases it; when the handler
// is closed (the interceptor stopped or is gone); or, when the interceptor has not taken it up
// (begun waiting for its answer, with its own time-out) within the take-up limit (10000 ms
// unless the derived handler says otherwise), on its own.
//
// Threading: calls run on any thread; the machine's operations (Unlock, SetResultCode,
// TakeUp, Abandon, Close) on the interceptor's receiver thread or the thread that destroys
// it. One mutex guards the rendezvous state and the result; the derived handler guards its
// out-data with it (DataLock) so that what the machine writes before Unlock is what the
// released caller reads. Sends go out under a second lock (WithSenders), never under the
// first, so that a machine that goes away can detach its senders while no send is under way.

#include <chrono>
#include <condition_variable>
#include <optional>
#include <string>
#include <utility>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

template <class Api>
class ApiHandler : public Exportable<Api> {
 public:
  // How long a call waits for its interceptor to take it up before it gives up.
  static constexpr std::chrono::milliseconds DefaultTakeUpLimit{10000};

  // One intercepted call, on its caller's thread, from entry to return.
  class Call {
   public:
    // Waits for the handler's turn, then makes this the pending call with failureValue as
    // its result code. A closed handler gives a call that is not open.
    Call(ApiHandler& handler, int failureValue) : handler(handler) {
      if (handler.IsClosed()) return;
      turn.emplace(handler.callTurn);
      MutexLock guard(handler.lock);
      if (handler.closed) return;
      handler.pending = true;
      handler.released = false;
      handler.abandoned = false;
      handler.takenUp = false;
      handler.failureValue = failureValue;
      handler.resultCode = failureValue;
      open = true;
    }
    ~Call() {
      if (!open) return;
      MutexLock guard(handler.lock);
      handler.pending = false;
      handler.released = false;
      handler.takenUp = false;
    }
    Call(Call const&) = delete;
    Call& operator=(Call const&) = delete;

    // False when the handler takes no more calls: the operation returns its failure value.
    explicit operator bool() const { return open; }

    // Blocks until the call is released. True when the interceptor released it (an answer, a
    // time-out, an uninstall); false when it was given up without the interceptor's release
    // (closed, never taken up, abandoned).
    bool Wait() { return open && handler.Lock(); }

   private:
    ApiHandler& handler;
    std::optional<MutexLock> turn;  // the handler's callTurn, from the call's start to its return
    bool open = false;
  };

  // -- the rendezvous --

  // Blocks the pending call's thread until it is released (see Call::Wait).
  bool Lock() CORVANTIS_EXCLUDES(lock) {
    MutexLock guard(lock);
    auto const deadline = std::chrono::steady_clock::now() + takeUpLimit;
    while (!released && !closed) {
      if (takenUp) {
        guard.Wait(releasedChanged);
      } else if (!guard.WaitUntil(releasedChanged, deadline) && !released && !closed && !takenUp) {
        return false;
      }
    }
    return released && !abandoned;
  }

  // Releases the pending call and wakes its thread; nothing when no call is pending. The
  // argument has no effect (every caller passes false).
  void Unlock(bool) {
    MutexLock guard(lock);
    if (pending) released = true;
    releasedChanged.notify_all();
  }

  ApiHandler& SetResultCode(int code) {
    MutexLock guard(lock);
    resultCode = code;
    return *this;
  }
  int GetResultCode() const {
    MutexLock guard(lock);
    return resultCode;
  }

  void SetPeerId(char const* peer) {
    MutexLock guard(lock);
    peerId = peer ? peer : "";
  }
  std::string GetPeerId() const {
    MutexLock guard(lock);
    return peerId;
  }

  // -- what the interceptor's machine tells the handler --

  // The interceptor has begun waiting for the pending call's answer: its own time-out now
  // bounds the wait.
  void TakeUp() {
    MutexLock guard(lock);
    if (pending) takenUp = true;
    releasedChanged.notify_all();
  }

  // Gives the pending call its failure value as its result; false when none is pending.
  bool FailPendingCall() {
    MutexLock guard(lock);
    if (pending) resultCode = failureValue;
    return pending;
  }

  bool IsCallPending() const {
    MutexLock guard(lock);
    return pending;
  }

  // The interceptor stopped waiting for the pending call's answer without releasing it (its
  // handler failed): the call is released with its failure value.
  void Abandon() {
    MutexLock guard(lock);
    if (!pending || !takenUp || released) return;
    resultCode = failureValue;
    released = abandoned = true;
    releasedChanged.notify_all();
  }

  // The interceptor ends: the waiting call returns, and every later call returns its failure
  // value at once.
  void Close() {
    MutexLock guard(lock);
    closed = true;
    if (pending) resultCode = failureValue;
    releasedChanged.notify_all();
  }
  bool IsClosed() const {
    MutexLock guard(lock);
    return closed;
  }

 protected:
  explicit ApiHandler(std::chrono::milliseconds takeUpLimit = DefaultTakeUpLimit)
      : takeUpLimit(takeUpLimit) {}

  ~ApiHandler() override {
    // Not while a caller or the machine is still inside the rendezvous.
    MutexLock guard(lock);
  }

  // The lock of the derived handler's out-data, the same that orders Unlock and Lock: held with
  // MutexLock guard(DataLock()), named in CORVANTIS_GUARDED_BY(DataLock()).
  Mutex& DataLock() const CORVANTIS_RETURN_CAPABILITY(lock) { return lock; }

  // Runs send (which sends through the machine's protocol senders) unless the senders have
  // been detached; false then. Never called under DataLock.
  template <class Send>
  bool WithSenders(Send&& send) {
    MutexLock guard(senderLock);
    if (!sendersAttached) return false;
    std::forward<Send>(send)();
    return true;
  }

  // The machine that owns the senders is going away: once this returns no send is under way
  // and none will be made; calls return at once.
  void DetachSenders() {
    {
      MutexLock guard(senderLock);
      sendersAttached = false;
    }
    Close();
  }

 private:
  std::chrono::milliseconds const takeUpLimit;
  Mutex callTurn CORVANTIS_ACQUIRED_BEFORE(lock);  // held by a Call for its whole length
  mutable Mutex lock;
  std::condition_variable releasedChanged;
  int resultCode CORVANTIS_GUARDED_BY(lock) = 0;
  int failureValue CORVANTIS_GUARDED_BY(lock) = 0;
  std::string peerId CORVANTIS_GUARDED_BY(lock);
  bool pending CORVANTIS_GUARDED_BY(lock) = false;
  bool released CORVANTIS_GUARDED_BY(lock) = false;
  bool abandoned CORVANTIS_GUARDED_BY(lock) = false;
  bool takenUp CORVANTIS_GUARDED_BY(lock) = false;
  bool closed CORVANTIS_GUARDED_BY(lock) = false;

  Mutex senderLock;
  bool sendersAttached CORVANTIS_GUARDED_BY(senderLock) = true;
};

}  // namespace Corvantis::Framework::Kernel
