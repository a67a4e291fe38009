#include "kernel/unit/unitexports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

// The kernel library of the output folder, which CTest names in CORVANTIS_BIN.
std::string KernelPath() {
  char const* bin = std::getenv("CORVANTIS_BIN");
  return std::string(bin ? bin : ".") + "/Corvantis.Framework.Kernel.so";
}

// A unit that links the kernel library (kernel/tests/fixtures/throwerunit.cpp) and has none of
// the kernel's entry points of its own, and the kernel library itself.
struct Libraries {
  void* unit = dlopen((std::string(CORVANTIS_FACTORY_FIXTURES) + "/thrower/Fixture.Thrower.so").c_str(),
                      RTLD_NOW | RTLD_LOCAL);
  void* kernel = dlopen(KernelPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  // Both stay loaded, as the kernel keeps its units.
};

TEST(UnitExportsFind, FindsOnlyWhatTheLibraryDefinesItself) {
  Libraries const libraries;
  ASSERT_NE(libraries.unit, nullptr) << dlerror();
  ASSERT_NE(libraries.kernel, nullptr) << dlerror();
  struct Case {
    void* library;
    char const* name;
    bool own;
  };
  Case const cases[] = {
      {libraries.unit, "FixtureThrow", true},
      {libraries.unit, UnitExports::QueryVendorMetaData, false},
      {libraries.unit, UnitExports::ApiEndpoint, false},
      {libraries.unit, UnitExports::CreateInstance, false},
      {libraries.unit, "metadata", false},
      {libraries.unit, "NoSuchExport", false},
      {libraries.kernel, UnitExports::QueryVendorMetaData, true},
      {libraries.kernel, UnitExports::ApiEndpoint, true},
      {libraries.kernel, "metadata", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnitExports::FindOwn(c.library, c.name) != nullptr, c.own);
    if (c.own) {
      EXPECT_EQ(UnitExports::FindOwn(c.library, c.name), dlsym(c.library, c.name));
    }
  }
  // What the unit lacks, a lookup through its handle alone would take from the kernel library.
  EXPECT_EQ(dlsym(libraries.unit, UnitExports::ApiEndpoint),
            dlsym(libraries.kernel, UnitExports::ApiEndpoint));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
