#pragma once

// A parameter list and a body text, kept together for expressions that take functions as
// values.

#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel {

class Lambda {
 public:
  // "<a, b>" replaces the parameter list by the names inside the brackets; any other text
  // is added to the list as one more name.
  void SetArguments(std::string const& text);
  unsigned int GetArgumentsCount() const { return static_cast<unsigned int>(arguments.size()); }
  // The name at index; the empty text past the end of the list.
  std::string GetArgumentName(unsigned int index) const;
  void SetForm(std::string const& text) { form = text; }
  std::string GetForm() const { return form; }

 private:
  std::vector<std::string> arguments;
  std::string form;
};

}  // namespace Corvantis::Framework::Kernel
