/*
 * Loads packages from fixture directories and checks the result code, the keys merged into the
 * registry and the type of object the package then creates. Load comes first, since it decides
 * what CreateInstance gives: a played unit, a scheme host's object or nothing. The player creator,
 * the scheme host binding and the io platform are shared by the whole process, so tests that
 * replace one keep the old value to put back. Smaller tests cover the protocol prefix and the file
 * check.
 */
#include "kernel/runtime/ybcpackage.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/registry/ioplatformapi.h"
#include "kernel/runtime/player.h"
#include "kernel/runtime/playercreator.h"
#include "kernel/tests/factory_testing.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Testing::NullKernelApi;

struct PackageCase {
  char const* name;
  std::string root;
  char const* unit;
  int result;
  char const* objectType;  // with the player stand-in installed; null when nothing is asked
  char const* mergedKey;   // a key that the load leaves in the registry, or null
};

TEST(YbcPackage, LoadMergesThePackageAndBindsItsObjects) {
  PlayerStandInScope players;
  // In the scheme cases the package's own keys are expected even when the result is UnitUnusable
  // or UnitAbsent, so merging does not depend on the host. A host that cannot be opened falls back
  // to the player, whereas a missing host makes the unit absent.
  PackageCase const cases[] = {
      {"a declarative unit is played", UnitsRoot, "Fixture.Declarative", UnitLoaded,
       "Player:Fixture.Declarative", "Kernel/StateMachines/Fixture.Declarative"},
      {"a protocol package only merges", UnitsRoot, "Corvantis.Waymark.Fixture", UnitLoaded, nullptr,
       "Kernel/Protocols/Fixture.Protocol"},
      {"a missing file", UnitsRoot, "Fixture.Missing", UnitAbsent, nullptr, nullptr},
      {"a file with a wrong magic", UnitsRoot, "Fixture.BadMagic", UnitAbsent, nullptr, nullptr},
      // The scheme host in its four states.
      {"a scheme with the scheme host", SchemePresentRoot, "Fixture.Scheme", UnitLoaded,
       "SchemeHost:Fixture.Scheme", "Fixture/SchemeHostMarker"},
      {"a scheme host without CreateInstanceEx", SchemeNoExportRoot, "Fixture.Scheme", UnitUnusable, nullptr,
       "Kernel/Schemes/Fixture.Scheme"},
      {"a scheme host that cannot be opened", SchemeUnopenableRoot, "Fixture.Scheme", UnitLoaded,
       "Player:Fixture.Scheme", "Kernel/Schemes/Fixture.Scheme"},
      {"no scheme host", SchemeMissingRoot, "Fixture.Scheme", UnitAbsent, nullptr,
       "Kernel/Schemes/Fixture.Scheme"},
  };
  for (PackageCase const& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<NullKernelApi> api;
    // A fresh api for each case, so a key found below cannot come from an earlier load.
    api.Attach(new NullKernelApi(NullKernelApi::Unoffered::Throw));
    SmartPointer<YbcPackage> package;
    package.Attach(new YbcPackage(c.unit));
    EXPECT_EQ(package->Load(c.root, api), c.result);
    if (c.mergedKey) {
      EXPECT_TRUE(api->HasKey(c.mergedKey)) << c.mergedKey;
    }
    if (c.objectType) {
      EXPECT_EQ(TypeOf(package->CreateInstance(api)), c.objectType);
    }
  }
}

TEST(YbcPackage, WithoutAPlayerADeclarativeUnitGivesNoObject) {
  // Null removes the player, and the call returns the creator it replaced.
  PlayerCreator const builtIn = InstallPlayerCreator(nullptr);
  SmartPointer<NullKernelApi> api;
  api.Attach(new NullKernelApi(NullKernelApi::Unoffered::Throw));
  SmartPointer<YbcPackage> package;
  package.Attach(new YbcPackage("Fixture.Declarative"));
  // Loading succeeds without a player; the lack shows only when an object is asked for.
  ASSERT_EQ(package->Load(UnitsRoot, api), UnitLoaded);
  EXPECT_EQ(package->CreateInstance(api), nullptr);
  InstallPlayerCreator(builtIn);
}

// Without a stand-in the unit's object is the kernel's own player, typed by the unit; it is
// not connected here, so its machine is never asked for.
TEST(YbcPackage, ByDefaultADeclarativeUnitIsPlayedByTheBuiltInPlayer) {
  SmartPointer<NullKernelApi> api;
  api.Attach(new NullKernelApi(NullKernelApi::Unoffered::Throw));
  SmartPointer<YbcPackage> package;
  package.Attach(new YbcPackage("Fixture.Declarative"));
  ASSERT_EQ(package->Load(UnitsRoot, api), UnitLoaded);
  SmartPointer<IObject> object;
  object.Attach(package->CreateInstance(api));
  ASSERT_TRUE(object);
  EXPECT_NE(dynamic_cast<Player*>(object.operator->()), nullptr);
  EXPECT_STREQ(object->GetType(), "Fixture.Declarative");
}

TEST(YbcPackage, ProtocolPackagesAreKnownByTheirPrefix) {
  EXPECT_TRUE(IsProtocolPackage("Corvantis.Waymark.Kernel"));
  // The prefix includes its final dot: nothing need follow it, but without it the name does not
  // match, and it counts only at the start.
  EXPECT_TRUE(IsProtocolPackage("Corvantis.Waymark."));
  EXPECT_FALSE(IsProtocolPackage("Corvantis.Waymark"));
  EXPECT_FALSE(IsProtocolPackage("Corvantis.Framework.Kernel"));
  EXPECT_FALSE(IsProtocolPackage("X.Corvantis.Waymark.Kernel"));
}

// The scheme host is bound once per process: a second unit gets the same creation function
// and the library's metadata again.
TEST(DeclarativeModuleBase, SchemeHostLibraryStaysLoadedAfterBinding) {
  SmartPointer<NullKernelApi> api;
  api.Attach(new NullKernelApi(NullKernelApi::Unoffered::Throw));
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  std::string const library = SchemePresentRoot + SchemeHostLibraryFile;
  {
    // The unit is destroyed at the end of this block, so the check after it shows that the library
    // does not depend on the unit's lifetime.
    SmartPointer<YbcPackage> unit;
    unit.Attach(new YbcPackage("Some.Scheme"));
    ASSERT_EQ(unit->LoadSchemeLoader(SchemePresentRoot, api, registry), UnitLoaded);
    EXPECT_EQ(unit->GetHandle(), nullptr);
    EXPECT_EQ(TypeOf(unit->CreateInstance(api)), "SchemeHost:Some.Scheme");
  }
  // RTLD_NOLOAD loads nothing: it returns a handle only if the library is already in the process.
  // That handle adds a reference, which the dlclose below gives back.
  void* stillLoaded = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  EXPECT_NE(stillLoaded, nullptr);
  if (stillLoaded) dlclose(stillLoaded);
  EXPECT_TRUE(api->HasKey("Corvantis/Images/Corvantis.Framework.Kernel.SchemeHost"));
}

TEST(ReturnOkIfFileExists, TellsWhetherTheFileOpens) {
  EXPECT_EQ(ReturnOkIfFileExists(UnitsRoot + "/Fixture.Declarative.ybc"), 0);
  EXPECT_EQ(ReturnOkIfFileExists(UnitsRoot + "/Fixture.Missing.ybc"), 2);

  // Detach empties the global pointer and leaves its reference with this raw one. ThrownText
  // catches the exception and EXPECT_EQ does not end the test on a mismatch, so control still
  // reaches the Attach that restores the platform.
  Io::IIoPlatformApi* platform = Io::Platform.Detach();
  EXPECT_EQ(ThrownText<KernelException>([] { ReturnOkIfFileExists(UnitsRoot + "/Fixture.Declarative.ybc"); }),
            "Обращение по неинициализированному указателю p");
  Io::Platform.Attach(platform);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
