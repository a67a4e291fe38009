#pragma once

// The outcome of validating one instance's configuration: the fault lines gathered so far and
// whether there is any. Lines are only ever appended; nothing clears a result.
//
// Threading: a plain value, owned by one Properties record on the loader's thread.

#include <string>

namespace Corvantis::Framework::Kernel::SchemeLoader {

class ValidationResult {
 public:
  bool IsValid() const { return valid; }
  // Every line added so far, each followed by a line feed.
  std::string ErrorMessage() const { return message; }
  // Appends line and a line feed; the result is invalid from then on.
  void AddErrorMessage(std::string const& line) {
    message += line;
    message += '\n';
    valid = false;
  }

 private:
  std::string message;
  bool valid = true;
};

}  // namespace Corvantis::Framework::Kernel::SchemeLoader
