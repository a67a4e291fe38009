// Procedure files that cannot be expanded: the call ends the run with the fault of the file it
// names (Include/P.ytx beside the script).
#include <gtest/gtest.h>

#include "modules/tester/tests/testerbus.h"

namespace Corvantis::Framework::Kernel::Tester::Testing {
namespace {

// One faulty procedure file and how a run that calls it must end. The line is the full FAIL line,
// prefix included.
struct ProcedureFileCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // differ from row to row.
  char const* name;
  char const* file;  // the text of Include/P.ytx
  int exitCode;
  char const* line;
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the bytes of the
// struct.
void PrintTo(ProcedureFileCase const& c, std::ostream* out) {
  *out << c.name;
}

class ProcedureFileTest : public TesterBusTest, public ::testing::WithParamInterface<ProcedureFileCase> {};

// The file has to be written before the run starts. The script is the same for all rows and passes
// the variable <v> for r, so the output has somewhere to go and the fault left to find is the
// file's own.
TEST_P(ProcedureFileTest, EndsTheRunWithItsFault) {
  Write("Include/P.ytx", GetParam().file);
  ExpectEnding("Script\n  1 : \"Call <P>\"\n    r : \"<v>\"\n", GetParam().exitCode, GetParam().line);
}

// A missing section ends with 17, a definition without a name with 39, and an output that the body
// does not assign with 59.
INSTANTIATE_TEST_SUITE_P(
    Faults, ProcedureFileTest,
    ::testing::Values(
        ProcedureFileCase{"NoProcedureKey", "Script\n  1 : \"DumpCall\"\n", 17,
                          "[FAIL] Procedure file format error! Procedure keyword not found. Step in parent "
                          "script : 1"},
        ProcedureFileCase{"NoName", "Procedure\n  r : \"<out>\"\nScript\n  1 : \"DumpCall\"\n", 39,
                          "[FAIL] Wrong procedure definition"},
        // The name is checked before the body.
        ProcedureFileCase{"NeitherNameNorBody", "Procedure\n  r : \"<out>\"\n", 39,
                          "[FAIL] Wrong procedure definition"},
        ProcedureFileCase{
            "NoBody", "Procedure : \"P\"\n  r : \"<out>\"\n", 17,
            "[FAIL] Procedure file format error! Procedure have not body. Step in parent script "
            ": 1"},
        ProcedureFileCase{"AnOutputNeverAssigned",
                          "Procedure : \"P\"\n  r : \"<out>\"\nScript\n  1 : \"DumpCall\"\n", 59,
                          "[FAIL] В процедуре заявлен выходной аргумент, но он не присваивается в теле "
                          "процедуры!"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Tester::Testing
