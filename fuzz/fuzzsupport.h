#pragma once

// What the fuzzers share: the check that ends a run at a broken promise, the cutting of an
// input into the pieces a harness feeds to its parser, and the registry with protocols that
// the evaluating harnesses resolve names against.
//
// Threading: a fuzzer runs its inputs one after the other on one thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzSupport {

// A broken promise of the code under test: libFuzzer keeps the input that did it.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

inline std::string Text(uint8_t const* data, size_t size) {
  return std::string(reinterpret_cast<char const*>(data), size);
}

// The pieces of text between separator bytes, empty ones kept.
inline std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t const at = text.find(separator, start);
    pieces.emplace_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

}  // namespace FuzzSupport
