// The module as an object: built by its unit library, its platform object replaced while it
// runs (for the object alone or for its whole library), and its open file kept on both ways
// the module ends.
#include "modules/io/machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/messages/kernelprotocol.h"
#include "modules/io/tests/iotesting.h"

namespace Corvantis::Framework::Kernel::System::Io::Testing {
namespace {

namespace KernelCodes = Kernel::Protocol::G1::Codes;

// The standard file functions, except that reads of files whose path holds "failing" stop
// short with EIO once reading is set to fail. It counts the files it opens.
class FailingReads : public StandardFilePlatformApi {
 public:
  int fopen_s(FILE** file, char const* path, char const* mode) override {
    ++opens;
    failing = std::strstr(path, "failing") != nullptr;
    return StandardFilePlatformApi::fopen_s(file, path, mode);
  }
  unsigned int fread(void* buffer, unsigned int size, unsigned int count, FILE* file) override {
    // The first byte still comes: only the read of the whole content fails.
    if (failReads && failing && count > 1) {
      errno = EIO;
      return 0;
    }
    return StandardFilePlatformApi::fread(buffer, size, count, file);
  }

  std::atomic<int> opens{0};
  std::atomic<bool> failReads{false};

 private:
  bool failing = false;
};

class IoMachine : public IoBus {};

TEST_F(IoMachine, TheUnitLibraryMakesAModuleThatServesRequests) {
  SmartPointer<IObject> made;
  made.Attach(factory->CreateInstance(UnitName, 1));
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->GetType(), UnitName);
  ASSERT_TRUE(bus->Connect("io", static_cast<ICoreObject*>(made.operator->())));
  MakeFile(folder / "data.txt", "data");
  EXPECT_EQ(Exchange({GetText("{dir}/data.txt"), Write("x")}, 2),
            (std::vector<std::string>{"GetTextFileContentAnswer \"data\"", "Error -1"}));
}

TEST_F(IoMachine, AReplacedPlatformObjectServesTheFollowingRequests) {
  Machine& io = ConnectModule();
  MakeFile(folder / "failing.txt", "data");
  SmartPointer<FailingReads> standIn;
  standIn.Attach(new FailingReads());
  standIn->failReads = true;

  // Another API id changes nothing.
  EXPECT_EQ(io.SetPlatformApiEndpoint("CommonApi", standIn.operator->()), nullptr);
  EXPECT_EQ(Exchange({GetText("{dir}/failing.txt")}, 1),
            std::vector<std::string>{"GetTextFileContentAnswer \"data\""});
  EXPECT_EQ(standIn->opens.load(), 0);

  SmartPointer<IExportable> standard;
  standard.Attach(io.SetPlatformApiEndpoint("FileSystem", standIn.operator->()));
  EXPECT_TRUE(standard);
  // A read that comes short is answered with its error alone, never with content.
  EXPECT_EQ(Exchange({GetText("{dir}/failing.txt"), GetBytes("{dir}/failing.txt")}, 2),
            (std::vector<std::string>{"Error 5", "Error 5"}));
  EXPECT_GE(standIn->opens.load(), 2);

  // Null puts a standard object back and hands the stand-in over.
  SmartPointer<IExportable> returned;
  returned.Attach(io.SetPlatformApiEndpoint("FileSystem", nullptr));
  EXPECT_EQ(returned.operator->(), static_cast<IExportable*>(standIn.operator->()));
  int const opensBefore = standIn->opens.load();
  EXPECT_EQ(Exchange({GetText("{dir}/failing.txt")}, 1),
            std::vector<std::string>{"GetTextFileContentAnswer \"data\""});
  EXPECT_EQ(standIn->opens.load(), opensBefore);
}

// The library's ApiEndpoint export swaps FileSystem::Platform: a module object without an
// object of its own follows it.
TEST_F(IoMachine, AnObjectInstalledForTheWholeLibraryServesTheModule) {
  ConnectModule();
  MakeFile(folder / "failing.txt", "data");
  SmartPointer<FailingReads> standIn;
  standIn.Attach(new FailingReads());
  standIn->failReads = true;
  SmartPointer<FileSystem::IPlatformApi> standard;
  standard.Attach(FileSystem::Platform.Exchange(standIn.operator->()));
  EXPECT_EQ(Exchange({GetText("{dir}/failing.txt")}, 1), std::vector<std::string>{"Error 5"});
  SmartPointer<FileSystem::IPlatformApi> returned;
  returned.Attach(FileSystem::Platform.Exchange(nullptr));
  EXPECT_EQ(returned.operator->(), static_cast<FileSystem::IPlatformApi*>(standIn.operator->()));
  EXPECT_EQ(Exchange({GetText("{dir}/failing.txt")}, 1),
            std::vector<std::string>{"GetTextFileContentAnswer \"data\""});
}

// How the module ends while a file is open for writing.
enum class Ending { Stop, PeerFailure };

class IoEnding : public IoBus, public ::testing::WithParamInterface<Ending> {};

TEST_P(IoEnding, WhatWasWrittenIsKept) {
  ConnectModule();
  // The Write is not flushed; the refused Increase tells that it has been handled.
  EXPECT_EQ(Exchange({Rewrite("{dir}/out.txt"), Write("unflushed"), Increase(0)}, 2),
            (std::vector<std::string>{"FileOpened", "Error -2"}));
  switch (GetParam()) {
    case Ending::Stop:
      Send({KernelCodes::Stop, {}});
      ASSERT_TRUE(WaitForEnd());
      break;
    case Ending::PeerFailure:
      // A handler of the client failed on a message of the module's.
      Send({KernelCodes::ModuleFailedOnEvent,
            {Variant(Codes::FileOpened), Variant("KernelException"), Variant("x")}});
      ASSERT_TRUE(WaitForEnd());
      break;
  }
  EXPECT_EQ(FileBytes(folder / "out.txt"), "unflushed");
}

INSTANTIATE_TEST_SUITE_P(Ways, IoEnding, ::testing::Values(Ending::Stop, Ending::PeerFailure),
                         [](auto const& info) {
                           return info.param == Ending::Stop ? "Stop" : "ModuleFailedOnEvent";
                         });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::System::Io::Testing
