#include <gtest/gtest.h>

#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/runtime/factory.h"
#include "kernel/tests/factory_testing.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Testing::NullKernelApi;

TEST(LoadApplicationPackage, EntersEveryImageAndLoadsWhatTheImagesNeed) {
  PlayerStandInScope players;
  FactoryUnderTest f(UnitsRoot);
  // An image already in the registry is served as well, not only the package's.
  f.Merge("<root>: Corvantis\\Images\nFixture.Earlier\n  Generations : {1}\n");

  f.factory->LoadApplicationPackage("Fixture.App");
  for (char const* unit : {"Fixture.App.Main", "Fixture.App.Scheme", "Corvantis.Waymark.Fixture.App",
                           "Fixture.Earlier", "Fixture.Full"})
    EXPECT_TRUE(f.factory->IsLoaded(unit)) << unit;

  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.App.Main", 7)), "Player:Fixture.App.Main");
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Earlier", 0)), "Player:Fixture.Earlier");
  // The dependency was loaded as a library unit.
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 0)), "Fixture.Full");
  // No scheme host in this root: the code is ignored and the scheme is played.
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.App.Scheme", 0)), "Player:Fixture.App.Scheme");
}

TEST(LoadApplicationPackage, SchemesOfThePackageGoToTheSchemeHost) {
  FactoryUnderTest f(SchemePresentRoot);
  f.factory->LoadApplicationPackage("Fixture.SchemeApp");
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.SchemeApp.Scheme", 0)),
            "SchemeHost:Fixture.SchemeApp.Scheme");
  EXPECT_TRUE(f.api->HasKey("Fixture/SchemeHostMarker"));
}

TEST(LoadApplicationPackage, UnitsInTheTableAreKept) {
  FactoryUnderTest f(UnitsRoot);
  ASSERT_TRUE(f.factory->ColdLoad("Fixture.Full", 1));
  f.factory->LoadApplicationPackage("Fixture.App");
  // Still the library unit, not a package served from the registry.
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 0)), "Fixture.Full");
}

TEST(LoadApplicationPackage, Failures) {
  struct Case {
    char const* package;
    std::string error;
  };
  Case const cases[] = {
      {"Fixture.Nowhere", "Некорректный бинарный файл '" + UnitsRoot + "/Fixture.Nowhere.pac'."},
      {"Fixture.BadMagic", "Некорректный бинарный файл '" + UnitsRoot + "/Fixture.BadMagic.pac'."},
      {"Fixture.BrokenApp", "Не удалось загрузить модуль Fixture.Missing. Код проблемы 2."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.package);
    FactoryUnderTest f(UnitsRoot);
    EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->LoadApplicationPackage(c.package); }), c.error);
  }

  // What was merged and entered before the failure stays.
  FactoryUnderTest f(UnitsRoot);
  ThrownText<KernelException>([&] { f.factory->LoadApplicationPackage("Fixture.BrokenApp"); });
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.BrokenApp.Main"));
  EXPECT_TRUE(f.api->HasKey("Corvantis/Images/Fixture.BrokenApp.Main"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
