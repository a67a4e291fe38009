// The file-system module's tree walks on a tree of 10,000 small files (100 folders of 100
// files), against raw baselines of the same shape in the same program: the module's
// recursive folder copy beside `cp -r`, and its folder comparison (content, size and
// subfolders) beside `diff -r`. The ratio of their times per iteration is printed at the end
// (module / baseline).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/pairratioreporter.h"
#include "modules/filesystem/comparison.h"
#include "modules/filesystem/folderwalks.h"
#include "testing/temporaryfolder.h"

namespace {

using namespace Corvantis::Framework::Kernel::FileSystem;
using Protocol::G2::CompareTests;

constexpr int Folders = 100;
constexpr int FilesPerFolder = 100;

// The source tree and a compared copy, made once for the whole program.
struct Trees {
  Trees() {
    for (int folder = 0; folder < Folders; ++folder) {
      std::string const dir = source + "/folder" + std::to_string(folder);
      std::filesystem::create_directories(dir);
      for (int file = 0; file < FilesPerFolder; ++file)
        std::ofstream(dir + "/file" + std::to_string(file) + ".txt")
            << "file " << folder << "/" << file << "\n";
    }
    std::filesystem::copy(source, copy, std::filesystem::copy_options::recursive);
  }
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder{"fs-bench"};
  std::string const root = folder.Path();
  std::string const source = root + "/source";
  std::string const copy = root + "/copy";
};

Trees& TheTrees() {
  static Trees trees;
  return trees;
}

void Run(std::string const& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
}

void BM_Module_Copy(benchmark::State& state) {
  Trees& trees = TheTrees();
  std::string const target = trees.root + "/module-copy";
  for (auto _ : state) {
    RecursiveCopyDirectory(trees.source, target);
    state.PauseTiming();
    std::filesystem::remove_all(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Folders * FilesPerFolder);
}

void BM_Baseline_Copy(benchmark::State& state) {
  Trees& trees = TheTrees();
  std::string const target = trees.root + "/cp-copy";
  for (auto _ : state) {
    Run("cp -r '" + trees.source + "' '" + target + "'");
    state.PauseTiming();
    std::filesystem::remove_all(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Folders * FilesPerFolder);
}

void BM_Module_Compare(benchmark::State& state) {
  Trees& trees = TheTrees();
  for (auto _ : state) {
    bool const equal =
        CFolderComprasion::Compare(trees.source, trees.copy,
                                   CompareTests::Content | CompareTests::Size | CompareTests::SubFolders)
            .GetEqual();
    if (!equal) state.SkipWithError("the trees differ");
  }
  state.SetItemsProcessed(state.iterations() * Folders * FilesPerFolder);
}

void BM_Baseline_Compare(benchmark::State& state) {
  Trees& trees = TheTrees();
  for (auto _ : state) Run("diff -r '" + trees.source + "' '" + trees.copy + "' > /dev/null");
  state.SetItemsProcessed(state.iterations() * Folders * FilesPerFolder);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Corvantis::Framework::Kernel::Bench;
  RegisterPairs("Module",
                {
                    {"Copy", BM_Module_Copy, BM_Baseline_Copy},
                    {"Compare", BM_Module_Compare, BM_Baseline_Compare},
                },
                benchmark::kMillisecond);
  PairRatioReporter reporter("Module", "module / baseline, time per iteration", 1e3, "ms");
  return RunPaired(argc, argv, reporter);
}
