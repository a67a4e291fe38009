#pragma once

// argv as the console host hands it to the kernel: the program's path first, then the given
// arguments, then a null pointer; the texts live as long as the object.
//
// Threading: one object per test, used on the test's thread.

#include <string>
#include <utility>
#include <vector>

namespace Corvantis::Framework::Kernel::Testing {

class Arguments {
 public:
  explicit Arguments(std::vector<std::string> given) : texts(std::move(given)) {
    texts.insert(texts.begin(), "/opt/app/Corvantis.Framework.Kernel.ConsoleHost");
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(texts.size()); }
  char** Vector() { return pointers.data(); }

 private:
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

}  // namespace Corvantis::Framework::Kernel::Testing
