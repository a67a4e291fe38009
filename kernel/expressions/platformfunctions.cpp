// Platform: facts about the platform that scripts and handlers are written for.

#include <string>

#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"

namespace Corvantis::Framework::Kernel::Expressions {

int EvalPlatform(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  std::string const key(dialect.trimsWholeArgument ? Utils::TrimmedView(arguments) : arguments);
  if (key == "separator")
    result = "/";
  else if (key == "exe")
    result = "a";
  else if (key == "module")
    result = "so";
  else if (dialect.platformNamesOtherKeys && !key.empty())
    result = "Linux." + key;
  else
    result = "Linux";
  return 0;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
