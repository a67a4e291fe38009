// The console module's library as the kernel loads it: its exports, its metadata blob, and
// the swap of its platform objects through ApiEndpoint, which reaches the objects that the
// library's machines call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/unit/ivendordatasource.h"
#include "modules/console/tests/consolebus.h"
#include "modules/console/tests/consolefakes.h"

namespace Corvantis::Framework::Kernel::Console::Testing {
namespace {

using ApiEndpointFunction = IExportable* (*)(char const*, IExportable*);
using CreateInstanceFunction = IObject* (*)(IKernelApi*);
using WatermarkFunction = char const* (*)();

// Gives each test two copies of the module: the Machine built into the test, which the base class
// connects as "console", and the loaded library, whose exports are reached through Symbol.
class ConsoleLibrary : public ConsoleOnBus {
 protected:
  void SetUp() override {
    ConsoleOnBus::SetUp();
    char const* const folder = std::getenv("CORVANTIS_BIN");
    ASSERT_NE(folder, nullptr) << "CORVANTIS_BIN names the output folder";
    std::string const path = std::string(folder) + "/Corvantis.Framework.Kernel.Console.so";
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later; the
    // tests find them through this handle.
    library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void TearDown() override {
    ConsoleOnBus::TearDown();
    // The library stays loaded: objects it made may still be released by the bus's threads.
  }

  template <class T>
  T Symbol(char const* name) {
    // dlsym gives the symbol's address, so for a function T is the function pointer itself and for
    // a variable a pointer to that variable.
    return reinterpret_cast<T>(dlsym(library, name));
  }

  static void Release(IExportable* object) {
    if (object) object->Release();
  }

  void* library = nullptr;
};

TEST_F(ConsoleLibrary, ExportsItsEntryPointsAndABlobFollowedByItsLength) {
  for (char const* name :
       {"QueryVendorMetaData", "CreateInstance", "ApiEndpoint", "metadata", "metadata_size",
        "Corvantis_Framework_Kernel_Console_Watermark", "g_Corvantis_Framework_Kernel_Console_Watermark"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  auto const* blob = Symbol<unsigned char const*>("metadata");
  auto const* size = Symbol<std::uint32_t const*>("metadata_size");
  ASSERT_TRUE(blob && size);
  // Checked before *size is read, since reading a misaligned integer is undefined.
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(size) % alignof(std::uint32_t), 0u) << "the length is aligned";
  // With a blob of 400 bytes, say, the length must sit at blob + 400 and hold 400.
  EXPECT_EQ(reinterpret_cast<unsigned char const*>(size), blob + *size)
      << "the length lies right behind the blob";
  EXPECT_EQ(std::memcmp(blob, "YBC", 3), 0);

  auto watermark = Symbol<WatermarkFunction>("Corvantis_Framework_Kernel_Console_Watermark");
  ASSERT_NE(watermark, nullptr);
  std::string const text = watermark();
  // rfind from position 0 can match only at the start, so this is a prefix test; what follows
  // "Release " is left open.
  EXPECT_EQ(
      text.rfind("[WM] Corvantis.Framework.Kernel.Console version: t0257 generation: 1 revision: 0 Release ",
                 0),
      0u)
      << text;
  // Compares addresses, not text: the exported variable must hold the very pointer that the
  // function returns.
  EXPECT_EQ(*Symbol<char const**>("g_Corvantis_Framework_Kernel_Console_Watermark"), watermark());
}

TEST_F(ConsoleLibrary, CreatesADistinctObjectEachTime) {
  auto create = Symbol<CreateInstanceFunction>("CreateInstance");
  ASSERT_NE(create, nullptr);
  SmartPointer<IObject> first;
  first.Attach(create(api));
  SmartPointer<IObject> second;
  second.Attach(create(api));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first->GetType(), "Corvantis.Framework.Kernel.Console");
}

// An object installed through the export is the one a machine of the library calls.
TEST_F(ConsoleLibrary, ApiEndpointSwapsTheObjectsItsMachinesCall) {
  auto endpoint = Symbol<ApiEndpointFunction>("ApiEndpoint");
  auto create = Symbol<CreateInstanceFunction>("CreateInstance");
  ASSERT_TRUE(endpoint && create);
  SmartPointer<IObject> made;
  made.Attach(create(api));
  // A cast across to the interface that Connect takes; null when the made object does not
  // implement it.
  auto* object = dynamic_cast<ICoreObject*>(static_cast<IObject*>(made));
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(bus->Connect("library console", object));

  auto transcript = std::make_shared<Transcript>();
  SmartPointer<RecordingConsole> console;
  console.Attach(new RecordingConsole(transcript));
  SmartPointer<RecordingCommon> common;
  common.Attach(new RecordingCommon(transcript));
  // An unknown id and a null one both give back null, so there is nothing to release here.
  EXPECT_EQ(endpoint("FileSystem", console), nullptr);
  EXPECT_EQ(endpoint(nullptr, console), nullptr);
  // The machine is already connected, so the swap has to reach an existing object, not just later
  // ones.
  IExportable* const firstConsole = endpoint("Console", console);
  IExportable* const firstCommon = endpoint("CommonApi", common);
  EXPECT_NE(firstConsole, nullptr) << "the default object the library started with";
  EXPECT_NE(firstCommon, nullptr);
  Release(firstConsole);
  Release(firstCommon);

  peer->OwnDispatcher()->SendMessage("library console", StatusRequest(12, "intercepted"));
  // Settle sends to "console" only, so its step is repeated by hand: the valid status gets no
  // answer, colour 0 is refused with one, and that single answer shows that both requests were
  // handled.
  peer->OwnDispatcher()->SendMessage("library console", StatusRequest(0, "settle"));
  ASSERT_TRUE(peer->WaitFor(1));
  // Colour and text pass through different platform objects, so this transcript needs both swaps;
  // attribute 7 is set after the line.
  EXPECT_EQ(transcript->Text(), "<12>intercepted\n<7>");

  // A null object puts a new default object in place and hands back the one installed.
  SmartPointer<IExportable> returned;
  returned.Attach(endpoint("Console", nullptr));
  EXPECT_EQ(returned, static_cast<IExportable*>(console.operator->()));
  returned.Attach(endpoint("CommonApi", nullptr));
  EXPECT_EQ(returned, static_cast<IExportable*>(common.operator->()));
  // The same order as in ConsoleOnBus::TearDown, which later clears the bus once more.
  bus->Clear();
  made.Release();
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Testing
