// One source of truth for every protocol: the headers under kernel/protocols/ are exactly what
// the generator writes, run by the console host, from the descriptions under protocols/. A
// description whose header is not committed yet is not checked; every header that a
// description makes and that is committed must match it byte for byte, and every committed
// header must be one that a description makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"
#include "tests/protocolgenerator/generatorrun.h"

namespace {

namespace fs = std::filesystem;
using GeneratorRun::OutputFolder;

std::string const Descriptions = std::string(CORVANTIS_SOURCE_DIR) + "/protocols";
std::string const Headers = std::string(CORVANTIS_SOURCE_DIR) + "/kernel/protocols";

std::string FileText(fs::path const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DescriptionFiles() {
  std::vector<std::string> names;
  for (auto const& entry : fs::directory_iterator(Descriptions))
    if (entry.path().extension() == ".ytx") names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The file names of the headers that the description makes: one per protocol of its
// "Kernel\Protocols" hive, named after the protocol's namespace in its dotted form.
std::set<std::string> HeadersOf(std::string const& description) {
  namespace Kernel = Corvantis::Framework::Kernel;
  Kernel::SmartPointer<Kernel::TreeTextDataSource> source;
  source.Attach(new Kernel::TreeTextDataSource(FileText(fs::path(Descriptions) / description)));
  Kernel::SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> hives;
  hives.Attach(source->Load());
  std::set<std::string> headers;
  for (int i = 0; i < hives->GetCount(); ++i) {
    Kernel::SmartPointer<Kernel::IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (std::string(hive->GetRoot()) != "Kernel\\Protocols") continue;
    Kernel::RegistryKeyWrapper::Adopt(hive->GetData())
        .VisitChildren([&](Kernel::RegistryKeyWrapper const& protocol) {
          std::string const written = protocol.GetSubKeyValue<std::string>("Namespace", std::string());
          headers.insert(Kernel::Utils::ReplaceAll(written, "::", ".") + ".h");
        });
  }
  return headers;
}

// A header written by hand, or left behind by a description that was renamed or removed, would
// escape the check below.
TEST(CommittedHeaders, AreEachMadeByADescription) {
  std::set<std::string> made;
  for (std::string const& description : DescriptionFiles()) made.merge(HeadersOf(description));
  ASSERT_FALSE(made.empty());
  for (auto const& entry : fs::directory_iterator(Headers)) {
    if (entry.path().extension() != ".h") continue;
    std::string const header = entry.path().filename();
    EXPECT_EQ(made.count(header), 1u)
        << "kernel/protocols/" << header << " is made by no description under protocols/";
  }
}

class Regeneration : public testing::TestWithParam<std::string> {};

TEST_P(Regeneration, CommittedHeadersAreWhatTheGeneratorWrites) {
  std::string const description = GetParam();
  OutputFolder folder("regenerate-" + description);
  ProgramRun const run =
      GeneratorRun::Run({"-protocol", Descriptions + "/" + description, "-out", folder.Path()});
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  std::vector<std::string> const written = folder.Files();
  EXPECT_FALSE(written.empty()) << "the description makes no header";
  for (std::string const& header : written) {
    fs::path const committed = fs::path(Headers) / header;
    if (!fs::exists(committed)) continue;
    // One failure line per header, not the whole text: regenerate it (README) to see why.
    EXPECT_TRUE(FileText(committed) == FileText(fs::path(folder.Path()) / header))
        << "kernel/protocols/" << header << " differs from what the generator writes from protocols/"
        << description;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDescription, Regeneration, testing::ValuesIn(DescriptionFiles()),
                         [](testing::TestParamInfo<std::string> const& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
