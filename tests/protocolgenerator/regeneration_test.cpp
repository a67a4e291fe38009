// One source of truth for every protocol: the headers under kernel/protocols/ are exactly what
// the generator writes, run by the console host, from the descriptions under protocols/. A
// description whose header is not committed yet is not checked; every header that a
// description makes and that is committed must match it byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

class Regeneration : public testing::TestWithParam<std::string> {};

TEST_P(Regeneration, CommittedHeadersAreWhatTheGeneratorWrites) {
  std::string const description = GetParam();
  OutputFolder folder("regenerate-" + description);
  ProgramRun const run = GeneratorRun::Run({"-protocol", Descriptions + "/" + description, "-out", folder.Path()});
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
