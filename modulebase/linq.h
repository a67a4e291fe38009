#pragma once

// Container helpers that module code shares: look-ups of a key by its value, and the
// emptying of maps that hold references or own their values.

#include <list>
#include <map>
#include <utility>

namespace Corvantis::Framework::Kernel::Linq {

// An ordered map (keys in ascending order).
template <class K, class V>
class map : public std::map<K, V> {
 public:
  using std::map<K, V>::map;

  // The key of the first entry, in key order, whose value equals value; defaultKey if none.
  K FindKeyByValue(V const& value, K const& defaultKey) const {
    for (auto const& [key, held] : *this)
      if (held == value) return key;
    return defaultKey;
  }
};

// (key, value) pairs in insertion order.
template <class K, class V>
class association_list : public std::list<std::pair<K, V>> {
 public:
  using std::list<std::pair<K, V>>::list;

  // The key of the first pair, in insertion order, whose value equals value.
  K FindKeyByValue(V const& value, K const& defaultKey) const {
    for (auto const& [key, held] : *this)
      if (held == value) return key;
    return defaultKey;
  }
};

// Releases every value once and empties the map. The map is emptied before the releases, so
// that a value's destruction that reaches back into it finds it empty.
template <class Map>
void CleanExportableMap(Map& values) {
  Map taken;
  taken.swap(values);
  for (auto& entry : taken)
    if (entry.second) entry.second->Release();
}

// Deletes every value (the map owns them alone) and empties the map.
template <class Map>
void CleanPointerMap(Map& values) {
  Map taken;
  taken.swap(values);
  for (auto& entry : taken) delete entry.second;
}

}  // namespace Corvantis::Framework::Kernel::Linq
