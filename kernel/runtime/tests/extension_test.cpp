/*
 * Loads units from prepared library files and compares what Load returns or throws with a table.
 * For a unit that loads, it also checks that the library's metadata has reached the kernel API and
 * what CreateInstance then produces.
 */
#include "kernel/runtime/extension.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/tests/factory_testing.h"
#include "testing/nullkernelapi.h"

namespace Corvantis::Framework::Kernel {
namespace {

using namespace FactoryTesting;
using Testing::NullKernelApi;

struct LibraryCase {
  char const* name;
  std::string root;
  char const* unit;
  int result;
  std::string error;       // the KernelException of Load, or empty
  char const* objectType;  // what CreateInstance gives after a successful Load
};

TEST(Extension, LoadBindsTheLibraryExportsAndMergesItsMetadata) {
  LibraryCase const cases[] = {
      {"every export", UnitsRoot, "Fixture.Full", UnitLoaded, "", "Fixture.Full"},
      {"no CreateInstance", UnitsRoot, "Fixture.MetadataOnly", UnitLoaded, "", "<none>"},
      {"no QueryVendorMetaData", UnitsRoot, "Fixture.NoMetadata", UnitUnusable, "", nullptr},
      {"no metadata source", UnitsRoot, "Fixture.NullSource", UnitUnusable, "", nullptr},
      {"no such file", UnitsRoot, "Fixture.Missing", UnitAbsent, "", nullptr},
      {"a file that is no library", SchemeUnopenableRoot, "Corvantis.Framework.Kernel.SchemeHost", UnitAbsent,
       "", nullptr},
      {"metadata that cannot be read", UnitsRoot, "Fixture.BrokenMetadata", -1,
       "Error loading metadata from : Fixture.BrokenMetadata. Details: Некорректный бинарный файл ''.",
       nullptr},
      {"a source without hives", UnitsRoot, "Fixture.EmptySource", -1,
       "Metadata validation error : Fixture.EmptySource. Details: Файл '" + UnitsRoot +
           "/Fixture.EmptySource.so' [Метаданные модуля] не содержит источников метаданных",
       nullptr},
  };
  for (LibraryCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so a key found below can only come from this unit.
    SmartPointer<NullKernelApi> api;
    api.Attach(new NullKernelApi(NullKernelApi::Unoffered::Throw));
    SmartPointer<Extension> unit;
    unit.Attach(new Extension(c.unit));
    // Keeps -1 when Load throws, as the assignment then never happens; the throwing cases expect
    // this value.
    int result = -1;
    EXPECT_EQ(ThrownText<KernelException>([&] { result = unit->Load(c.root, api); }),
              c.error.empty() ? "<no exception>" : c.error);
    EXPECT_EQ(result, c.result);
    std::string image = std::string("Corvantis/Images/") + c.unit;
    // Metadata may be merged only by a unit that loads, so each failed case must leave the key
    // absent.
    EXPECT_EQ(api->HasKey(image.c_str()), c.objectType != nullptr);
    if (c.objectType) {
      EXPECT_EQ(TypeOf(unit->CreateInstance(api)), c.objectType);
    }
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
