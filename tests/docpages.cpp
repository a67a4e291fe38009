/*
 * Collects fenced blocks in one pass over the Markdown, with a flag that tells whether the current
 * line lies inside a block. The opening fence's indentation is kept until the block closes, since
 * it decides both which line closes the block and how many blanks the lines lose. The filtering
 * overload runs the same parse and picks from its result.
 */
#include "tests/docpages.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace DocPages {

namespace {

constexpr char Fence[] = "```";

// The number of blanks a line begins with.
std::size_t IndentOf(std::string const& line) {
  std::size_t const first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// The indent must not exceed the line's length, or compare throws; IndentOf keeps to that even for
// a blank line.
bool IsFence(std::string const& line, std::size_t indent) {
  return line.compare(indent, sizeof Fence - 1, Fence) == 0;
}

}  // namespace

std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<FencedBlock> FencedBlocks(std::string const& markdown) {
  std::vector<FencedBlock> blocks;
  std::istringstream in(markdown);
  bool inside = false;
  std::size_t indent = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!inside) {
      indent = IndentOf(line);
      if (!IsFence(line, indent)) continue;
      inside = true;
      FencedBlock block;
      block.info = line.substr(indent + sizeof Fence - 1);
      block.line = number;
      blocks.push_back(block);
      continue;
    }
    // Only a bare fence at the opening indentation closes the block. After an opening at indent 2,
    // a fence at indent 4 is content and is stored with 2 blanks left.
    if (IndentOf(line) == indent && IsFence(line, indent) && line.size() == indent + sizeof Fence - 1) {
      inside = false;
      continue;
    }
    blocks.back().lines.push_back(IndentOf(line) >= indent ? line.substr(indent) : line);
  }
  return blocks;
}

std::vector<FencedBlock> FencedBlocks(std::string const& markdown, std::string const& info) {
  std::vector<FencedBlock> chosen;
  for (FencedBlock const& block : FencedBlocks(markdown))
    if (block.info == info) chosen.push_back(block);
  return chosen;
}

}  // namespace DocPages
