#pragma once

// The pages of the documentation as tests read them: a page's text, and the fenced blocks
// (```…```) in it with their info word and lines, so that a test can check what a page shows
// against the system it describes.
//
// Threading: plain functions over values.

#include <string>
#include <vector>

namespace DocPages {

struct FencedBlock {
  std::string info;                // the word after the opening fence: "text", "mermaid", ...
  int line = 0;                    // the line of the opening fence, from 1
  std::vector<std::string> lines;  // between the fences, without the fence's own indentation
};

// The whole file, or the empty text when it cannot be read.
std::string ReadFile(std::string const& path);

// Every fenced block of the Markdown text, in the order of the text. A fence may be indented
// (inside a list); the block's lines lose as many leading blanks as the fence had.
std::vector<FencedBlock> FencedBlocks(std::string const& markdown);

// The blocks whose info word is info.
std::vector<FencedBlock> FencedBlocks(std::string const& markdown, std::string const& info);

}  // namespace DocPages
