// The self-test pool: one task at a time, a task asked for while another runs is refused at
// once (the interceptor's thread never waits for a task that may wait for it) unless it has
// said it waits for nothing any more, and Stop joins.
#include "modules/commonapiinterceptor/simplethreadpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Corvantis::Framework::Kernel::CommonApi {
namespace {

TEST(SimpleThreadPool, RefusesATaskWhileOneRunsAndTakesTheNextOnceItHasEnded) {
  SimpleThreadPool<> pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  ASSERT_TRUE(pool.RunAsync([&] {
    started.set_value();
    released.wait();
  }));
  started.get_future().wait();
  EXPECT_FALSE(pool.RunAsync([] {}));
  release.set_value();
  pool.Stop();
  std::atomic<int> ran{0};
  EXPECT_TRUE(pool.RunAsync([&] { ++ran; }));
  pool.Stop();
  EXPECT_EQ(ran.load(), 1);
}

TEST(SimpleThreadPool, ATaskThatWaitsForNothingAnyMoreLetsTheNextStartAfterItsThreadIsJoined) {
  SimpleThreadPool<> pool;
  std::promise<void> finished;
  std::atomic<bool> firstEnded{false};
  ASSERT_TRUE(pool.RunAsync([&] {
    pool.Finish();
    finished.set_value();
    // The short way left to its end, which the next task must not overtake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    firstEnded.store(true);
  }));
  finished.get_future().wait();
  // Finish on a thread of no task changes nothing.
  pool.Finish();
  std::atomic<bool> secondSawFirstEnded{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(pool.RunAsync([&] {
    secondSawFirstEnded.store(firstEnded.load());
    released.wait();
  }));
  // The second is busy: its predecessor's end did not make it look finished.
  EXPECT_FALSE(pool.RunAsync([] {}));
  pool.Finish();
  EXPECT_FALSE(pool.RunAsync([] {}));
  release.set_value();
  pool.Stop();
  EXPECT_TRUE(secondSawFirstEnded.load());
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::CommonApi
