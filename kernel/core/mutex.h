#pragma once

// Mutex and MutexLock: std::mutex and a scoped lock over it, annotated so that clang's
// -Wthread-safety checks the lock contracts written with kernel/core/threadannotations.h.
// They cost what std::mutex and std::unique_lock cost.
//
//   Mutex lock;
//   int count CORVANTIS_GUARDED_BY(lock) = 0;
//
//   MutexLock guard(lock);          // held until the end of the scope
//   while (count == 0) guard.Wait(changed);  // a condition variable: std::condition_variable
//   guard.Unlock();                 // given up early, e.g. before calling out
//
// Wait on a condition in a loop in the function that holds the lock, as above, rather than
// with a predicate lambda: the analysis checks the loop's reads, but cannot know that a
// lambda runs with the lock held.
//
// Threading: a Mutex is shared between threads; a MutexLock belongs to the thread that made
// it. Neither is recursive: taking a Mutex that the thread holds deadlocks.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#include "kernel/core/threadannotations.h"

namespace Corvantis::Framework::Kernel {

class CORVANTIS_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(Mutex const&) = delete;
  Mutex& operator=(Mutex const&) = delete;

  void Lock() CORVANTIS_ACQUIRE() { native.lock(); }
  void Unlock() CORVANTIS_RELEASE() { native.unlock(); }
  bool TryLock() CORVANTIS_TRY_ACQUIRE(true) { return native.try_lock(); }

 private:
  friend class MutexLock;
  std::mutex native;
};

class CORVANTIS_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) CORVANTIS_ACQUIRE(mutex) : lock(mutex.native) {}
  // Gives the mutex up unless Unlock already did.
  ~MutexLock() CORVANTIS_RELEASE() {}
  MutexLock(MutexLock const&) = delete;
  MutexLock& operator=(MutexLock const&) = delete;

  // Gives the mutex up before the end of the scope; Lock takes it again.
  void Unlock() CORVANTIS_RELEASE() { lock.unlock(); }
  void Lock() CORVANTIS_ACQUIRE() { lock.lock(); }

  // Gives the mutex up while waiting for a notification of changed and holds it again on
  // return. Wake-ups may be spurious: wait in a loop on the condition.
  void Wait(std::condition_variable& changed) { changed.wait(lock); }
  // As Wait, but returns by deadline at the latest; false when the deadline has passed.
  template <class Clock, class Duration>
  bool WaitUntil(std::condition_variable& changed, std::chrono::time_point<Clock, Duration> const& deadline) {
    return changed.wait_until(lock, deadline) == std::cv_status::no_timeout;
  }
  template <class Rep, class Period>
  bool WaitFor(std::condition_variable& changed, std::chrono::duration<Rep, Period> const& timeout) {
    return changed.wait_for(lock, timeout) == std::cv_status::no_timeout;
  }

 private:
  std::unique_lock<std::mutex> lock;
};

// A reader-writer mutex: many readers at once (ReaderLock) or one writer (WriterLock).
class CORVANTIS_CAPABILITY("mutex") SharedMutex {
 public:
  SharedMutex() = default;
  SharedMutex(SharedMutex const&) = delete;
  SharedMutex& operator=(SharedMutex const&) = delete;

 private:
  friend class ReaderLock;
  friend class WriterLock;
  std::shared_mutex native;
};

class CORVANTIS_SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(SharedMutex& mutex) CORVANTIS_ACQUIRE_SHARED(mutex) : native(mutex.native) {
    native.lock_shared();
  }
  ~ReaderLock() CORVANTIS_RELEASE() { native.unlock_shared(); }
  ReaderLock(ReaderLock const&) = delete;
  ReaderLock& operator=(ReaderLock const&) = delete;

 private:
  std::shared_mutex& native;
};

class CORVANTIS_SCOPED_CAPABILITY WriterLock {
 public:
  explicit WriterLock(SharedMutex& mutex) CORVANTIS_ACQUIRE(mutex) : native(mutex.native) { native.lock(); }
  ~WriterLock() CORVANTIS_RELEASE() { native.unlock(); }
  WriterLock(WriterLock const&) = delete;
  WriterLock& operator=(WriterLock const&) = delete;

 private:
  std::shared_mutex& native;
};

}  // namespace Corvantis::Framework::Kernel
