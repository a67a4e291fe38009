// Which platform objects the console module calls: the library's own unless the kernel gives
// the object others, and a swap while a request runs never frees the object in use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/console/tests/consolebus.h"
#include "modules/console/tests/consolefakes.h"

namespace Corvantis::Framework::Kernel::Console::Testing {
namespace {

// Puts recording objects into the library's holders, as the ApiEndpoint export does, and the
// default objects back afterwards.
class LibraryObjects {
 public:
  LibraryObjects(IExportable* console, IExportable* common) {
    Release(Platform.Exchange(console));
    Release(CommonApi::Platform.Exchange(common));
  }
  ~LibraryObjects() {
    Release(Platform.Exchange(nullptr));
    Release(CommonApi::Platform.Exchange(nullptr));
  }

 private:
  static void Release(IExportable* object) {
    if (object) object->Release();
  }
};

// A new object's one reference, held by the caller.
class ConsolePlatformSwap : public ConsoleOnBus {
 protected:
  std::shared_ptr<Transcript> library = std::make_shared<Transcript>();
  std::shared_ptr<Transcript> own = std::make_shared<Transcript>();
};

TEST_F(ConsolePlatformSwap, ObjectsOfTheLibraryServeUntilTheObjectIsGivenItsOwn) {
  SmartPointer<RecordingConsole> libraryConsole;
  libraryConsole.Attach(new RecordingConsole(library));
  SmartPointer<RecordingCommon> libraryCommon;
  libraryCommon.Attach(new RecordingCommon(library));
  LibraryObjects installed(libraryConsole, libraryCommon);

  Send(StatusRequest(10, "library"));
  Settle(0);
  EXPECT_EQ(library->Text(), "<10>library\n<7>");

  SmartPointer<RecordingConsole> ownConsole;
  ownConsole.Attach(new RecordingConsole(own));
  SmartPointer<RecordingCommon> ownCommon;
  ownCommon.Attach(new RecordingCommon(own));
  // Each swap hands back what the object used until then.
  SmartPointer<IExportable> previous;
  previous.Attach(machine->SetPlatformApiEndpoint("Console", ownConsole));
  EXPECT_EQ(previous, static_cast<IExportable*>(libraryConsole.operator->()));
  previous.Attach(machine->SetPlatformApiEndpoint("CommonApi", ownCommon));
  EXPECT_EQ(previous, static_cast<IExportable*>(libraryCommon.operator->()));
  Send(StatusRequest(12, "own"));
  Settle(0);
  EXPECT_EQ(own->Text(), "<12>own\n<7>");

  // Without an object of its own it follows the library's objects again.
  previous.Attach(machine->SetPlatformApiEndpoint("Console", nullptr));
  EXPECT_EQ(previous, static_cast<IExportable*>(ownConsole.operator->()));
  previous.Attach(machine->SetPlatformApiEndpoint("CommonApi", nullptr));
  EXPECT_EQ(previous, static_cast<IExportable*>(ownCommon.operator->()));
  Send(WriteRequest("again"));
  Settle(0);
  EXPECT_EQ(library->Text(), "<10>library\n<7>again");
  EXPECT_EQ(own->Text(), "<12>own\n<7>");
}

TEST_F(ConsolePlatformSwap, OtherApiIdsChangeNothing) {
  SmartPointer<RecordingConsole> console;
  console.Attach(new RecordingConsole(own));
  for (char const* id : {"FileSystem", "console", "", static_cast<char const*>(nullptr)})
    EXPECT_EQ(machine->SetPlatformApiEndpoint(id, console), nullptr) << (id ? id : "null");
  Install("Console", console);
  Install("CommonApi", Adopt(new RecordingCommon(own)));
  Send(WriteRequest("kept"));
  Settle(0);
  EXPECT_EQ(own->Text(), "kept");
}

// An object of another interface leaves the object without one: its requests fail, and the
// kernel reports them to the requester, until it is given one again.
TEST_F(ConsolePlatformSwap, ObjectOfAnotherInterfaceLeavesNone) {
  SmartPointer<RecordingConsole> console;
  console.Attach(new RecordingConsole(own));
  Install("Console", console);
  Install("CommonApi", console);
  Send(WriteRequest("lost"));
  EXPECT_EQ(Settle(1), (std::vector<std::string>{"ModuleFailedOnEvent 30002 std::exception [RT] Обращение по "
                                                 "неинициализированному указателю p from console"}));
  EXPECT_EQ(machine->SetPlatformApiEndpoint("CommonApi", Adopt(new RecordingCommon(own))), nullptr)
      << "it held none";
  Send(WriteRequest("written"));
  Settle(0);
  EXPECT_EQ(own->Text(), "written");
}

// GetLine waits in ReadFile while the kernel swaps the object and releases the old one at
// once: the old object lives until the read is over, then goes.
TEST_F(ConsolePlatformSwap, SwapDuringAReadKeepsTheObjectInUseAlive) {
  auto* reading = new RecordingCommon(own);
  std::shared_ptr<std::atomic<bool>> const destroyed = reading->destroyed;
  Install("Console", Adopt(new RecordingConsole(own)));
  Install("CommonApi", reading);
  reading->Release();  // the machine holds the only reference now
  Send(GetLineRequest());
  ASSERT_TRUE(reading->WaitForBlockedRead());

  SmartPointer<RecordingCommon> next;
  next.Attach(new RecordingCommon(own));
  Install("CommonApi", next);
  EXPECT_FALSE(destroyed->load()) << "freed while its ReadFile runs";
  reading->Feed("line\n");
  EXPECT_EQ(Settle(1), (std::vector<std::string>{"GetLineAnswer \"line\" from console"}));
  EXPECT_TRUE(destroyed->load()) << "kept after the read";

  Send(WriteRequest("next"));
  Settle(0);
  EXPECT_EQ(own->Text(), "next");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Testing
