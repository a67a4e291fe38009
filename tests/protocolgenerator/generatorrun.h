#pragma once

// Running the protocol header generator through the console host, from the output folder, into
// a fresh output folder of the test's own.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace GeneratorRun {

// The headers compiled together, as a module that includes them would compile them: with the
// framework and the committed protocol headers on the include path, and the headers of the
// protocols they use beside them in their own folder. One translation unit includes them all,
// however many they are, followed by the lines of checks (static_assert and the like); it is
// compiled in the standard mode and in the GNU mode, which predefines macros of its own (unix,
// linux), and the first run that fails is given back.
inline ProgramRun CompileHeaders(std::string const& folder, std::vector<std::string> const& headers,
                                 std::string const& checks = "") {
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const unit("protocolgenerator-headers");
  std::string const source = unit.Path() + "/headers.cpp";
  {
    std::ofstream includes(source, std::ios::binary);
    for (std::string const& header : headers) includes << "#include \"" << header << "\"\n";
    includes << checks;
  }
  ProgramRun compiled;
  for (char const* mode : {"-std=c++20", "-std=gnu++20"}) {
    compiled = RunProgram({CORVANTIS_HEADER_COMPILER,
                           {mode, "-fsyntax-only", "-fexec-charset=CP1251", "-I", CORVANTIS_SOURCE_DIR, "-I",
                            std::string(CORVANTIS_SOURCE_DIR) + "/kernel/protocols", "-I", folder, source},
                           "",
                           ""});
    if (compiled.exitStatus != 0) {
      compiled.err = std::string(mode) + ": " + compiled.err;
      return compiled;
    }
  }
  return compiled;
}

inline ProgramRun Run(std::vector<std::string> const& options) {
  std::vector<std::string> args = {
      RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
      "-silent", "-module", "Corvantis.Framework.Kernel.ProtocolGenerator"};
  args.insert(args.end(), options.begin(), options.end());
  return RunProgram({"timeout", args, "", ""});
}

// An empty folder for one test's headers, removed again when the value goes.
class OutputFolder {
 public:
  explicit OutputFolder(std::string const& name) : folder("protocolgenerator-" + name) {}

  std::string const& Path() const { return folder.Path(); }
  // The names of the files written into it, in byte order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder;
};

}  // namespace GeneratorRun
