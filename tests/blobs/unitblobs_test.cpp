// The metadata blob that every unit library of the output folder exports as `metadata` and
// `metadata_size`, read as the kernel reads it: the roots of its hives in their order, and the
// generations, dependencies and protocols of its image key. Each unit has one row of the
// table, whose library must be there; a library of the folder without a row, such as a module
// its user added, is held to the order of the hives alone.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"

namespace {

using namespace Corvantis::Framework::Kernel;

constexpr char Images[] = "Corvantis\\Images";
constexpr char Machines[] = "Kernel/StateMachines";
constexpr char Handlers[] = "Kernel/StateMachines/Handlers";
constexpr char ImageInfo[] = "Corvantis\\ImageInfo";

struct BlobCase {
  char const* unit;
  std::vector<std::string> hives;  // the roots, in the blob's order
  char const* generations;         // of the image key
  char const* dependencies;        // unit=generations; ...
  char const* protocols;           // protocol=generations; ...
};

// "1" for an Int32, "1,2" for an Array of them.
std::string Generations(IVariant* value) {
  if (!value || value->GetType() != VariantType::Array)
    return value ? Variant::ConvertTo<std::string>(value) : "";
  std::string text;
  for (std::string const& item : Variant::ConvertTo<std::list<std::string>>(value))
    text += (text.empty() ? "" : ",") + item;
  return text;
}

// Each child of key as name=generations, joined by "; ".
std::string Table(RegistryKeyWrapper const& key) {
  std::string text;
  if (!key) return text;
  for (RegistryKeyWrapper child : key) {
    SmartPointer<IVariant> value;
    value.Attach(child->GetValue());
    text += (text.empty() ? "" : "; ") + std::string(child->GetName()) + "=" + Generations(value);
  }
  return text;
}

// What a unit library's blob holds, as the rows of the table give it.
struct Blob {
  std::vector<std::string> hives;
  std::string generations;
  std::string dependencies;
  std::string protocols;
};

// The hives of the library's blob, in their order.
SmartPointer<IEnumeration<IRegistryHive*>> LoadHives(std::string const& library) {
  void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(dlerror());
  auto const* image = static_cast<unsigned char const*>(dlsym(handle, "metadata"));
  auto const* size = static_cast<std::uint32_t const*>(dlsym(handle, "metadata_size"));
  if (!image || !size) throw std::runtime_error(library + " exports no metadata");
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(image, static_cast<int>(*size)));
  dlclose(handle);  // the source holds a copy of the image
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  return hives;
}

// The roots of the library's hives, in their order.
std::vector<std::string> HiveRoots(std::string const& library) {
  SmartPointer<IEnumeration<IRegistryHive*>> const hives = LoadHives(library);
  std::vector<std::string> roots;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    roots.emplace_back(hive->GetRoot());
  }
  return roots;
}

Blob ReadBlob(std::string const& library, std::string const& unit) {
  SmartPointer<IEnumeration<IRegistryHive*>> const hives = LoadHives(library);
  Blob blob;
  RegistryKeyWrapper imageKey;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    blob.hives.emplace_back(hive->GetRoot());
    if (blob.hives.back() == Images && !imageKey)
      imageKey = RegistryKeyWrapper::Adopt(hive->GetData()).QuerySubKey(unit.c_str());
  }
  if (!imageKey) throw std::runtime_error(library + " has no image key " + unit);
  SmartPointer<IVariant> generations;
  generations.Attach(imageKey->GetSubKeyValue("Generations"));
  blob.generations = Generations(generations);
  blob.dependencies = Table(imageKey.QuerySubKey("Dependencies"));
  blob.protocols = Table(imageKey.QuerySubKey("Protocols"));
  return blob;
}

// The hive order and the image keys of the units as the system describes them; the host
// object, a unit of this tree that stands for the application's own, follows the same order.
std::vector<BlobCase> const& Units() {
  static std::vector<BlobCase> const units = {
      {"Corvantis.Framework.Kernel", {Images, Images, ImageInfo}, "1", "Corvantis.Waymark.Kernel=1", ""},
      {"Corvantis.Framework.Kernel.Tester",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Framework.Kernel.Console=1; Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Host=1; "
       "Corvantis.Waymark.Kernel.System.Io=1; Corvantis.Waymark.Kernel.Tester=1",
       "Kernel.Tester=1"},
      {"Corvantis.Framework.Kernel.SchemeLoader",
       {Images, Machines, Handlers, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Host=1; Corvantis.Waymark.Kernel.SchemeLoader=1",
       "Kernel.SchemeLoader=1"},
      {"Corvantis.Framework.Kernel.FileSystem",
       {Images, Machines, Handlers, ImageInfo},
       "1,2",
       "Corvantis.Framework.Kernel=1; Corvantis.Waymark.Kernel.FileSystem=1,2",
       "Kernel.FileSystem=1,2"},
      {"Corvantis.Framework.Kernel.ProtocolGenerator",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Framework.Kernel.Console=1; Corvantis.Framework.Kernel.System.Io=1; "
       "Corvantis.Waymark.Kernel=1; "
       "Corvantis.Waymark.Kernel.Host=1; Corvantis.Waymark.Kernel.ProtocolGenerator=1; "
       "Corvantis.Waymark.Kernel.System.Io=1",
       "Kernel.ProtocolGenerator=1"},
      {"Corvantis.Framework.Kernel.CommonApi.Interceptor",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.CommonApi.Interceptor=1; "
       "Corvantis.Waymark.Kernel.Tester=1",
       "Kernel.CommonApi.Interceptor=1"},
      {"Corvantis.Framework.File",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Waymark.File=1; Corvantis.Waymark.Kernel=1",
       "File=1"},
      {"Corvantis.Framework.Kernel.System.Io",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Framework.Kernel=1; Corvantis.Waymark.Kernel.System.Io=1",
       "Kernel.System.Io=1"},
      {"Corvantis.Framework.Kernel.Console.Interceptor",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.CommonApi.Interceptor=1; "
       "Corvantis.Waymark.Kernel.Console.Interceptor=1; Corvantis.Waymark.Kernel.Tester=1",
       "Kernel.Console.Interceptor=1"},
      {"Corvantis.Framework.Kernel.DateTime",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.DateTime=1",
       "Kernel.DateTime=1"},
      {"Corvantis.Framework.Kernel.Console",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Framework.Kernel=1; Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Console=1",
       "Kernel.Console=1"},
      {"Corvantis.Framework.Kernel.Hex",
       {Images, Machines, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Hex=1",
       "Kernel.Hex=1"},
      {"Corvantis.Framework.Kernel.TextFormatter",
       {Images, Machines, Handlers, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Host=1; "
       "Corvantis.Waymark.Kernel.TextFormatter=1,2",
       "Kernel.TextFormatter=1"},
      {"Corvantis.Framework.Kernel.StateMachinePlayer",
       {Images, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Host=1",
       "Kernel=1"},
      {"Corvantis.Framework.Kernel.Host",
       {Images, ImageInfo},
       "1",
       "Corvantis.Waymark.Kernel=1; Corvantis.Waymark.Kernel.Host=1",
       "Kernel.Host=1"},
  };
  return units;
}

std::filesystem::path OutputFolder() {
  return CORVANTIS_OUTPUT_DIR;
}

TEST(UnitBlobs, EachUnitHoldsItsHivesInOrderAndItsImageKeyAsDescribed) {
  for (BlobCase const& c : Units()) {
    SCOPED_TRACE(c.unit);
    std::filesystem::path const library = OutputFolder() / (std::string(c.unit) + ".so");
    ASSERT_TRUE(std::filesystem::exists(library)) << library;
    Blob const blob = ReadBlob(library, c.unit);
    EXPECT_EQ(blob.hives, c.hives);
    EXPECT_EQ(blob.generations, c.generations);
    EXPECT_EQ(blob.dependencies, c.dependencies);
    EXPECT_EQ(blob.protocols, c.protocols);
  }
}

// A unit library of the folder that has no row (a module its user added beside the project's
// own) holds its hives in the order every unit keeps: Images first, the state machine and its
// handlers where it has them, ImageInfo last.
TEST(UnitBlobs, EveryOtherUnitLibraryOfTheOutputFolderHoldsItsHivesInOrder) {
  std::map<std::string, bool> described;
  for (BlobCase const& c : Units()) described[c.unit] = true;
  std::vector<std::string> const order = {Images, Machines, Handlers, ImageInfo};
  for (auto const& entry : std::filesystem::directory_iterator(OutputFolder())) {
    std::string const unit = entry.path().stem().string();
    if (entry.path().extension() != ".so" || described.count(unit)) continue;
    SCOPED_TRACE(unit);
    std::vector<std::string> const hives = HiveRoots(entry.path().string());
    ASSERT_FALSE(hives.empty());
    EXPECT_EQ(hives.front(), Images);
    EXPECT_EQ(hives.back(), ImageInfo);
    auto next = order.begin();
    for (std::string const& hive : hives) {
      next = std::find(next, order.end(), hive);
      EXPECT_NE(next, order.end()) << hive << " out of its place";
      if (next != order.end()) ++next;
    }
  }
}

}  // namespace
