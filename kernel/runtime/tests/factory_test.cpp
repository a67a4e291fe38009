/*
 * Runs the factory against the fixture units under UnitsRoot and checks what it loads, which text
 * a refusal carries and which types its table holds afterwards. A type already in the table is
 * served without loading or checks; otherwise its library or package is loaded, checked and
 * entered, together with the units it depends on. An entry outlives a failed generation check or a
 * failed dependency, so some tests repeat a call on the same factory to see the second outcome.
 * Tests of load failures and scheme roots build a new FactoryUnderTest per case, so no entry
 * carries over.
 */
#include "kernel/runtime/factory.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/tests/factory_testing.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Testing::NullKernelApi;

// A unit made elsewhere: counts the objects asked of it and tells when it is destroyed.
class CountingUnit : public Exportable<IExtension> {
 public:
  // destroyed may be null, which turns the report off. Otherwise the flag must outlive the unit,
  // because the destructor writes through the pointer.
  explicit CountingUnit(bool* destroyed = nullptr) : destroyed(destroyed) {}
  ~CountingUnit() override {
    if (destroyed) *destroyed = true;
  }
  // The test that enters this unit still expects ColdLoad to return true, so this answer must not
  // decide the outcome for a unit already in the table.
  int Load(std::string const&, IKernelApi*) override { return UnitAbsent; }
  IObject* CreateInstance(IKernelApi*) override {
    ++created;
    return new PlayerStandIn("Counting");
  }
  int created = 0;

 private:
  bool* destroyed;
};

// Builds the whole expected text, so a test also fails when the type or the code is wrong:
// ("Fixture.Missing", 2) ends in "Fixture.Missing. Код проблемы 2."
std::string LoadFailure(char const* type, int code) {
  return std::string("Не удалось загрузить модуль ") + type + ". Код проблемы " + std::to_string(code) + ".";
}

TEST(StandardFactory, CreatesObjectsOfLibraryAndPackageUnits) {
  // Declared before the factory, so it is destroyed after it and covers the factory's whole life.
  PlayerStandInScope players;
  FactoryUnderTest f;
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 1)), "Fixture.Full");
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Declarative", 2)), "Player:Fixture.Declarative");
  // A library without CreateInstance loads and gives no objects.
  EXPECT_EQ(f.factory->CreateInstance("Fixture.MetadataOnly", 1), nullptr);
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.MetadataOnly", 1));
}

TEST(StandardFactory, FailuresNameTheUnitAndTheCode) {
  struct Case {
    char const* type;
    std::string error;
    bool entered;
  };
  // Each row is requested with generation 5, but only the last one gets as far as that check. The
  // failures before it leave no entry in the table.
  Case const cases[] = {
      {"Fixture.Missing", LoadFailure("Fixture.Missing", 2), false},
      {"Fixture.NoMetadata", LoadFailure("Fixture.NoMetadata", 1), false},
      {"Fixture.NullSource", LoadFailure("Fixture.NullSource", 1), false},
      {"Fixture.BadMagic", LoadFailure("Fixture.BadMagic", 2), false},
      {"Fixture.BrokenMetadata",
       "Error loading metadata from : Fixture.BrokenMetadata. Details: Некорректный бинарный файл ''.",
       false},
      {"Fixture.EmptySource",
       "Metadata validation error : Fixture.EmptySource. Details: Файл '" + UnitsRoot +
           "/Fixture.EmptySource.so' [Метаданные модуля] не содержит источников метаданных",
       false},
      // Generation 5 is not served; the unit stays entered all the same.
      {"Fixture.Declarative",
       "Не удалось загрузить модуль Fixture.Declarative. Поколение 5 не поддерживается.", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    FactoryUnderTest f;
    EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->CreateInstance(c.type, 5); }), c.error);
    EXPECT_EQ(f.factory->IsLoaded(c.type), c.entered);
  }
}

TEST(StandardFactory, NamesThatCouldLeaveTheSystemRootAreRefused) {
  // Separators, doubled dots, a line break and the empty name are refused even when the rest
  // spells the existing unit Fixture.Full. The text is the same as for a missing library, code 2.
  char const* const names[] = {"",
                               "../units/Fixture.Full",
                               "units/Fixture.Full",
                               "..\\Fixture.Full",
                               "Fixture.Full\n",
                               "Fixture..Full"};
  FactoryUnderTest f;
  for (char const* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->CreateInstance(name, 0); }), LoadFailure(name, 2));
    EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->ColdLoad(name, 0); }), LoadFailure(name, 2));
    // These two calls refuse without an exception: the table stays unchanged and
    // ActivateLoadedUnit returns false.
    f.factory->AddExtension(name, nullptr);
    EXPECT_FALSE(f.factory->ActivateLoadedUnit(name, 0));
    EXPECT_FALSE(f.factory->IsLoaded(name));
  }
  // A null name is reported as if it were empty.
  EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->CreateInstance(nullptr, 0); }), LoadFailure("", 2));
}

TEST(StandardFactory, GenerationIsCheckedOnTheFirstLoadOnly) {
  {
    FactoryUnderTest f;
    EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 0)), "Fixture.Full");  // 0 skips the check
  }
  FactoryUnderTest f;
  // The first request fails on generation 2 but leaves the unit entered, so the same request below
  // finds it in the table and gets its object.
  EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->CreateInstance("Fixture.Full", 2); }),
            "Не удалось загрузить модуль Fixture.Full. Поколение 2 не поддерживается.");
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Full", 2)), "Fixture.Full");
}

TEST(StandardFactory, DependenciesAreLoadedByTheirValues) {
  FactoryUnderTest f;
  ASSERT_TRUE(f.factory->ColdLoad("Fixture.Dependent", 1));
  EXPECT_TRUE(f.factory->IsLoaded("Corvantis.Waymark.Fixture"));
  // {2, 1} loads generation 1 first, whose check passes; 2 then finds the unit entered.
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.Both"));
  // A text value names no unit to load.
  EXPECT_FALSE(f.factory->IsLoaded("Fixture.Skipped"));
  EXPECT_TRUE(f.api->HasKey("Kernel/Protocols/Fixture.Protocol"));
}

TEST(StandardFactory, DependencyCyclesEnd) {
  FactoryUnderTest f;
  // Must return at all: a load that waited for a unit further up its own dependency chain would
  // hang here.
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.CycleA", 1));
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.CycleA"));
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.CycleB"));
}

TEST(StandardFactory, AFailingDependencyPassesItsFailureAndLeavesTheDependentEntered) {
  FactoryUnderTest f;
  EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->ColdLoad("Fixture.BrokenDependency", 1); }),
            LoadFailure("Fixture.Missing", 2));
  EXPECT_TRUE(f.factory->IsLoaded("Fixture.BrokenDependency"));
  EXPECT_FALSE(f.factory->IsLoaded("Fixture.Missing"));
  // Succeeds although Fixture.Missing is still not loaded: the dependent is in the table, so its
  // dependencies are not tried again.
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.BrokenDependency", 1));
}

TEST(StandardFactory, UnitsMadeElsewhereAreEnteredOnce) {
  FactoryUnderTest f;
  SmartPointer<CountingUnit> first;
  // Attach takes over the reference the new object starts with, which is why AddRef on the second
  // unit returns 2 below and not 3.
  first.Attach(new CountingUnit());
  SmartPointer<CountingUnit> second;
  second.Attach(new CountingUnit());
  f.factory->AddExtension("Fixture.Virtual", first);
  f.factory->AddExtension("Fixture.Virtual", second);
  EXPECT_EQ(second->AddRef(), 2);  // the factory took no reference to the second unit
  second->Release();

  // No file of that name exists: a type in the table is served without loading or checks.
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.Virtual", 9));
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Virtual", 9)), "Player:Counting");
  EXPECT_EQ(first->created, 1);
  EXPECT_EQ(second->created, 0);
}

TEST(StandardFactory, UnitsServedFromTheRegistryArePlayed) {
  PlayerStandInScope players;
  FactoryUnderTest f;
  f.factory->AddExtension("Fixture.Registered", nullptr);
  EXPECT_TRUE(f.factory->ActivateLoadedUnit("Fixture.Activated", 3));
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Registered", 1)), "Player:Fixture.Registered");
  EXPECT_EQ(TypeOf(f.factory->CreateInstance("Fixture.Activated", 1)), "Player:Fixture.Activated");
}

TEST(StandardFactory, ClearReleasesTheUnitsAndKeepsTheRoot) {
  FactoryUnderTest f;
  bool destroyed = false;
  SmartPointer<CountingUnit> unit;
  unit.Attach(new CountingUnit(&destroyed));
  f.factory->AddExtension("Fixture.Virtual", unit);
  // Drops the test's own reference, leaving the factory's as the last one. Clear must then destroy
  // the unit, which sets the flag.
  unit.Release();
  ASSERT_TRUE(f.factory->ColdLoad("Fixture.Full", 1));

  f.factory->Clear();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(f.factory->IsLoaded("Fixture.Full"));
  EXPECT_EQ(std::string(f.factory->GetSystemRoot()), UnitsRoot);
  // Loading again shows that the kept root is still used, not just reported.
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.Full", 1));
}

TEST(StandardFactory, TheSystemRootIsReadAtEveryLoad) {
  FactoryUnderTest f(SchemeMissingRoot);
  EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->ColdLoad("Fixture.Full", 1); }),
            LoadFailure("Fixture.Full", 2));
  f.factory->SetSystemRoot(UnitsRoot.c_str());
  EXPECT_TRUE(f.factory->ColdLoad("Fixture.Full", 1));
  // With an empty root units are looked for in "/".
  f.factory->SetSystemRoot("");
  EXPECT_EQ(std::string(f.factory->GetSystemRoot()), "");
  // Asks for a type not loaded so far. Fixture.Full is in the table by now and would be served
  // whatever the root is.
  EXPECT_EQ(ThrownText<KernelException>([&] { f.factory->ColdLoad("Fixture.Declarative", 1); }),
            LoadFailure("Fixture.Declarative", 2));
}

TEST(StandardFactory, SchemeUnitsLoadedByTypeFollowTheSchemeHost) {
  PlayerStandInScope players;
  struct Case {
    std::string root;
    std::string outcome;  // the object's type or the failure
  };
  // The same type is requested under four roots. Only the unopenable one falls back to the player;
  // the last two fail with codes 1 and 2.
  Case const cases[] = {
      {SchemePresentRoot, "SchemeHost:Fixture.Scheme"},
      {SchemeUnopenableRoot, "Player:Fixture.Scheme"},
      {SchemeNoExportRoot, LoadFailure("Fixture.Scheme", 1)},
      {SchemeMissingRoot, LoadFailure("Fixture.Scheme", 2)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.root);
    FactoryUnderTest f(c.root);
    std::string outcome;
    std::string error = ThrownText<KernelException>(
        [&] { outcome = TypeOf(f.factory->CreateInstance("Fixture.Scheme", 1)); });
    // ThrownText gives "<no exception>" when nothing was thrown. Only then does outcome hold a
    // type; after a failure it is still empty and the error text is compared.
    EXPECT_EQ(error == "<no exception>" ? outcome : error, c.outcome);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
