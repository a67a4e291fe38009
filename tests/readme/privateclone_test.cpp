// The README's test command where a user's clone usually lies: in a folder that only its owner
// may enter (a home folder of mode 0700, a folder made by mktemp -d). The cases that run part
// of themselves as an ordinary user (testing/ordinaryuser.h, testing/unprivileged.h) must pass
// there too, although that user cannot reach anything of the clone. Each program that holds
// such cases is run, with those cases' suites, from a copy of the build inside a folder of mode
// 0700: the test programs in build/dev/tests/ and the output folder in build/dev/bin/, linked
// where they can be (nothing is built again).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/reachablecopy.h"
#include "testing/temporaryfolder.h"
#include "testing/unprivileged.h"
#include "tests/hostrun.h"
#include "tests/readme/sourcetree.h"

namespace {

namespace fs = std::filesystem;
using Corvantis::Framework::Kernel::Testing::LinkOrCopyForOthers;
using Corvantis::Framework::Kernel::Testing::LinkOrCopyTreeForOthers;
using Corvantis::Framework::Kernel::Testing::RunAsNobody;
using Corvantis::Framework::Kernel::Testing::TemporaryFolder;

// The test programs with cases that drop to an ordinary user, and the sources of those cases
// (paths in the repository). The build makes these programs before this one
// (tests/readme/CMakeLists.txt).
struct Program {
  char const* name;
  std::vector<std::string> sources;
};
std::vector<Program> const ProgramsThatDropRights = {
    {"corvantis_filesystem_tests",
     {"modules/filesystem/tests/copies_test.cpp", "modules/filesystem/tests/guard_test.cpp",
      "modules/filesystem/tests/requests_test.cpp", "modules/filesystem/tests/rights_test.cpp"}},
    {"platform_tests", {"platform/tests/filecopy_test.cpp", "platform/tests/filereplacement_test.cpp"}},
    {"corvantis_testing_tests",
     {"testing/tests/privatemounts_test.cpp", "testing/tests/reachablecopy_test.cpp",
      "testing/tests/temporaryfolder_test.cpp", "testing/tests/unprivileged_test.cpp"}},
};

std::string Text(fs::path const& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DropsRights(std::string const& source) {
  return source.find("RerunAsOrdinaryUser(") != std::string::npos ||
         source.find("RunAsNobody(") != std::string::npos;
}

// The GoogleTest filter of every suite that the source defines: "Suite.*", and "*/Suite.*" for
// the instances of a parameterised one.
std::string SuiteFilter(std::string const& source) {
  static std::regex const test(R"(^\s*TEST(_F|_P)?\(\s*(\w+)\s*,)", std::regex::multiline);
  std::set<std::string> filters;
  for (std::sregex_iterator match(source.begin(), source.end(), test), end; match != end; ++match)
    filters.insert(((*match)[1] == "_P" ? "*/" : "") + (*match)[2].str() + ".*");
  std::string filter;
  for (std::string const& one : filters) filter += (filter.empty() ? "" : ":") + one;
  return filter;
}

TEST(PrivateClone, EverySourceWhoseCasesDropRightsIsAmongThoseRun) {
  // A test folder's own header may drop rights for the sources that include it.
  std::vector<std::string> includesThatDrop;
  for (std::string const& header : SourceTree::FilesMatching(REPOSITORY_DIR, "*/tests/*.h"))
    if (DropsRights(Text(fs::path(REPOSITORY_DIR) / header)))
      includesThatDrop.push_back("#include \"" + header + "\"");
  std::set<std::string> listedSources, found;
  for (Program const& program : ProgramsThatDropRights)
    listedSources.insert(program.sources.begin(), program.sources.end());
  for (std::string const& file : SourceTree::FilesMatching(REPOSITORY_DIR, "*.cpp")) {
    std::string const text = Text(fs::path(REPOSITORY_DIR) / file);
    bool drops = DropsRights(text);
    for (std::string const& include : includesThatDrop)
      drops = drops || text.find(include) != std::string::npos;
    if (drops) found.insert(file);
  }
  found.erase("tests/readme/privateclone_test.cpp");
  EXPECT_EQ(found, listedSources)
      << "a source whose cases drop to an ordinary user belongs in the table above";
}

TEST(PrivateClone, CasesThatDropRightsPassFromABuildInAFolderOnlyItsOwnerMayEnter) {
  TemporaryFolder const clone("private-clone");
  ASSERT_EQ(fs::status(clone.Path()).permissions(), fs::perms::owner_all);
  fs::path const build = fs::path(clone.Path()) / "build/dev";
  LinkOrCopyTreeForOthers(CORVANTIS_OUTPUT_DIR, build / "bin");
  fs::create_directories(build / "tests");
  for (Program const& program : ProgramsThatDropRights)
    LinkOrCopyForOthers(fs::path(TEST_PROGRAMS_DIR) / program.name, build / "tests" / program.name);
  if (::geteuid() == 0) {
    // The fault this guards against: the ordinary user cannot reach the programs at all.
    std::string const first = (build / "tests" / ProgramsThatDropRights.front().name).string();
    ASSERT_EQ(RunAsNobody([&] { return ::access(first.c_str(), X_OK) == 0 ? 0 : errno; }), EACCES);
  }
  for (Program const& program : ProgramsThatDropRights) {
    SCOPED_TRACE(program.name);
    std::string filter;
    for (std::string const& source : program.sources)
      filter += (filter.empty() ? "" : ":") + SuiteFilter(Text(fs::path(REPOSITORY_DIR) / source));
    std::string const output = (build / "bin").string();
    ProgramRun const run =
        RunProgram({"timeout",
                    {RunLimitSeconds, "env", "CORVANTIS_BIN=" + output, "LD_LIBRARY_PATH=" + output,
                     (build / "tests" / program.name).string(), "--gtest_filter=" + filter},
                    (build / "tests").string(),
                    ""});
    EXPECT_EQ(run.exitStatus, 0) << filter << "\n" << run.out << run.err;
    std::smatch passed;
    ASSERT_TRUE(std::regex_search(run.out, passed, std::regex(R"(\[  PASSED  \] ([0-9]+) test)")))
        << filter << "\n"
        << run.out;
    EXPECT_GT(std::stoi(passed[1]), 0) << filter << " ran no case";
  }
}

}  // namespace
