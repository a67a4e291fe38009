#pragma once

// The step text of a script step: a keyword, optionally a parameter in angle brackets, an
// address after ":" and a time-out after ",":
//
//   Keyword <parameter>[:address][, time-out]
//   Keyword[, time-out]
//
// Threading: plain functions over the caller's data; the evaluator they use belongs to the
// calling tester's receiver thread.

#include <cstddef>
#include <optional>
#include <string>

#include "modules/tester/evaluator.h"
#include "modules/tester/keywords.h"

namespace Corvantis::Framework::Kernel::Tester {

// The parsed current step.
struct TesterCommand {
  CommandKind kind = CommandKind::DumpCall;
  // The text between the step's angle brackets, unchanged.
  std::string parameter;
  // The evaluated address after the colon; empty when absent or the tester's own address.
  std::string address;
  // Milliseconds after the comma; 0 when absent.
  int timeOut = 0;
};

// From position + 1, past blanks and an expression in angle brackets: the position of the
// next ",", or none.
std::optional<size_t> SelectExpression(std::string const& text, size_t position);

// Fills command from text; false (kind Unknown) when the text does not parse. Addresses are
// evaluated with variable look-up, except for Repeat, whose address names a variable; an
// address equal to ownAddress is left empty. Never throws: a failed evaluation is a text that
// does not parse.
bool ExtractCommand(std::string const& text, Evaluator& evaluator, std::string const& ownAddress,
                    TesterCommand& command);

// number in decimal, padded on the left with "0" to width characters (never cut).
std::string StepToString(unsigned int number, unsigned int width);
// 1 for 0 to 9, 2 for 10 to 99, 3 for 100 and above.
unsigned int NumToDigits(unsigned int number);

}  // namespace Corvantis::Framework::Kernel::Tester
