/*
 * Splits a bracketed parameter list into names, or appends other text whole.
 */
#include "kernel/engine/lambda.h"

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel {

void Lambda::SetArguments(std::string const& text) {
  // The size is tested first because front() and back() need a non-empty text.
  if (text.size() >= 2 && text.front() == '<' && text.back() == '>')
    arguments = Utils::ParseInstructions(text.substr(1, text.size() - 2));
  else
    arguments.push_back(text);
}

std::string Lambda::GetArgumentName(unsigned int index) const {
  return index < arguments.size() ? arguments[index] : std::string();
}

}  // namespace Corvantis::Framework::Kernel
