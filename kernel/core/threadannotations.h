#pragma once

// Lock contracts that the compiler checks. Under clang with -Wthread-safety (the `clang`
// configure preset) every member marked CORVANTIS_GUARDED_BY(m) may only be touched with m
// held, every function marked CORVANTIS_REQUIRES(m) only called with m held, and so on; a
// breach is a compile error. Under g++ the macros expand to nothing.
//
// Use them with the annotated Mutex and MutexLock of kernel/core/mutex.h: the standard
// mutexes of libstdc++ carry no annotations, so the analysis cannot see them. The macros
// follow clang's capability attributes one to one:
//   CORVANTIS_GUARDED_BY(m)          a member read and written only with m held
//   CORVANTIS_PT_GUARDED_BY(m)       what a pointer member points to, likewise
//   CORVANTIS_REQUIRES(m...)         a function called only with m held ("the caller holds m")
//   CORVANTIS_EXCLUDES(m...)         a function that takes m itself: not called with m held
//   CORVANTIS_ACQUIRE / _RELEASE     a function that takes or gives up m and returns so
//   CORVANTIS_TRY_ACQUIRE(ok, m)     a function that took m when it returns ok
//   CORVANTIS_ACQUIRED_BEFORE(m...)  a lock order: this mutex is taken before m when both are
//   CORVANTIS_ASSERT_CAPABILITY(m)   a run-time check that m is held
//   CORVANTIS_RETURN_CAPABILITY(m)   a function that returns m
//   CORVANTIS_NO_THREAD_SAFETY_ANALYSIS  a function the analysis cannot follow; say why
//
// Threading: declarations only; nothing here runs.

#if defined(__clang__)
#define CORVANTIS_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define CORVANTIS_THREAD_ANNOTATION(x)
#endif

#define CORVANTIS_CAPABILITY(name) CORVANTIS_THREAD_ANNOTATION(capability(name))
#define CORVANTIS_SCOPED_CAPABILITY CORVANTIS_THREAD_ANNOTATION(scoped_lockable)
#define CORVANTIS_GUARDED_BY(x) CORVANTIS_THREAD_ANNOTATION(guarded_by(x))
#define CORVANTIS_PT_GUARDED_BY(x) CORVANTIS_THREAD_ANNOTATION(pt_guarded_by(x))
#define CORVANTIS_ACQUIRED_BEFORE(...) CORVANTIS_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define CORVANTIS_ACQUIRED_AFTER(...) CORVANTIS_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define CORVANTIS_REQUIRES(...) CORVANTIS_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define CORVANTIS_EXCLUDES(...) CORVANTIS_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define CORVANTIS_ACQUIRE(...) CORVANTIS_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define CORVANTIS_ACQUIRE_SHARED(...) CORVANTIS_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define CORVANTIS_REQUIRES_SHARED(...) CORVANTIS_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define CORVANTIS_RELEASE(...) CORVANTIS_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define CORVANTIS_TRY_ACQUIRE(...) CORVANTIS_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define CORVANTIS_ASSERT_CAPABILITY(x) CORVANTIS_THREAD_ANNOTATION(assert_capability(x))
#define CORVANTIS_RETURN_CAPABILITY(x) CORVANTIS_THREAD_ANNOTATION(lock_returned(x))
#define CORVANTIS_NO_THREAD_SAFETY_ANALYSIS CORVANTIS_THREAD_ANNOTATION(no_thread_safety_analysis)
