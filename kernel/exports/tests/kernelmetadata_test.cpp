// The kernel library's embedded metadata, as the built library exports it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/registry/registry.h"
#include "kernel/tests/ybc_testing.h"
#include "kernel/unit/buildstamp.h"
#include "kernel/unit/vendordatasource.h"

namespace {

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::YbcTesting;

// The deliverables' folder: CORVANTIS_BIN as the test harness sets it, else the build's bin
// folder beside this program's folder.
std::string KernelLibraryPath() {
  char const* bin = std::getenv("CORVANTIS_BIN");
  // The link gives this program's full path; a program in build/tests, for example, leads to
  // build/tests/../bin.
  std::filesystem::path folder =
      bin ? std::filesystem::path(bin)
          : std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "bin";
  return (folder / "Corvantis.Framework.Kernel.so").string();
}

// Opens the built library for each test and reads its two exported symbols, the metadata image and
// its size. Tests look either at the raw bytes, at the separate hives or, through MergedDump, at
// the registry that results from them.
class KernelMetadata : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves all functions at once, so a missing symbol fails here with dlerror's text.
    // RTLD_LOCAL keeps the library's symbols from serving later loaded libraries.
    library = dlopen(KernelLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    image = static_cast<unsigned char const*>(dlsym(library, "metadata"));
    // dlsym gives the address of the variable, so the size itself is read by dereferencing it,
    // after both null checks.
    auto const* size = static_cast<std::uint32_t const*>(dlsym(library, "metadata_size"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(size, nullptr);
    // A copy of its own, while image points into the library and is valid only until dlclose.
    bytes.assign(image, image + *size);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then library can be null.
    if (library) dlclose(library);
  }

  // Loads the hives into an empty registry, where hives with the same root fall together, and
  // returns the text of the whole tree.
  std::string MergedDump() {
    SmartPointer<VendorDataSource> source;
    source.Attach(new VendorDataSource());
    // Works on the library's own memory; the source is released when this method returns, well
    // before TearDown closes the library.
    source->ConnectData(image, static_cast<int>(bytes.size()));
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(source->Load());
    SmartPointer<Registry> registry;
    registry.Attach(new Registry());
    registry->AddHives(hives);
    SmartPointer<IRegistryKey> root;
    // The empty path opens the root, so the dump covers everything that was added.
    root.Attach(registry->Open("", false));
    std::string out;
    DumpKey(root, 0, out);
    return out;
  }

  void* library = nullptr;
  unsigned char const* image = nullptr;
  Bytes bytes;
};

TEST_F(KernelMetadata, IsAnImageOf1152BytesThatBeginsWithTheImageKey) {
  EXPECT_EQ(bytes.size(), 1152u);
  // The expected start is put together piece by piece. The last value, the bytes 1, 0, 0, 0, is
  // the number 1 with its low byte first, shown as "Int32 1" in the dumps below.
  Bytes const start = Magic() + Text("Corvantis\\Images") + Key("", 0x80) +
                      Key("Corvantis.Framework.Kernel", 0x80) + Key("Dependencies", 0xC0) +
                      Key("Corvantis.Waymark.Kernel", 0x01, {1, 0, 0, 0});
  // Must hold before the next line, which would otherwise form an iterator past the end of bytes.
  ASSERT_GE(bytes.size(), start.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(start.size())), start);
  Bytes const generations = Key("Generations", 0x45, U32(1) + Bytes{0x01, 1, 0, 0, 0});
  // Only the presence of this key is checked, not its position.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), generations.begin(), generations.end()), bytes.end());
}

// Dumps the hives unmerged and in stored order, so both copies of the image key stay visible.
TEST_F(KernelMetadata, HoldsTheImageKeyTwiceAndTheVersionBlock) {
  SmartPointer<VendorDataSource> source;
  source.Attach(new VendorDataSource());
  source->ConnectData(image, static_cast<int>(bytes.size()));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  // The beginning that both copies share; they differ only in the Goal line, which the first has
  // between this part and tail.
  std::string const imageKey =
      "  Corvantis.Framework.Kernel=Empty\n"
      "    Dependencies=Empty\n"
      "      Corvantis.Waymark.Kernel=Int32 1\n"
      "    Generations=[Int32 1]\n";
  std::string const tail =
      "    Module=String Corvantis.Framework.Kernel.dll\n"
      "    Version=String 1.0.0\n";
  // Compares the complete text, with build values such as t0001 written out, so a change to the
  // metadata's build data has to be repeated here. NamesTheBuildTarget takes them from BuildStamp
  // instead.
  EXPECT_EQ(Dump(hives), "<Corvantis\\Images> ''=Empty\n" + imageKey + "    Goal=String t0001\n" + tail +
                             "<Corvantis\\Images> ''=Empty\n" + imageKey + tail +
                             "<Corvantis\\ImageInfo> ''=Empty\n"
                             "  Corvantis.Framework.Kernel=Empty\n"
                             "    Comments=String Сборка библиотеки ядра от 2026.12.15 в 00:00:00: ревизия "
                             "1, цель сборки t0001, "
                             "поколение 1, тип сборки «Release», целевая платформа Linux32.\n"
                             "    CompanyName=String Corvantis\n"
                             "    Component=String Corvantis.Framework.Kernel\n"
                             "    FileDescription=String Corvantis.Framework.Kernel\n"
                             "    FileVersion=String 1.0.0.0\n"
                             "    Goal=String t0001\n"
                             "    InternalName=String Corvantis.Framework.Kernel\n"
                             "    LegalCopyright=String Copyright (C) 2026 Corvantis. Все права защищены.\n"
                             "    LegalTrademarks=String Продукт Corvantis Framework for Linux\n"
                             "    OriginalFilename=String Corvantis.Framework.Kernel.so\n"
                             "    ProductGoal=String t0001\n"
                             "    ProductName=String Corvantis Framework for Linux\n"
                             "    ProductVersion=String 20261215000000 Linux32\n");
}

TEST_F(KernelMetadata, MergedTheImageKeyHasNoGoal) {
  std::string const merged = MergedDump();
  // Goal would stand between Generations and Module, as in the first hive's dump. Finding these
  // lines without a gap therefore proves that it is absent.
  std::string const imageKey =
      "  Images=Empty\n"
      "    Corvantis.Framework.Kernel=Empty\n"
      "      Dependencies=Empty\n"
      "        Corvantis.Waymark.Kernel=Int32 1\n"
      "      Generations=[Int32 1]\n"
      "      Module=String Corvantis.Framework.Kernel.dll\n"
      "      Version=String 1.0.0\n";
  EXPECT_NE(merged.find(imageKey), std::string::npos) << merged;
}

// The texts are build data: they must name the build target that the code is built for.
TEST_F(KernelMetadata, NamesTheBuildTarget) {
  std::string const merged = MergedDump();
  std::string const target = BuildStamp::TargetId;
  // The match may begin inside a line: in the merged tree these keys are indented by six spaces,
  // and the four here are the last of them. The image key has no Goal after merging, so the one
  // found belongs to ImageInfo.
  for (char const* key : {"    Goal=String ", "    ProductGoal=String "})
    EXPECT_NE(merged.find(key + target + "\n"), std::string::npos) << key;
  // Target and generation are searched as one piece of the Comments text, for example "t0001,
  // поколение 1", so both must stand in the same sentence.
  EXPECT_NE(merged.find("цель сборки " + target + ", поколение " + std::to_string(BuildStamp::Generation)),
            std::string::npos);
}

}  // namespace
