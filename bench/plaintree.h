// The tree that the readers' baselines build from the same bytes as the registry: keys with a
// value and children in a std::map by name, values in fields of their own, one hive per root.
// Each baseline gives the value type it reads into.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Corvantis::Framework::Kernel::Bench {

template <class Value>
struct PlainKey {
  Value value;
  std::map<std::string, std::unique_ptr<PlainKey>, std::less<>> children;
};

template <class Value>
struct PlainHive {
  std::string root;
  std::unique_ptr<PlainKey<Value>> data;
};

}  // namespace Corvantis::Framework::Kernel::Bench
