/*
 * Turns the text of a script step into a TesterCommand. ExtractCommand lets Parse split the text
 * into keyword, parameter, address and time-out, then evaluates the address and clears it if it is
 * the tester's own. Bracket matching keeps nested expressions whole, so a comma or colon inside
 * them does not split the step. Two small helpers at the end turn step numbers into text of a
 * fixed width.
 */
#include "modules/tester/steptext.h"

#include <exception>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// The position of the ">" that closes the "<" at open, or none.
std::optional<size_t> MatchingBracket(std::string const& text, size_t open) {
  // Counts nesting, so an inner pair does not end the search: in "<a<b>c>" with open at 0, the
  // depth goes to 2 at position 2, back to 1 at 4 and to 0 at 6, which is returned.
  int depth = 1;
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '<') ++depth;
    if (text[i] == '>' && --depth == 0) return i;
  }
  return std::nullopt;
}

bool Parse(std::string const& text, Evaluator& evaluator, TesterCommand& command) {
  size_t const open = text.find('<');
  size_t const close = text.find('>');
  if (open == std::string::npos || close == std::string::npos) {
    command.parameter.clear();
    command.address.clear();
    size_t const comma = text.find(',');
    if (comma == std::string::npos) {
      command.kind = g_CommandKindParser[text];
      command.timeOut = 0;
      return command.kind != CommandKind::Unknown;
    }
    command.timeOut = evaluator.EvalTimeOut(text.substr(comma + 1));
    if (command.timeOut < 0) return false;
    command.kind = g_CommandKindParser[text.substr(0, comma)];
    return command.kind != CommandKind::Unknown;
  }

  // The character before "<" is the blank between keyword and bracket.
  std::string const keyword = open == 0 ? std::string() : Utils::Trim(text.substr(0, open - 1));
  command.kind = g_CommandKindParser[keyword];
  std::optional<size_t> const match = MatchingBracket(text, open);
  if (!match) return false;
  command.parameter = text.substr(open + 1, *match - open - 1);

  std::string rest = Utils::Trim(text.substr(*match + 1));
  command.address.clear();
  command.timeOut = 0;
  if (!rest.empty()) {
    size_t const colon = rest.find(':');
    if (colon != std::string::npos) {
      // The address may hold commas inside brackets, so the comma before the time-out is sought
      // behind them. For ": <a,b>, 500" it is found at position 7, which leaves "<a,b>" as the
      // address and ", 500" as the rest.
      std::optional<size_t> const comma = SelectExpression(rest, colon);
      if (!comma) {
        command.address = Utils::Trim(rest.substr(colon + 1));
        rest.clear();
      } else {
        command.address = Utils::Trim(rest.substr(colon + 1, *comma - colon - 1));
        rest = rest.substr(*comma);
      }
      if (command.address.empty()) return false;
    }
    size_t const comma = rest.find(',');
    if (comma != std::string::npos) {
      command.timeOut = evaluator.EvalTimeOut(rest.substr(comma + 1));
      if (command.timeOut < 0) return false;
    } else if (!rest.empty()) {
      return false;
    }
  }
  return command.kind != CommandKind::Unknown;
}

}  // namespace

std::optional<size_t> SelectExpression(std::string const& text, size_t position) {
  size_t i = position + 1;
  while (i < text.size() && static_cast<signed char>(text[i]) <= 32) ++i;
  if (i < text.size() && text[i] == '<') {
    std::optional<size_t> const match = MatchingBracket(text, i);
    if (!match) return std::nullopt;
    i = *match;
  }
  size_t const comma = text.find(',', i);
  if (comma == std::string::npos) return std::nullopt;
  return comma;
}

bool ExtractCommand(std::string const& text, Evaluator& evaluator, std::string const& ownAddress,
                    TesterCommand& command) {
  try {
    if (!Parse(text, evaluator, command)) {
      // Parse may have set the kind and other fields before it failed, so the kind is reset; the
      // remaining fields then mean nothing.
      command.kind = CommandKind::Unknown;
      return false;
    }
    if (command.kind != CommandKind::Repeat) command.address = evaluator.EvalString(command.address, true);
    if (command.address == ownAddress) command.address.clear();
    return true;
  } catch (std::exception const&) {
    command.kind = CommandKind::Unknown;
    return false;
  }
}

// StepToString(3, 2) gives "03". The padding makes text order agree with number order, where a
// plain "10" would sort before "9".
std::string StepToString(unsigned int number, unsigned int width) {
  std::string text = std::to_string(number);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

unsigned int NumToDigits(unsigned int number) {
  if (number < 10) return 1;
  if (number < 100) return 2;
  return 3;
}

}  // namespace Corvantis::Framework::Kernel::Tester
