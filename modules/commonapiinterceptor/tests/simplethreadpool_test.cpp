// The self-test pool: one task at a time, a task asked for while another runs is refused at
// once (the interceptor's thread never waits for a task that may wait for it), and Stop joins.
#include "modules/commonapiinterceptor/simplethreadpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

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

}  // namespace
}  // namespace Corvantis::Framework::Kernel::CommonApi
