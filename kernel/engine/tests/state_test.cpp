/*
 * Drives a single State by hand, with no machine around it, through its two jobs: looking up
 * transitions by message code and arming a time-out for its owner. What AddTransition puts in
 * comes back as a target from HandleEvent, as the transition's own filter, or as the filter of
 * accepted codes. The time-out tests hand Start a recording owner and read the pending count of
 * the global g_Timers pool. That pool outlives a test, so those tests stop it themselves before
 * they return.
 */
#include "kernel/engine/state.h"

#include <gtest/gtest.h>

#include "kernel/core/exceptions.h"
#include "kernel/engine/timerspool.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/tests/engine_testing.h"
#include "testing/basics.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace EngineTesting;
using Testing::RefCount;

SmartPointer<State> NamedState(char const* name) {
  SmartPointer<State> state;
  state.Attach(new State());
  state->SetName(name);
  return state;
}

std::string TargetName(IState* state, unsigned int code) {
  SmartPointer<IState> target;
  target.Attach(state->HandleEvent(code));
  return target ? target->GetName() : "null";
}

// GetAllowedEvents with a code gives the filter stored with the matching transition; without
// arguments it gives the codes the state accepts. Codes prints them in hexadecimal.
std::string OutgoingCodes(IState* state, unsigned int code) {
  SmartPointer<IMessageFilter> filter;
  filter.Attach(state->GetAllowedEvents(code));
  return Codes(filter);
}

TEST(State, NewStateHasTheDefaults) {
  SmartPointer<State> state = NamedState("A");
  EXPECT_STREQ(state->GetName(), "A");
  EXPECT_EQ(state->GetTimeOut(), -1);
  EXPECT_FALSE(state->GetIsStartState());
  EXPECT_FALSE(state->GetIsStopState());
  EXPECT_FALSE(state->GetIsPostponeFilter());
  EXPECT_EQ(state->GetStateId(), 0);
  EXPECT_FALSE(state->GetIsStarted());
}

TEST(State, LookupTriesTheCodeThenItsProtocolThenZero) {
  SmartPointer<State> source = NamedState("S");
  SmartPointer<State> exact = NamedState("Exact"), protocol = NamedState("Protocol"), any = NamedState("Any");
  SmartPointer<IMessageFilter> f1, f2, f3;
  f1.Attach(MakeMessageFilter({1}));
  f2.Attach(MakeMessageFilter({2}));
  f3.Attach(MakeMessageFilter({3}));
  source->AddTransition(Code::Ping, exact, f1);
  source->AddTransition(Code::Probe, protocol, f2);
  source->AddTransition(0, any, f3);

  // Pong is 700002 and has no entry, so the lookup goes on to Probe, 700000, and yields filter
  // {2}. OtherPing belongs to another protocol and ends at the entry for 0.
  struct Case {
    unsigned int code;
    char const* target;
    char const* filter;
  } const cases[] = {
      {Code::Ping, "Exact", "{1}"},    {Code::Pong, "Protocol", "{2}"}, {Code::Probe, "Protocol", "{2}"},
      {Code::OtherPing, "Any", "{3}"}, {Code::Stop, "Any", "{3}"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(TargetName(source, c.code), c.target) << std::hex << c.code;
    EXPECT_EQ(OutgoingCodes(source, c.code), c.filter) << std::hex << c.code;
  }
}

TEST(State, WithoutTransitionsNothingMatchesAndNothingIsAccepted) {
  SmartPointer<State> state = NamedState("S");
  for (unsigned int code : {0u, Code::Ping, Code::Probe, 0xFFFFFFFFu}) {
    EXPECT_EQ(TargetName(state, code), "null");
    EXPECT_EQ(OutgoingCodes(state, code), "null");
  }
  SmartPointer<IMessageFilter> accepted;
  accepted.Attach(state->GetAllowedEvents());
  EXPECT_EQ(Codes(accepted), "{}");
  EXPECT_FALSE(accepted->Check(static_cast<int>(Code::Ping)));
}

TEST(State, AcceptedEventsAreTheTransitionCodesOrOnlyZero) {
  SmartPointer<State> target = NamedState("T");
  SmartPointer<State> listed = NamedState("Listed");
  listed->AddTransition(Code::Pong, target, nullptr);
  listed->AddTransition(Code::Stop, target, nullptr);
  listed->AddTransition(Code::Probe, target, nullptr);
  SmartPointer<IMessageFilter> filter;
  filter.Attach(listed->GetAllowedEvents());
  EXPECT_EQ(Codes(filter), "{4,700000,700002}");

  SmartPointer<State> catchAll = NamedState("CatchAll");
  catchAll->AddTransition(Code::Pong, target, nullptr);
  // An entry for 0 takes whatever comes, so the list collapses to {0} and Pong is no longer named
  // in it.
  catchAll->AddTransition(0, target, nullptr);
  filter.Attach(catchAll->GetAllowedEvents());
  EXPECT_EQ(Codes(filter), "{0}");
}

TEST(State, AcceptedEventsAreBuiltOnceUntilTheTransitionsAreCleared) {
  SmartPointer<State> state = NamedState("S");
  SmartPointer<State> target = NamedState("T");
  state->AddTransition(Code::Ping, target, nullptr);
  SmartPointer<IMessageFilter> first;
  first.Attach(state->GetAllowedEvents());
  // The filter was built by the call above and is handed out again as the same object, so 700002
  // is missing from it although the transition was added. Transitions have to be in place before
  // the first GetAllowedEvents.
  state->AddTransition(Code::Pong, target, nullptr);
  SmartPointer<IMessageFilter> again;
  again.Attach(state->GetAllowedEvents());
  EXPECT_EQ(first, static_cast<IMessageFilter*>(again));
  EXPECT_EQ(Codes(again), "{700001}");

  // Clearing drops the kept filter along with the transitions, which is why the rebuilt one holds
  // 700002 and not 700001.
  state->ClearTransitions();
  EXPECT_EQ(TargetName(state, Code::Ping), "null");
  state->AddTransition(Code::Pong, target, nullptr);
  SmartPointer<IMessageFilter> rebuilt;
  rebuilt.Attach(state->GetAllowedEvents());
  EXPECT_EQ(Codes(rebuilt), "{700002}");
}

TEST(State, SameTransitionTwiceKeepsTheFirstFilterAndAnotherTargetConflicts) {
  SmartPointer<State> state = NamedState("From");
  SmartPointer<State> first = NamedState("First"), second = NamedState("Second");
  SmartPointer<IMessageFilter> kept, ignored;
  kept.Attach(MakeMessageFilter({1}));
  ignored.Attach(MakeMessageFilter({2}));
  state->AddTransition(Code::Ping, first, kept);
  // Same code and same target is accepted silently; the count of 1 on the second filter shows that
  // the state took no reference on it.
  state->AddTransition(Code::Ping, first, ignored);
  EXPECT_EQ(OutgoingCodes(state, Code::Ping), "{1}");
  EXPECT_EQ(RefCount(ignored), 1);

  try {
    state->AddTransition(Code::Ping, second, nullptr);
    FAIL() << "a conflicting transition was accepted";
  } catch (KernelException const& error) {
    // The message prints the code in decimal: 7340033 is 0x700001, Ping.
    EXPECT_STREQ(error.what(),
                 "Ошибка регистрации перехода (конфликт). Код события: 7340033, текущее состояние: From, "
                 "целевое состояние: Second, уже имеющееся целевое состояние: First");
  }
  EXPECT_EQ(TargetName(state, Code::Ping), "First");
}

TEST(State, StartArmsTheOverrideOrTheOwnTimeOut) {
  struct Case {
    int own;
    // An override of -1 leaves the state's own time-out in force, -2 suppresses it, and 0 or more
    // replaces it: own 500 with -2 arms nothing, own -1 with 300 arms a timer.
    int override;
    bool armed;
  } const cases[] = {
      {500, -1, true}, {500, -2, false}, {-1, -1, false}, {-1, 300, true}, {0, -1, true}, {500, 0, true},
  };
  for (Case const& c : cases) {
    SmartPointer<RecordingContext> owner;
    owner.Attach(new RecordingContext());
    owner->overrides = {c.override};
    SmartPointer<State> state = NamedState("S");
    state->SetTimeOut(c.own);
    size_t const before = g_Timers.PendingCount();
    state->Start(owner);
    // GetIsStarted tells whether a time-out was armed, so it stays false after Start when there is
    // none.
    EXPECT_EQ(state->GetIsStarted(), c.armed) << c.own << " " << c.override;
    // A timer due at once may already have been served.
    if (c.armed && c.own != 0 && c.override != 0) {
      EXPECT_EQ(g_Timers.PendingCount(), before + 1);
    }
    if (!c.armed) {
      EXPECT_EQ(g_Timers.PendingCount(), before);
    }
    state->Stop();
    EXPECT_FALSE(state->GetIsStarted());
    EXPECT_EQ(g_Timers.PendingCount(), before);
    // A time-out due at once may be under way on the pool's thread.
    g_Timers.RemoveTimerAndWait(owner);
  }
  StopTimersPool();
}

TEST(State, DueTimeOutReachesTheOwnerAndDestructionWithdrawsAPendingOne) {
  SmartPointer<RecordingContext> owner;
  owner.Attach(new RecordingContext());
  SmartPointer<State> due = NamedState("Due");
  due->SetTimeOut(0);
  due->Start(owner);
  // The time-out is delivered on the pool's thread, hence the wait; once served it no longer
  // counts as pending, which the exact count of 1 below relies on.
  EXPECT_TRUE(owner->WaitForTimeOuts(1));

  {
    SmartPointer<State> pending = NamedState("Pending");
    // Long enough not to fire before the count is read. No Stop follows, so the closing brace
    // alone has to withdraw the timer.
    pending->SetTimeOut(60000);
    pending->Start(owner);
    EXPECT_EQ(g_Timers.PendingCount(), 1u);
  }
  EXPECT_EQ(g_Timers.PendingCount(), 0u);
  StopTimersPool();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
