/*
 * Puts one ProtocolReflection under queries from several threads and counts the wrong answers. The
 * first test leaves the registry alone, so each answer must be exact. The second merges new
 * protocols and reconnects the reflection while readers run, so "not found" is accepted there as
 * well. The threads only add to atomic counters, which the main thread checks after joining them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/runtime/protocolreflection.h"
#include "testing/registryfixture.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::MergeTreeText;
using Testing::RegistryFromTreeText;

// A full message code is the protocol number shifted left by 16 bits plus the message number:
// Kernel.Host 5 with CreateInstance 3 gives 0x50003. The lone 1 below a message or an enumeration
// is its generation.
constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Kernel.Host : 5
  Enumerations
    Mode
      1
        A
        B
  Flags
    Access
      1
        Exec
        Read
  Messages
    CreateInstance : 3
      1
        Generation : int
          Default : 1
        ModuleType : string
    Echo : 7
      1
Other : 2
  Messages
    Ping : 1
      1
        At : timestamp_t
          Default : Now
)";

// Every query a thread makes, with the answer it must get. Each round mixes remembered
// answers, registry reads, rescans for an unknown code and descriptor building.
void QueryRound(IProtocolReflection* reflection, int round, std::atomic<int>& failures) {
  // Only the number of failures is kept, not which query failed.
  auto expect = [&](bool ok) {
    if (!ok) failures.fetch_add(1);
  };
  expect(reflection->QueryMessageCode("Kernel.Host.CreateInstance") == 0x50003u);
  // Without a protocol in front, the name is still found under Kernel.Host.
  expect(reflection->QueryMessageCode("Echo") == 0x50007u);
  // Seven different unknown names take turns, so later rounds repeat names already asked for. The
  // answer is the bare code of the protocol Other.
  expect(reflection->QueryMessageCode(("Other.Unknown" + std::to_string(round % 7)).c_str()) == 0x20000u);
  expect(reflection->QueryProtocolCode("Other") == 0x20000u);
  expect(reflection->QueryMessageName(0x20001) == "Other.Ping");
  expect(reflection->QueryMessageName(0x90009).empty());
  int value = 0;
  // The right side of && runs after the call, so it sees the value just written.
  expect(reflection->QueryEnumValueCode("Kernel.Host", "Mode.B", 1, value) && value == 2);
  expect(reflection->QueryEnumValueCode("Mode.A", 1, value) && value == 1);
  expect(reflection->EvalFlagMask("Access:Exec,Read", 6, 1, value) && value == 3);
  expect(reflection->IsFlagExists("Access.Read"));
  SmartPointer<IMessageInfo> info;
  // Odd rounds ask by name and even rounds by code; both must lead to the same message.
  info.Attach(round % 2 ? reflection->QueryMessageDescriptor("Kernel.Host.CreateInstance")
                        : reflection->QueryMessageDescriptor(0x50003u));
  expect(info && info->QueryArgumentIndex(1, "ModuleType") == 1);
  if (info) {
    SmartPointer<IMessage> message;
    message.Attach(info->CreateMessage(1, 0));
    SmartPointer<IVariant> generation;
    // Nothing has set argument 0, Generation, so the 1 read here is the default from the text
    // above.
    generation.Attach(message->GetArgument(0));
    expect(generation && Variant::ConvertTo<int>(generation) == 1);
  }
  info.Attach(reflection->QueryMessageDescriptor("Other.Ping"));
  expect(info && info->HasGeneration(1));
}

TEST(ProtocolReflectionThreadsTest, ConcurrentQueriesGetTheSingleThreadedAnswers) {
  SmartPointer<IRegistry> registry = RegistryFromTreeText(Protocols);
  SmartPointer<ProtocolReflection> reflection;
  reflection.Attach(new ProtocolReflection());
  reflection->Load(registry);

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Adding the thread number shifts the rounds, so neighbouring threads differ in the unknown
      // name and in the kind of descriptor query.
      for (int round = 0; round < 50; ++round) QueryRound(reflection, round + t, failures);
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(ProtocolReflectionThreadsTest, QueriesRaceWithMergesAndReconnection) {
  SmartPointer<IRegistry> registry = RegistryFromTreeText(Protocols);
  SmartPointer<ProtocolReflection> reflection;
  reflection.Attach(new ProtocolReflection());
  reflection->Load(registry);

  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      // Readers run until the main thread has finished its merges, so their number of rounds
      // varies from run to run.
      while (!done.load()) {
        // Disconnected for a moment or not: an answer is the right one or "not found".
        unsigned int const code = reflection->QueryMessageCode("Kernel.Host.Echo");
        if (code != 0x50007u && code != UnknownMessageCode) wrong.fetch_add(1);
        std::string const name = reflection->QueryMessageName(0x20001);
        if (!name.empty() && name != "Other.Ping") wrong.fetch_add(1);
        SmartPointer<IMessageInfo> info;
        info.Attach(reflection->QueryMessageDescriptor("Kernel.Host.CreateInstance"));
        if (info && info->GetKind() != 0x50003u) wrong.fetch_add(1);
      }
    });
  for (int i = 0; i < 30; ++i) {
    // Each pass adds a protocol with one message: for i = 0 it is Late0 with code 100 and the
    // message First.
    MergeTreeText(registry, ("<root>: Kernel/Protocols\nLate" + std::to_string(i) + " : " +
                             std::to_string(100 + i) + "\n  Messages\n    First : 1\n      1\n")
                                .c_str());
    // True for i = 9, 19 and 29. Between Clear and Load the readers may find nothing. The last
    // reconnection follows the last merge, so the reflection ends up connected to the complete
    // registry.
    if (i % 10 == 9) {
      reflection->Clear();
      reflection->Load(registry);
    }
  }
  done.store(true);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  // The last pass has i = 29, so its protocol code is 100 + 29 = 129, and First is message 1.
  EXPECT_EQ(reflection->QueryMessageName((129u << 16) + 1), "Late29.First");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
