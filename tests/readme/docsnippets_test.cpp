// The TreeText that docs/schemes.md shows is the examples' own: each of its text blocks is
// either a run of whole lines of one of the files under examples/, as they stand there, or
// output of the board example that tests/scheme/board_run_test.cpp holds against a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docpages.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The repository's paths of the examples' TreeText files.
std::vector<std::string> ExampleFiles() {
  std::vector<std::string> files;
  fs::path const root(REPOSITORY_DIR);
  for (fs::directory_entry const& entry : fs::recursive_directory_iterator(root / "examples"))
    if (entry.path().extension() == ".ytx")
      files.push_back(fs::relative(entry.path(), root).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

// The example files that hold the lines, one after another.
std::vector<std::string> FilesHolding(std::vector<std::string> const& lines) {
  std::vector<std::string> holding;
  for (std::string const& file : ExampleFiles()) {
    std::vector<std::string> const own = Lines(DocPages::ReadFile(std::string(REPOSITORY_DIR) + "/" + file));
    if (std::search(own.begin(), own.end(), lines.begin(), lines.end()) != own.end()) holding.push_back(file);
  }
  return holding;
}

// The first lines of the board's output blocks, which the board's run test reads.
bool IsBoardOutput(std::vector<std::string> const& lines) {
  return lines.front() == "A board of lamps" || lines.front().rfind("[FATAL] ", 0) == 0;
}

TEST(SchemesPage, EachTreeTextBlockIsAnExampleFilesOwnLines) {
  std::string const page = DocPages::ReadFile(std::string(REPOSITORY_DIR) + "/docs/schemes.md");
  ASSERT_FALSE(page.empty());
  int excerpts = 0;
  for (DocPages::FencedBlock const& block : DocPages::FencedBlocks(page)) {
    if (block.info == "mermaid") continue;  // docpictures_test.cpp reads the pictures
    SCOPED_TRACE("docs/schemes.md:" + std::to_string(block.line));
    ASSERT_FALSE(block.lines.empty());
    if (IsBoardOutput(block.lines)) continue;
    EXPECT_EQ(block.lines.front().rfind("<root>: ", 0), 0u)
        << "a block that no test holds against the system";
    EXPECT_FALSE(FilesHolding(block.lines).empty())
        << "no file under examples/ holds these lines as the page shows";
    ++excerpts;
  }
  EXPECT_GE(excerpts, 2) << "the page shows the board's scheme and image";
}

// The check itself: a block holds only when its lines follow one another in the file.
TEST(SchemesPage, AnExcerptIsTheFilesLinesOneAfterAnother) {
  std::vector<std::string> const scheme =
      Lines(DocPages::ReadFile(std::string(REPOSITORY_DIR) + "/examples/board/schemes.ytx"));
  ASSERT_GE(scheme.size(), 3u);
  EXPECT_FALSE(FilesHolding({scheme[0], scheme[1], scheme[2]}).empty());
  EXPECT_TRUE(FilesHolding({scheme[0], scheme[2]}).empty());
  EXPECT_TRUE(FilesHolding({scheme[0] + " "}).empty());
}

}  // namespace
