#include "modules/tester/repetitions.h"

#include <algorithm>
#include <utility>

#include "modules/tester/steptext.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

unsigned int DigitsOf(unsigned long long number) {
  unsigned int digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

void Repetitions::Begin(std::string name, std::string variable, long long count,
                        std::vector<RegistryKeyWrapper> body) {
  // The first repetition comes in once the Repeat step itself has been left.
  if (count <= 0) return;
  Repeat repeat;
  repeat.name = std::move(name);
  repeat.variable = std::move(variable);
  repeat.body = std::move(body);
  repeat.count = count;
  // Indexes of 1000 repetitions and more get as many digits as the last one needs, so that
  // they still sort in the order of the repetitions.
  repeat.width = std::max(NumToDigits(static_cast<unsigned int>(count)),
                          DigitsOf(static_cast<unsigned long long>(count - 1)));
  running.push_back(std::move(repeat));
}

std::optional<Repetitions::Repetition> Repetitions::Next(std::string const* headStep) {
  while (!running.empty()) {
    Repeat& innermost = running.back();
    if (!innermost.prefix.empty() && headStep && headStep->starts_with(innermost.prefix)) return std::nullopt;
    if (innermost.next == innermost.count) {
      running.pop_back();
      continue;
    }
    long long const i = innermost.next++;
    innermost.prefix =
        innermost.name + "_" + StepToString(static_cast<unsigned int>(i), innermost.width) + "_";
    return Repetition{innermost.name, innermost.prefix, i, innermost.variable, &innermost.body};
  }
  return std::nullopt;
}

}  // namespace Corvantis::Framework::Kernel::Tester
