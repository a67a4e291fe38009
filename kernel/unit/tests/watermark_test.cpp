/*
 * Tests the watermark twice: first the text that Make builds from fixed dates, then the text that
 * the built kernel library exports. The second test needs CORVANTIS_BIN to name the folder with
 * the library.
 */
#include "kernel/unit/watermark.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace Corvantis::Framework::Kernel {
namespace {

TEST(Watermark, TextHasTheBuildStampForm) {
  struct Case {
    char const* date;
    char const* time;
    char const* stamp;
  };
  // The second date pads its one-digit day with a space, which must come out as a zero: "Jan  5
  // 2027" gives 2027.01.05.
  Case const cases[] = {
      {"Dec 15 2016", "16:06:18", "2016.12.15 16:06:18"},
      {"Jan  5 2027", "09:00:07", "2027.01.05 09:00:07"},
  };
  for (Case const& c : cases) {
    auto watermark = Watermark::Make("Corvantis.Framework.Kernel.Hex", "t0301", c.date, c.time);
    EXPECT_EQ(std::string(watermark.text), std::string("[WM] Corvantis.Framework.Kernel.Hex version: t0301"
                                                       " generation: 1 revision: 0 Release ") +
                                               c.stamp);
  }
}

TEST(Watermark, TheKernelLibraryExportsItsWatermark) {
  char const* folder = std::getenv("CORVANTIS_BIN");
  ASSERT_NE(folder, nullptr);
  std::string path = std::string(folder) + "/Corvantis.Framework.Kernel.so";
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto function = reinterpret_cast<char const* (*)()>(dlsym(library, "Corvantis_Framework_Kernel_Watermark"));
  // For a variable dlsym returns its address, so the text pointer is one dereference further.
  auto object = static_cast<char const**>(dlsym(library, "g_Corvantis_Framework_Kernel_Watermark"));
  ASSERT_NE(function, nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(function(), *object);
  EXPECT_TRUE(std::regex_match(
      function(),
      std::regex(R"(\[WM\] Corvantis\.Framework\.Kernel version: t\d{4} generation: 1 revision: \d+ )"
                 R"(Release \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d)")))
      << function();
  // The text lies in the library, so it must not be read after this call.
  dlclose(library);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
