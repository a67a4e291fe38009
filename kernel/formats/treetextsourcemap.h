#pragma once

// Where the keys of a TreeText text stand in it: for a tool that names the line of what it
// finds, such as the metadata build tool. TreeTextDataSource::Load fills one when it is given
// one; the hives it reads are the same either way.
//
// Threading: filled by one load, then only read; it has no lock of its own.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvantis::Framework::Kernel {

class IRegistryHive;
class IRegistryKey;

// One key line, by byte offsets into the text read.
struct TreeTextKeySpan {
  std::size_t name = 0;        // the first byte of the key's name
  std::size_t valueBegin = 0;  // the first byte after the name and its colon
  std::size_t valueEnd = 0;    // where the value (one line, or several) ended
};

class TreeTextSourceMap {
 public:
  // The text the spans are offsets into, kept for its line numbers.
  void SetText(std::string const& text);
  void Add(IRegistryKey const* key, TreeTextKeySpan const& span) { spans[key] = span; }

  // The span of a key read from the text; null for any other key (one that a link only
  // shares is found under the key line that made it).
  TreeTextKeySpan const* Find(IRegistryKey const* key) const;
  // The line, from 1, that holds the byte at offset.
  std::size_t LineOf(std::size_t offset) const;

  // Where the key line begins whose reading failed the hive (a duplicate key, a value that
  // could not be read, nesting too deep); null for a hive read to its end.
  void AddFailure(IRegistryHive const* hive, std::size_t offset) { failures[hive] = offset; }
  std::size_t const* FailureOf(IRegistryHive const* hive) const;

 private:
  std::unordered_map<IRegistryKey const*, TreeTextKeySpan> spans;
  std::unordered_map<IRegistryHive const*, std::size_t> failures;
  std::vector<std::size_t> lineStarts;  // the offset of every line's first byte, in order
};

}  // namespace Corvantis::Framework::Kernel
