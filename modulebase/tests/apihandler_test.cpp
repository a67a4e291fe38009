// The rendezvous of an interceptor's replacement object: a call waits until the interceptor
// releases it, keeps a release that came before it waited, never takes a release meant for
// nobody, queues behind the call in progress, and never waits for ever.
#include "modulebase/apihandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace std::chrono_literals;

class IProbeApi : public IExportable {
 public:
  virtual int Probe(int failure) = 0;
};

// A handler whose one call reports whether the interceptor released it, and its result.
class ProbeHandler : public ApiHandler<IProbeApi> {
 public:
  explicit ProbeHandler(std::chrono::milliseconds takeUpLimit = DefaultTakeUpLimit)
      : ApiHandler(takeUpLimit) {}

  int Probe(int failure) override {
    Call call(*this, failure);
    if (!call) return failure;
    entered.set_value();
    released = call.Wait();
    return GetResultCode();
  }

  std::promise<void> entered;
  bool released = false;
};

// A call on its own thread, with the moment it has become the pending call.
struct PendingProbe {
  explicit PendingProbe(ProbeHandler& handler, int failure = -7) {
    auto entered = handler.entered.get_future();
    result = std::async(std::launch::async, [&handler, failure] { return handler.Probe(failure); });
    EXPECT_EQ(entered.wait_for(Testing::HangGuard), std::future_status::ready);
  }
  int Result() {
    EXPECT_EQ(result.wait_for(Testing::HangGuard), std::future_status::ready) << "the call did not return";
    return result.get();
  }
  std::future<int> result;
};

TEST(ApiHandler, ReleaseGivesTheCallItsAnswerWhetherItCameBeforeOrAfterTheWait) {
  SmartPointer<ProbeHandler> handler;
  handler.Attach(new ProbeHandler());
  PendingProbe waiting(*handler);
  handler->TakeUp();
  handler->SetResultCode(5);
  handler->Unlock(false);
  EXPECT_EQ(waiting.Result(), 5);
  EXPECT_TRUE(handler->released);

  // The interceptor answers before the call has reached its wait: the release is kept.
  ApiHandler<IProbeApi>::Call early(*handler, -7);
  handler->TakeUp();
  handler->SetResultCode(6);
  handler->Unlock(false);
  EXPECT_TRUE(early.Wait());
  EXPECT_EQ(handler->GetResultCode(), 6);
}

TEST(ApiHandler, AReleaseWhileNoCallIsPendingIsNotKeptForTheNextCall) {
  SmartPointer<ProbeHandler> handler;
  handler.Attach(new ProbeHandler());
  handler->Unlock(false);
  PendingProbe probe(*handler);
  handler->TakeUp();
  // The next call still waits for a release of its own: the answer below is the one it gets.
  handler->SetResultCode(9);
  handler->Unlock(false);
  EXPECT_EQ(probe.Result(), 9);
}

TEST(ApiHandler, ACallStartsWithItsFailureValueSoAnUnansweredCallFails) {
  struct Case {
    char const* name;
    void (*release)(ProbeHandler&);
    bool released;
  };
  Case const cases[] = {
      {"released without an answer (time-out, uninstall)", [](ProbeHandler& h) { h.Unlock(false); }, true},
      {"answered for another function",
       [](ProbeHandler& h) { h.SetResultCode(1), h.FailPendingCall(), h.Unlock(false); }, true},
      {"abandoned by a failing handler", [](ProbeHandler& h) { h.SetResultCode(1), h.Abandon(); }, false},
      {"closed: the interceptor ends", [](ProbeHandler& h) { h.Close(); }, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<ProbeHandler> handler;
    handler.Attach(new ProbeHandler());
    PendingProbe probe(*handler, -7);
    handler->TakeUp();
    c.release(*handler);
    EXPECT_EQ(probe.Result(), -7);
    EXPECT_EQ(handler->released, c.released);
  }
}

TEST(ApiHandler, ACallThatNoInterceptorTakesUpGivesUpAndAClosedHandlerTakesNoCall) {
  SmartPointer<ProbeHandler> handler;
  handler.Attach(new ProbeHandler(50ms));
  PendingProbe probe(*handler, -7);
  EXPECT_EQ(probe.Result(), -7);
  EXPECT_FALSE(handler->released);

  handler->Close();
  EXPECT_EQ(handler->Probe(-3), -3);
  EXPECT_FALSE(handler->IsCallPending());
}

TEST(ApiHandler, CallsFromSeveralThreadsQueueAndEachGetsItsOwnResult) {
  SmartPointer<ProbeHandler> handler;
  handler.Attach(new ProbeHandler());
  constexpr int Callers = 4;
  std::vector<std::future<int>> results;
  std::vector<std::thread> callers;
  std::vector<std::promise<int>> promises(Callers);
  for (int i = 0; i < Callers; ++i) results.push_back(promises[i].get_future());
  for (int i = 0; i < Callers; ++i)
    callers.emplace_back([&, i] {
      ApiHandler<IProbeApi>::Call call(*handler, -1);
      // The answer is the caller's own number, given while it is the only pending call.
      handler->TakeUp();
      handler->SetResultCode(100 + i);
      handler->Unlock(false);
      call.Wait();
      promises[i].set_value(handler->GetResultCode());
    });
  std::set<int> got;
  for (auto& result : results) got.insert(result.get());
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(got, (std::set<int>{100, 101, 102, 103}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
