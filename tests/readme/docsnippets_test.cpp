// The TreeText that the pages show is the examples' own. Each text block of docs/schemes.md
// is either a run of whole lines of one of the files under examples/, as they stand there, or
// output of the board example that tests/scheme/board_run_test.cpp holds against a run; each
// block of the script sections of docs/tester.md named below is such a run of lines of an
// example or of a test script of tests/tester/scripts/.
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

// The repository's paths of the TreeText files below the folders.
std::vector<std::string> TreeTextFiles(std::vector<std::string> const& folders) {
  std::vector<std::string> files;
  fs::path const root(REPOSITORY_DIR);
  for (std::string const& folder : folders)
    for (fs::directory_entry const& entry : fs::recursive_directory_iterator(root / folder))
      if (entry.path().extension() == ".ytx")
        files.push_back(fs::relative(entry.path(), root).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

// The files below the folders that hold the lines, one after another.
std::vector<std::string> FilesHolding(std::vector<std::string> const& lines,
                                      std::vector<std::string> const& folders = {"examples"}) {
  std::vector<std::string> holding;
  for (std::string const& file : TreeTextFiles(folders)) {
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

// The "## " heading above each line of the page, by the line's number from 1.
std::vector<std::string> Sections(std::string const& page) {
  std::vector<std::string> sections = {""};
  std::string current;
  for (std::string const& line : Lines(page)) {
    if (line.rfind("## ", 0) == 0) current = line.substr(3);
    sections.push_back(current);
  }
  return sections;
}

TEST(TesterPage, EachBlockOfItsScriptSectionsIsAScriptFilesOwnLines) {
  std::string const page = DocPages::ReadFile(std::string(REPOSITORY_DIR) + "/docs/tester.md");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> const sections = Sections(page);
  std::vector<std::string> const scripts = {"Where values are evaluated", "Each step, by example"};
  int checked = 0;
  for (DocPages::FencedBlock const& block : DocPages::FencedBlocks(page, "text")) {
    if (std::find(scripts.begin(), scripts.end(), sections[block.line]) == scripts.end()) continue;
    SCOPED_TRACE("docs/tester.md:" + std::to_string(block.line));
    EXPECT_FALSE(FilesHolding(block.lines, {"examples", "tests/tester/scripts"}).empty())
        << "no script under examples/ or tests/tester/scripts/ holds these lines as the page shows";
    ++checked;
  }
  EXPECT_GE(checked, 6) << "the sections " << scripts[0] << " and " << scripts[1] << " show their scripts";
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
