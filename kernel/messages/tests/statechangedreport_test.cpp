#include "kernel/messages/statechangedreport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace Corvantis::Framework::Kernel {
namespace {

struct Said {
  int code;
  std::string machine;
  std::string newState;
  std::string oldState;
};

Said Read(IMessage* report) {
  auto text = [report](unsigned int index) {
    SmartPointer<IVariant> value;
    value.Attach(report->GetArgument(index));
    return Variant::ConvertTo<std::string>(value);
  };
  SmartPointer<IVariant> code;
  code.Attach(report->GetArgument(0));
  return {Variant::ConvertTo<int>(code), text(1), text(2), text(3)};
}

void ExpectSays(IMessage* report, Said const& expected) {
  Said const said = Read(report);
  EXPECT_EQ(report->GetKind(), Protocol::G1::Codes::StateChanged);
  EXPECT_EQ(said.code, expected.code);
  EXPECT_EQ(said.machine, expected.machine);
  EXPECT_EQ(said.newState, expected.newState);
  EXPECT_EQ(said.oldState, expected.oldState);
}

SmartPointer<IMessage> Make(StateChangedReport& maker, char const* oldState, char const* newState,
                            unsigned int code) {
  SmartPointer<IMessage> report;
  report.Attach(maker.Make(oldState, newState, code));
  return report;
}

TEST(StateChangedReport, TheSameTransitionAgainReusesTheReportOnlyOnceNobodyElseHoldsIt) {
  StateChangedReport maker("Demo.Machine");
  IMessage* firstIdentity = nullptr;
  std::chrono::system_clock::time_point firstSent;
  {
    SmartPointer<IMessage> first = Make(maker, "Idle", "Busy", 7);
    ExpectSays(first, {7, "Demo.Machine", "Busy", "Idle"});
    firstIdentity = first;
    firstSent = first->GetSendTime();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  SmartPointer<IMessage> again = Make(maker, "Idle", "Busy", 7);
  EXPECT_EQ(static_cast<IMessage*>(again), firstIdentity);
  EXPECT_GT(again->GetSendTime(), firstSent) << "a report that goes again carries a new send time";
  ExpectSays(again, {7, "Demo.Machine", "Busy", "Idle"});

  // Still held (as an inbox or a test keeps it): the next report is another message, and the
  // held one says what it said and keeps its send time.
  std::chrono::system_clock::time_point const heldSent = again->GetSendTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  SmartPointer<IMessage> next = Make(maker, "Idle", "Busy", 7);
  EXPECT_NE(static_cast<IMessage*>(next), static_cast<IMessage*>(again));
  EXPECT_EQ(again->GetSendTime(), heldSent);
  ExpectSays(again, {7, "Demo.Machine", "Busy", "Idle"});
  ExpectSays(next, {7, "Demo.Machine", "Busy", "Idle"});
}

TEST(StateChangedReport, AnotherTransitionIsANewReportWithItsOwnValues) {
  struct Case {
    char const* oldState;
    char const* newState;
    unsigned int code;
    Said said;
  };
  Case const cases[] = {
      {"Idle", "Busy", 7, {7, "M", "Busy", "Idle"}},
      {"Idle", "Busy", 8, {8, "M", "Busy", "Idle"}},  // another code
      {"Busy", "Busy", 8, {8, "M", "Busy", "Busy"}},  // another old state
      {"Busy", "Idle", 8, {8, "M", "Idle", "Busy"}},  // another new state
      {nullptr, nullptr, 8, {8, "M", "", ""}},        // no names: empty texts
      {"", "", 8, {8, "M", "", ""}},                  // the same as no names
  };
  StateChangedReport maker("M");
  IMessage* previous = nullptr;
  for (Case const& c : cases) {
    SmartPointer<IMessage> report = Make(maker, c.oldState, c.newState, c.code);
    ExpectSays(report, c.said);
    previous = report;
  }
  // The last two say the same, so the last one went again.
  EXPECT_EQ(static_cast<IMessage*>(Make(maker, nullptr, nullptr, 8)), previous);
}

// The receiver reads each report and lets it go on its own thread while the maker makes the
// next: the maker writes a report again only after the receiver's last read (the sanitizers
// check the order). Every other round the maker waits until the receiver has let go, so that
// the report goes again; the counter it waits on orders nothing, so only the report's own
// count can order the write after the read.
TEST(StateChangedReport, AReportReleasedOnAnotherThreadIsWrittenOnlyAfterItsLastRead) {
  StateChangedReport maker("M");
  std::atomic<IMessage*> handed{nullptr};
  std::atomic<long> released{0};
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread receiver([&] {
    for (;;) {
      IMessage* report = handed.exchange(nullptr, std::memory_order_acquire);
      if (!report) {
        if (done.load()) return;
        std::this_thread::yield();
        continue;
      }
      Said const said = Read(report);
      if (said.code != 3 || said.newState != "Idle" || said.oldState != "Idle") wrong.fetch_add(1);
      (void)report->GetSendTime();
      report->Release();
      released.fetch_add(1, std::memory_order_relaxed);
    }
  });
  IMessage* previous = nullptr;
  int reused = 0;
  constexpr long Rounds = 4000;
  for (long round = 0; round < Rounds; ++round) {
    if (round % 2 == 0) {
      while (released.load(std::memory_order_relaxed) < round) std::this_thread::yield();
    }
    IMessage* report = maker.Make("Idle", "Idle", 3);
    reused += report == previous;
    previous = report;
    while (handed.load(std::memory_order_relaxed)) std::this_thread::yield();
    handed.store(report, std::memory_order_release);
  }
  done.store(true);
  receiver.join();
  if (IMessage* left = handed.exchange(nullptr)) left->Release();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(reused, Rounds / 2 - 1) << "a report let go of goes again";
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
