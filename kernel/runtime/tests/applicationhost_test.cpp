// The application host: start-up from a command line, the waits for the main object, the
// messages it sends the main object, and repeated start/stop cycles.

#include "kernel/runtime/applicationhost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/tests/busfakes.h"
#include "testing/buslog.h"
#include "testing/countingids.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace Testing;

// Runs each test against a fake factory, counted ids and a fresh registry. Every bus object the
// factory makes is also kept in made, so a test can look into it, and for that reason made must be
// emptied before the count of living objects can reach zero.
class ApplicationHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    factory.Attach(new FakeFactory(&log));
    factory->onCreate = [this](BusObject* object) {
      std::lock_guard<std::mutex> guard(madeLock);
      made.emplace_back(object);
    };
    ids.Attach(new CountingIds());
    registry.Attach(new Registry());
  }

  void TearDown() override {
    // The host goes first, then the test's own references; an object still alive after both was
    // kept by something else.
    host.Release();
    made.clear();
    EXPECT_EQ(log.alive.load(), 0);
  }

  // Starts with the program path and the given arguments; the host, or null.
  void Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/bin/app");
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must not change from here on. The
    // closing null is not counted: "-host Test.Main" gives a count of 3 and four entries.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    host.Attach(
        StartApplicationHost(registry, factory, ids, static_cast<int>(arguments.size()), argv.data()));
  }

  // Reads an option from the registry record and not from the host, so it also works after a start
  // that gave no host.
  std::string OptionText(char const* path) {
    SmartPointer<IRegistryKey> options;
    options.Attach(registry->Open("Kernel/Host/CommandLine/Options", true));
    SmartPointer<IVariant> value;
    value.Attach(options->GetKeyValue(path));
    return value ? Variant::ConvertTo<std::string>(value) : "<none>";
  }

  // The downcast holds because the tests fill host only from StartApplicationHost; it reaches
  // members that the interface lacks.
  ApplicationHost* Host() { return static_cast<ApplicationHost*>(static_cast<IApplicationHost*>(host)); }

  BusLog log;
  SmartPointer<FakeFactory> factory;
  SmartPointer<CountingIds> ids;
  SmartPointer<Registry> registry;
  SmartPointer<IApplicationHost> host;
  std::mutex madeLock;
  std::vector<SmartPointer<BusObject>> made;
};

// The counting ids make the addresses predictable: the main object gets "1" and its child bus "2".
TEST_F(ApplicationHostTest, StartCreatesTheMainObjectWithItsChildBusAndSendsStart) {
  Start({"-host", "Test.Main", "-v", "3"});
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->GetIsStarted());
  EXPECT_EQ(Host()->GetMainAddress(), "1");
  // Start arrives with an empty source, unlike messages sent through TransmitMessage, which carry
  // "environment".
  EXPECT_TRUE(log.WaitFor(Entry("1", Protocol::G1::Codes::Start, "", "1")));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->ChildAddress(), "2");
  ASSERT_TRUE(made[0]->Controller());
  EXPECT_TRUE(made[0]->Controller()->HasAddress("master"));
  EXPECT_EQ(OptionText("host"), "Test.Main");
  EXPECT_EQ(OptionText("v"), "3");
  EXPECT_TRUE(factory->packages.empty());
  // A second Start makes no second main object.
  host->Start(nullptr);
  EXPECT_EQ(made.size(), 1u);
  // A time-out of 0 only asks: true while the main object is there, false after Stop.
  EXPECT_TRUE(host->WaitForExist(0));
  host->Stop();
  EXPECT_FALSE(host->GetIsStarted());
  EXPECT_FALSE(host->WaitForExist(0));
}

struct PackageOptionCase {
  std::vector<std::string> arguments;
  char const* package;
};

// A single value is passed as it is, a flag becomes the text of boolean true, and several values
// become the text of a sorted array, so "y x" gives "{x, y}".
TEST_F(ApplicationHostTest, OptionANamesTheApplicationPackageAsText) {
  PackageOptionCase const cases[] = {
      {{"-a", "pkg"}, "pkg"},
      {{"-a"}, "True"},
      {{"-a", "y", "x"}, "{x, y}"},
  };
  for (auto const& c : cases) {
    // The factory is shared by the three cases, so the packages of the case before must go.
    factory->packages.clear();
    std::vector<std::string> arguments = c.arguments;
    // Placed last, "-host" also ends the values of "-a"; otherwise its words would be read as more
    // packages.
    arguments.insert(arguments.end(), {"-host", "Test.Quick"});
    Start(arguments);
    ASSERT_TRUE(host);
    host->WaitForExist();
    EXPECT_EQ(factory->packages, std::vector<std::string>{c.package});
  }
}

// Without a dash, "host" is a positional word: the option exists but has no value, so the main
// type is empty and the start returns null.
TEST_F(ApplicationHostTest, AnEmptyMainTypeStartsNothing) {
  Start({"host"});
  EXPECT_FALSE(host);
  EXPECT_TRUE(made.empty());
  // The command line is recorded all the same.
  EXPECT_EQ(OptionText("host"), "");
}

// A missing type is reported by an exception, not by a null host as an empty type is. The whole
// text is compared, with the type name in it.
TEST_F(ApplicationHostTest, AMainTypeThatCannotBeMadeFailsTheStart) {
  std::vector<std::string> arguments{"/bin/app", "-host", "Missing.Type"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  try {
    host.Attach(StartApplicationHost(registry, factory, ids, 3, argv.data()));
    ADD_FAILURE() << "no exception";
  } catch (KernelException const& e) {
    EXPECT_STREQ(e.what(), "Объект типа Missing.Type создать не удалось");
  }
}

TEST_F(ApplicationHostTest, WaitForExistReturnsOnceTheMainObjectHasLeftAndStopsTheHost) {
  Start({"-host", "Test.Main"});
  ASSERT_TRUE(host);
  SmartPointer<IMessage> leave;
  leave.Attach(new Message(static_cast<int>(LeaveCode), 1));
  EXPECT_TRUE(host->TransmitMessage(leave));
  // The host stamps the source into the caller's own message.
  EXPECT_STREQ(leave->GetSourceId(), "environment");
  host->WaitForExist();
  EXPECT_FALSE(host->GetIsStarted());
  EXPECT_TRUE(log.WaitFor(Entry("1", LeaveCode, "environment", "1")));
  EXPECT_FALSE(host->TransmitMessage(leave));
  EXPECT_FALSE(host->TransmitMessage(nullptr));
  // The host is still held here, so a count of zero shows that a stopped host keeps no bus object
  // alive.
  made.clear();
  EXPECT_EQ(log.alive.load(), 0);
}

TEST_F(ApplicationHostTest, TimedWaitAnswersWhetherTheMainObjectIsStillThere) {
  Start({"-host", "Test.Main"});
  ASSERT_TRUE(host);
  // Any signal ends the wait, however long the time-out.
  std::atomic<bool> returned{false};
  // Needs no atomic: the waiter writes it before it ends, and it is read only after the join.
  bool stillThere = false;
  std::thread waiter([&] {
    stillThere = host->WaitForExist(24u * 3600u * 1000u);
    returned = true;
  });
  // One signal could come before the waiter has begun to wait and be lost, so signals are repeated
  // until it returns. The day-long time-out keeps the wait from passing by simply running out.
  while (!returned) {
    NotifyHost();
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_TRUE(stillThere);
  // A short time-out runs out with the main object still there.
  EXPECT_TRUE(host->WaitForExist(1));
  SmartPointer<IMessage> leave;
  leave.Attach(new Message(static_cast<int>(LeaveCode), 1));
  host->TransmitMessage(leave);
  // A true answer may come from an unrelated signal, so the wait is repeated until the main object
  // is gone.
  while (host->WaitForExist(24u * 3600u * 1000u)) {
  }
  // It does not stop the host.
  EXPECT_TRUE(host->GetIsStarted());
  EXPECT_FALSE(host->WaitForExist(0));
  // The untimed wait returns at once for a main object that has left, and it is this call that
  // stops the host.
  host->WaitForExist();
  EXPECT_FALSE(host->GetIsStarted());
}

TEST_F(ApplicationHostTest, TerminateSendsOneStopToTheMainObjectOnly) {
  Start({"-host", "Test.Main"});
  ASSERT_TRUE(host);
  // The child is there so that a Stop passed on to the main object's own bus would show in the
  // log.
  made[0]->Controller()->CreateInstance("Test.Child", 0, "C");
  host->Terminate();
  std::string const stop = Entry("1", Protocol::G1::Codes::Stop, "", "1");
  EXPECT_TRUE(log.WaitFor(stop));
  // A later message shows that nothing else was queued before it.
  SmartPointer<IMessage> probe;
  probe.Attach(new Message(0x50002, 1));
  host->TransmitMessage(probe);
  EXPECT_TRUE(log.WaitFor(Entry("1", 0x50002, "environment", "1")));
  // Counted only after the probe has been logged, when a second Stop queued before it would have
  // been logged too.
  EXPECT_EQ(log.CountOf(stop), 1u);
  EXPECT_EQ(log.CountOf(Entry("C", Protocol::G1::Codes::Stop, "", "")), 0u);
  EXPECT_TRUE(host->ColdLoad("Test.Unit", 1));
  EXPECT_EQ(factory->coldLoads, std::vector<std::string>{"Test.Unit"});
  host->Stop();
}

// The count is checked in each cycle, so a leftover object is reported with the number of the
// cycle that left it.
TEST_F(ApplicationHostTest, RepeatedStartAndStopLeavesNothingBehind) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    Start({"-host", "Test.Quick"});
    ASSERT_TRUE(host) << cycle;
    host->WaitForExist();
    ASSERT_FALSE(host->GetIsStarted()) << cycle;
    host.Release();
    {
      std::lock_guard<std::mutex> guard(madeLock);
      made.clear();
    }
    ASSERT_EQ(log.alive.load(), 0) << cycle;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
