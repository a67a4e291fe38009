/*
 * Checks a value that holds a filter and a postpone flag and counts its changes for a worker to
 * read. A table of settings is applied step by step to one value, which is read back after each
 * step for the count and the flag in force. Further tests cover the filter that Read hands out,
 * the references held on it, and the wake-up of watching workers, which sleep in a Parking until
 * the count moves on from the one they saw.
 */
#include "kernel/inbox/inboxfilter.h"

#include <gtest/gtest.h>

#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {
// Apart from the other tests' helpers, which a unity build compiles beside these.
namespace InboxFilterTest {

using Testing::NewFilter;
using Testing::RefCount;

// One setting of the value, how many changes the value has had after it and the flag in force
// then (what the worker reads).
struct Setting {
  enum Kind { Filter, Postpone, Drop } kind;
  int filter;  // Filter: 0 none, else one of two filters
  bool postpone;
  // A running total since the value was made, not the step's own increase, so a step that changes
  // nothing repeats the number of the row before.
  uint64_t changes;
  // Differs from postpone where a cleared flag still waits for the next SetFilter.
  bool postponing;
};

struct Case {
  char const* name;
  std::vector<Setting> settings;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the name of the case.
void PrintTo(Case const& c, std::ostream* out) {
  *out << c.name;
}

class InboxFilterCase : public ::testing::TestWithParam<Case> {};

TEST_P(InboxFilterCase, CountsEveryChangeAndNothingElse) {
  SmartPointer<IMessageFilter> filters[] = {nullptr, NewFilter({1}), NewFilter({2})};
  InboxFilter value;
  int step = 0;
  for (Setting const& s : GetParam().settings) {
    if (s.kind == Setting::Filter) value.SetFilter(filters[s.filter]);
    if (s.kind == Setting::Postpone) value.SetPostpone(s.postpone);
    if (s.kind == Setting::Drop) value.Drop();
    SmartPointer<IMessageFilter> read;
    // Starts as the opposite of what is expected, so a Read that left the flag unwritten would
    // fail the check below.
    bool postponing = !s.postponing;
    EXPECT_EQ(value.Read(read, postponing), s.changes) << "step " << step;
    EXPECT_EQ(postponing, s.postponing) << "step " << step;
    ++step;
  }
}

// Rows are positional: a Filter row's third column and a Postpone row's second are not read. In
// TheSameFilterWithAnotherFlagIsAChange, clearing the flag leaves the count at 2 and the flag in
// force true; setting filter 1 again brings the cleared flag into force and counts 3. Setting the
// flag counts 4 at once, so filter 1 after it adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, InboxFilterCase,
    ::testing::Values(Case{"AFilterHeldAlreadyChangesNothing",
                           {{Setting::Filter, 1, false, 1, false},
                            {Setting::Filter, 1, false, 1, false},
                            {Setting::Filter, 2, false, 2, false}}},
                      Case{"KeepingMessagesWaitingIsInForceAtOnce",
                           {{Setting::Postpone, 0, false, 0, false},
                            {Setting::Postpone, 0, true, 1, true},
                            {Setting::Postpone, 0, true, 1, true},
                            {Setting::Filter, 1, false, 2, true},
                            {Setting::Filter, 1, false, 2, true}}},
                      // A state that drops what its filter refuses must not do so by the filter before it.
                      Case{"DroppingThemWaitsForTheFilterItGoesWith",
                           {{Setting::Postpone, 0, true, 1, true},
                            {Setting::Filter, 1, false, 2, true},
                            {Setting::Postpone, 0, false, 2, true},
                            {Setting::Filter, 2, false, 3, false},
                            {Setting::Filter, 2, false, 3, false}}},
                      Case{"TheSameFilterWithAnotherFlagIsAChange",
                           {{Setting::Postpone, 0, true, 1, true},
                            {Setting::Filter, 1, false, 2, true},
                            {Setting::Postpone, 0, false, 2, true},
                            {Setting::Filter, 1, false, 3, false},
                            {Setting::Postpone, 0, true, 4, true},
                            {Setting::Filter, 1, false, 4, true}}},
                      Case{"NoFilterIsAFilterToo",
                           {{Setting::Filter, 0, false, 0, false},
                            {Setting::Filter, 1, false, 1, false},
                            {Setting::Filter, 0, false, 2, false}}},
                      Case{"ADropIsNoChangeAndTheNextFilterIsOne",
                           {{Setting::Filter, 1, false, 1, false},
                            {Setting::Drop, 0, false, 1, false},
                            {Setting::Filter, 1, false, 2, false}}},
                      Case{"NoFilterAfterADropIsAChangeTooSinceTheWorkerStillHoldsTheDroppedOne",
                           {{Setting::Filter, 1, false, 1, false},
                            {Setting::Drop, 0, false, 1, false},
                            {Setting::Filter, 0, false, 2, false},
                            {Setting::Filter, 0, false, 2, false}}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(InboxFilter, ReadGivesTheValueWithTheCountItBelongsTo) {
  InboxFilter value;
  auto filter = NewFilter({1});
  value.SetPostpone(true);
  value.SetFilter(filter);
  SmartPointer<IMessageFilter> read;
  bool postpone = false;
  EXPECT_EQ(value.Read(read, postpone), value.Changes());
  EXPECT_EQ(read, static_cast<IMessageFilter*>(filter));
  EXPECT_TRUE(postpone);
  // The flag set last is what the getter gives, before its filter brings it into force.
  value.SetPostpone(false);
  EXPECT_FALSE(value.GetPostpone());
  // No SetFilter has followed the cleared flag, so the worker's view still postpones although the
  // getter already says otherwise.
  value.Read(read, postpone);
  EXPECT_TRUE(postpone);
}

TEST(InboxFilter, HoldsItsFilterWithOneReferenceUntilDropped) {
  InboxFilter value;
  auto filter = NewFilter({1});
  int32_t const before = RefCount(filter);
  value.SetFilter(filter);
  value.SetFilter(filter);
  // One more, not two: setting the filter already held must not take a second reference.
  EXPECT_EQ(RefCount(filter), before + 1);
  SmartPointer<IMessageFilter> held;
  // Attach takes over the reference that GetFilter hands out, which is why held is released before
  // the last count is compared with before.
  held.Attach(value.GetFilter());
  EXPECT_EQ(held, static_cast<IMessageFilter*>(filter));
  held.Release();
  value.Drop();
  EXPECT_EQ(RefCount(filter), before);
  EXPECT_EQ(value.GetFilter(), nullptr);
}

// A worker that waits for a change of the value, as an inbox's worker waits for its filter.
class WaitsForChange : public Parking::Work {
 public:
  // The count is remembered here, so the object must be made before the change it waits for; made
  // later, it would wait for yet another one.
  WaitsForChange(InboxFilter const& value) : value(value), seen(value.Changes()) {}
  bool Waiting() const override { return value.Changes() == seen; }
  // Without polling, a worker that sleeps depends on the wake-up under test.
  bool MustPoll() const override { return false; }

 private:
  InboxFilter const& value;
  uint64_t const seen;
};

TEST(InboxFilter, ANewFilterWakesTheWatchingWorkers) {
  InboxFilter value;
  Parking first, second;
  value.Watch(&first);
  value.Watch(&second);
  WaitsForChange work(value);
  // Park may return while the work is still waiting, hence the loop. The future must be kept by
  // the caller: one from std::async blocks in its destructor until the thread ends.
  auto park = [&](Parking& parking) {
    return std::async(std::launch::async, [&] {
      while (work.Waiting()) parking.Park(work);
    });
  };
  auto one = park(first);
  auto other = park(second);
  // May run before either worker sleeps; Waiting is then false already and its loop ends without a
  // wake-up.
  value.SetFilter(NewFilter({1}));
  EXPECT_EQ(one.wait_for(Testing::HangGuard), std::future_status::ready);
  EXPECT_EQ(other.wait_for(Testing::HangGuard), std::future_status::ready);
  // The parkings are destroyed before value, so they are taken off it while they still exist.
  value.Unwatch(&first);
  value.Unwatch(&second);
}

}  // namespace InboxFilterTest
}  // namespace
}  // namespace Corvantis::Framework::Kernel
